/*
 * Gives the process one working folder to fill and empty between inputs. gScratch ties the steps
 * together: it is set once the folder exists and is current, and while it is empty, clearing and
 * removal do nothing. WriteInputFile does not consult it, so a relative path lands in the scratch
 * folder only after EnterScratchFolder.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace fuzzsupport {

namespace {

std::string gScratch;  // the scratch folder, "" before EnterScratchFolder

void RemoveScratchFolder() {
  if (gScratch.empty()) return;
  std::error_code ec;
  fs::remove_all(gScratch, ec);
}

// The folder that holds the scratch folders: ZELO_FUZZ_SCRATCH, made if missing, or
// the system's temporary folder. Sets ec when neither can be had.
fs::path ScratchParent(std::error_code& ec) {
  const char* named = std::getenv("ZELO_FUZZ_SCRATCH");
  if (named == nullptr || *named == '\0') return fs::temp_directory_path(ec);
  // Made absolute before the chdir, as a relative name would afterwards resolve inside the scratch
  // folder and removal would miss it.
  const fs::path parent = fs::absolute(named, ec);
  if (!ec) fs::create_directories(parent, ec);
  return parent;
}

}  // namespace

void EnterScratchFolder() {
  if (!gScratch.empty()) return;
  std::error_code ec;
  std::string templ = (ScratchParent(ec) / "zelo-fuzz-XXXXXX").string();
  // mkdtemp replaces the X's in place, so templ then holds the real folder name.
  if (ec || ::mkdtemp(templ.data()) == nullptr || ::chdir(templ.c_str()) != 0) std::abort();
  gScratch = templ;
  std::atexit(RemoveScratchFolder);
}

void ClearScratchFolder() {
  if (gScratch.empty()) return;
  std::error_code ec;
  for (fs::directory_iterator it(gScratch, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate code, so that one entry that cannot be removed does not end the loop.
    std::error_code removeEc;
    fs::remove_all(it->path(), removeEc);
  }
}

void WriteInputFile(const std::string& path, const uint8_t* data, size_t size) {
  const fs::path file(path);
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing flushes the buffer, so a late write error shows in the check below.
  out.close();
  if (!out) std::abort();
}

}  // namespace fuzzsupport
