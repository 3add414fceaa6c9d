/*
 * Makes a uniquely named temporary folder the working folder and undoes this on destruction. The
 * working folder belongs to the whole process, so nested instances must end in reverse order. The
 * two file helpers work in binary, which keeps bytes unchanged.
 */
#include "program_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

ProgramFolder::ProgramFolder(bool withAssets) {
  previous_ = fs::current_path().string();
  std::string templ = (fs::temp_directory_path() / "zelo-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so templ then holds the real name.
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ + "/";
  if (withAssets) {
    fs::copy(ZELO_ASSETS_DIR, templ, fs::copy_options::recursive);
  }
  fs::current_path(templ);
}

ProgramFolder::~ProgramFolder() {
  std::error_code ec;
  fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace testsupport
