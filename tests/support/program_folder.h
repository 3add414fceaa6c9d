// Test support: every test that touches files runs in a fresh temporary program
// folder, which is the working folder for the test's duration.
#pragma once
#include <string>

namespace testsupport {

class ProgramFolder {
 public:
  // Creates a new empty folder under the system's temporary folder and makes it the
  // working folder. With withAssets, the program's assets are copied into it.
  explicit ProgramFolder(bool withAssets = false);
  ~ProgramFolder();  // restores the old working folder and removes the temporary one
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::string& Path() const { return path_; }  // ends in "/"

 private:
  std::string path_;
  std::string previous_;
};

// Reads a whole file; "" when it cannot be read.
std::string ReadAll(const std::string& path);
// Writes a whole file, creating folders on the way.
void WriteAll(const std::string& path, const std::string& bytes);

}  // namespace testsupport
