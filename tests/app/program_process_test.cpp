// The program run as its own process, from a copy in a temporary program folder, for
// what only a whole process shows: how it ends when the windowing system fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/program_folder.h"

namespace {

namespace fs = std::filesystem;

// Puts the program into the folder (a hard link where the file system allows, else a
// copy): it takes its own folder as its working folder.
std::string PlaceProgram(const std::string& folder) {
  const std::string program = folder + "zelo";
  std::error_code ec;
  fs::create_hard_link(std::string(ZELO_APP_DIR) + "/zelo", program, ec);
  if (ec) fs::copy_file(std::string(ZELO_APP_DIR) + "/zelo", program, ec);
  return ec ? std::string() : program;
}

// Runs the program with the windowing variables given (all others of the kind
// removed), its standard error in "stderr.txt".
testsupport::ChildEnd RunProgram(const std::string& program,
                                 const std::vector<std::pair<const char*, const char*>>& env) {
  return testsupport::RunChild([&] {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
    for (const auto& [name, value] : env) setenv(name, value, 1);
    setenv("ZELO_NO_CRASH_BOX", "1", 1);
    const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) _exit(98);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(97);
  });
}

TEST(ProgramProcess, AWindowingSystemThatDoesNotStartEndsWithTheScreenMessage) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> env;
  } cases[] = {
      {"display that cannot be reached", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":57"}}},
      {"windowing platform that does not exist", {{"QT_QPA_PLATFORM", "no-such-platform"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ProgramFolder folder;
    const std::string program = PlaceProgram(folder.Path());
    ASSERT_FALSE(program.empty());
    const testsupport::ChildEnd end = RunProgram(program, c.env);
    EXPECT_TRUE(end.exited) << "ended by signal " << end.status;
    EXPECT_EQ(end.status, EXIT_FAILURE);
    const std::string message = "Can't open screen & sprite environment!";
    EXPECT_NE(testsupport::ReadAll("stderr.txt").find("Error: " + message), std::string::npos)
        << testsupport::ReadAll("stderr.txt");
    EXPECT_NE(testsupport::ReadAll("log.txt").find("] " + message), std::string::npos);
    // Not a crash: no report of one.
    EXPECT_FALSE(fs::exists("bugreport.txt"));
  }
}

}  // namespace
