// Files and folders. Every file call of the program passes through NativePath, which
// turns the "\" separators of stored names ("results\", "setups\TRX803\") into "/".
// All functions are safe on any thread; none of them throws.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Path text as the operating system wants it: every "\" becomes "/". Relative names
// stay relative to the working folder (the program folder).
std::string NativePath(std::string_view path);

// Size of a file in bytes; -1 when it does not exist, -2 when it is a folder.
int64_t FileSize(std::string_view path);
bool FileExists(std::string_view path);   // a regular file (or device) exists
bool IsFolder(std::string_view path);

// Creates one folder (true when it exists afterwards); CreateFolders makes every
// missing level.
bool CreateFolder(std::string_view path);
bool CreateFolders(std::string_view path);

// Names (not paths) of the regular files in a folder that match a pattern of "*" and
// "?" wildcards, letter case ignored ("*.json" also lists "A.JSON"); sorted by byte
// order. A missing folder gives an empty list.
std::vector<std::string> ListFolder(std::string_view folder, std::string_view pattern);

bool CopyFile(std::string_view from, std::string_view to);   // replaces `to`
bool DeleteFile(std::string_view path);                      // true when gone afterwards
bool RenameFile(std::string_view from, std::string_view to); // replaces `to`

// Whole-file reads and writes of raw bytes. Read fails on a missing file or folder.
bool ReadFile(std::string_view path, std::string& bytes);
bool WriteFile(std::string_view path, std::string_view bytes);   // create or truncate
bool AppendFile(std::string_view path, std::string_view bytes);  // create when missing

// Atomic replace: writes bytes to a temporary file beside the target (named target +
// ".tmp-" + six letters or digits, locked while it is written), flushes and syncs it,
// then renames it over the target. On any failure the old target is left as it was,
// the temporary file is removed and false is returned.
bool ReplaceFileAtomic(std::string_view path, std::string_view bytes);

// The same replace for a file written piece by piece, so that a large file is never
// held whole in memory: Write appends (buffered), Commit flushes, syncs and renames
// the temporary file over the target. Any failure, or destruction without Commit,
// leaves the old target as it was and removes the temporary file. One thread at a
// time per object.
class FileReplacer {
 public:
  explicit FileReplacer(std::string_view path);   // Ok() tells whether it could start
  ~FileReplacer();
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;

  bool Ok() const { return fd_ >= 0 && ok_; }
  void Write(std::string_view bytes);   // a failure shows in Ok() and Commit()
  bool Commit();                        // true when the new file is in place

 private:
  void Drain();
  std::string target_;
  std::string temp_;
  std::string buffer_;
  int fd_ = -1;
  bool ok_ = true;
};

// Removes the temporary files of atomic replaces that never ended (the program was
// killed between making one and renaming it): files named "*.tmp-" + six letters or
// digits in the folder and its sub-folders down to `depth` levels (links are not
// followed) that no live writer holds locked. Returns how many were removed.
int64_t RemoveStaleTempFiles(std::string_view folder, int depth);

// Splits text into lines ending at LF, CR or CR LF (the line ends are dropped; a
// final line without an end is kept, an empty text gives no lines).
std::vector<std::string> SplitLines(std::string_view text);

// Reads a text file as lines (see SplitLines); a UTF-8 byte-order mark is skipped.
bool ReadTextLines(std::string_view path, std::vector<std::string>& lines);

// Folder of the running executable, ending in "/".
std::string ProgramFolder();
// Makes a folder the working folder; false when it cannot.
bool SetWorkingFolder(std::string_view path);
std::string WorkingFolder();  // ending in "/"

}  // namespace plat
