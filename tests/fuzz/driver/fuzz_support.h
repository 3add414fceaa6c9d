// Help for fuzz targets of file readers: the program reads its files by names relative
// to the working folder ("settings/...", "languages/...", "log.txt"), so such a target
// works in a scratch folder of its own, made once per process and removed at its end.
// A process that ends by a fault (an abort, a sanitizer's report) removes nothing: its
// scratch folder is made inside the folder ZELO_FUZZ_SCRATCH names when that is set
// (made if missing), so that whoever starts the target can clean up after it, else in
// the system's temporary folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// Makes a new scratch folder the working folder on the first call (later calls do
// nothing); the folder is removed when the process exits normally. Aborts when no
// folder can be made.
void EnterScratchFolder();

// Empties the scratch folder, so that one input's files do not meet the next input.
void ClearScratchFolder();

// Writes the input as the file at `path` (relative to the working folder), making its
// folders. Aborts when it cannot: a target must not silently test nothing.
void WriteInputFile(const std::string& path, const uint8_t* data, size_t size);

}  // namespace fuzzsupport
