// Files and folders on POSIX. Every entry point converts its path with NativePath first,
// reports failure by its result and never throws (std::filesystem is used only through
// its error_code overloads).
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {

namespace {

constexpr mode_t kNewFileMode = 0644;   // rw-r--r-- before the umask
constexpr mode_t kNewFolderMode = 0755; // rwxr-xr-x before the umask
constexpr size_t kReadChunkBytes = 64 * 1024;

int OpenRetry(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes every byte or fails; short writes and EINTR are retried.
bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// close() that reports a failed final flush (e.g. a full disk on network folders).
bool CloseChecked(int fd) { return ::close(fd) == 0 || errno == EINTR; }

bool WriteWithFlags(std::string_view path, std::string_view bytes, int flags) {
  const std::string p = NativePath(path);
  int fd = OpenRetry(p.c_str(), O_WRONLY | O_CREAT | flags, kNewFileMode);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  return CloseChecked(fd) && ok;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Wildcard match of "*" (any run, also empty) and "?" (one byte), ASCII letter case
// ignored. Greedy with one back-track point, which is enough for "*" patterns.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Folder part of a native path, for syncing the folder entry after a rename.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

constexpr std::string_view kTempInfix = ".tmp-";
constexpr size_t kTempSuffixChars = 6;  // mkostemp's XXXXXX

// A temporary file of ReplaceFileAtomic: a name, ".tmp-" and six letters or digits.
bool IsTempName(std::string_view name) {
  const size_t suffix = kTempInfix.size() + kTempSuffixChars;
  if (name.size() <= suffix || name.substr(name.size() - suffix, kTempInfix.size()) != kTempInfix) {
    return false;
  }
  for (const char c : name.substr(name.size() - kTempSuffixChars)) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

std::string WithTrailingSlash(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

}  // namespace

std::string NativePath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

int64_t FileSize(std::string_view path) {
  const std::string p = NativePath(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) return -2;
  return static_cast<int64_t>(st.st_size);
}

bool FileExists(std::string_view path) {
  const std::string p = NativePath(path);
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsFolder(std::string_view path) {
  const std::string p = NativePath(path);
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(std::string_view path) {
  const std::string p = NativePath(path);
  if (::mkdir(p.c_str(), kNewFolderMode) == 0) return true;
  return IsFolder(p);
}

bool CreateFolders(std::string_view path) {
  const std::string p = NativePath(path);
  std::error_code ec;
  fs::create_directories(p, ec);
  return IsFolder(p);
}

std::vector<std::string> ListFolder(std::string_view folder, std::string_view pattern) {
  std::string p = NativePath(folder);
  if (p.empty()) p = ".";
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(p, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;  // follows links, like a plain open would
    std::string name = it->path().filename().string();
    if (WildcardMatch(pattern, name)) names.push_back(std::move(name));
  }
  // std::string compares as unsigned bytes, which is the promised byte order.
  std::sort(names.begin(), names.end());
  return names;
}

bool CopyFile(std::string_view from, std::string_view to) {
  const std::string src = NativePath(from);
  const std::string dst = NativePath(to);
  std::error_code ec;
  return fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec) && !ec;
}

bool DeleteFile(std::string_view path) {
  const std::string p = NativePath(path);
  ::unlink(p.c_str());
  struct stat st {};
  if (::lstat(p.c_str(), &st) == 0) return false;
  return errno == ENOENT || errno == ENOTDIR;
}

bool RenameFile(std::string_view from, std::string_view to) {
  const std::string src = NativePath(from);
  const std::string dst = NativePath(to);
  return ::rename(src.c_str(), dst.c_str()) == 0;
}

bool ReadFile(std::string_view path, std::string& bytes) {
  const std::string p = NativePath(path);
  int fd = OpenRetry(p.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string data;
  // The size is only a hint: devices and growing files are read until end of file.
  if (S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  char buf[kReadChunkBytes];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (ok) bytes.swap(data);
  return ok;
}

bool WriteFile(std::string_view path, std::string_view bytes) {
  return WriteWithFlags(path, bytes, O_TRUNC);
}

bool AppendFile(std::string_view path, std::string_view bytes) {
  return WriteWithFlags(path, bytes, O_APPEND);
}

bool ReplaceFileAtomic(std::string_view path, std::string_view bytes) {
  const std::string target = NativePath(path);
  if (target.empty()) return false;
  // A unique temporary name in the target's own folder: the rename then stays on one
  // file system, and two writers of the same target never share a temporary file.
  std::string temp = target + std::string(kTempInfix) + "XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // Locked until it is renamed or removed: a sweep of stale temporary files (of a
  // program killed while it wrote one) leaves a live writer's file alone.
  ::flock(fd, LOCK_EX | LOCK_NB);
  bool ok = ::fchmod(fd, kNewFileMode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  // Closed after the rename, so that the lock covers the temporary file's whole life;
  // the data were synced before, so the close cannot lose them.
  ::close(fd);
  if (!ok) return false;
  // Make the new directory entry durable. The replace has already happened, so a
  // failure here does not change the result.
  int dirFd = OpenRetry(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

namespace {
constexpr size_t kReplacerBufferBytes = 1 << 16;   // written out in blocks of this size
}  // namespace

FileReplacer::FileReplacer(std::string_view path) : target_(NativePath(path)) {
  if (target_.empty()) return;
  temp_ = target_ + std::string(kTempInfix) + "XXXXXX";
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) return;
  // Locked for its whole life, as ReplaceFileAtomic's: the sweep of stale temporary
  // files leaves it alone.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  ok_ = ::fchmod(fd_, kNewFileMode) == 0;
  buffer_.reserve(kReplacerBufferBytes);
}

FileReplacer::~FileReplacer() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temp_.c_str());
}

void FileReplacer::Drain() {
  if (fd_ >= 0 && ok_ && !buffer_.empty()) ok_ = WriteAll(fd_, buffer_);
  buffer_.clear();
}

void FileReplacer::Write(std::string_view bytes) {
  if (!Ok()) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kReplacerBufferBytes) Drain();
}

bool FileReplacer::Commit() {
  if (fd_ < 0) return false;
  Drain();
  bool ok = ok_ && ::fsync(fd_) == 0;
  if (ok) ok = ::rename(temp_.c_str(), target_.c_str()) == 0;
  if (!ok) ::unlink(temp_.c_str());
  // Closed after the rename, so that the lock covers the temporary file's whole life;
  // the data were synced before, so the close cannot lose them.
  ::close(fd_);
  fd_ = -1;
  if (!ok) return false;
  int dirFd = OpenRetry(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

int64_t RemoveStaleTempFiles(std::string_view folder, int depth) {
  std::string p = NativePath(folder);
  if (p.empty()) p = ".";
  int64_t removed = 0;
  std::error_code ec;
  std::vector<fs::path> subfolders;
  for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    const fs::file_status status = it->symlink_status(typeEc);
    if (typeEc) continue;
    if (fs::is_directory(status)) {
      subfolders.push_back(it->path());
      continue;
    }
    if (!fs::is_regular_file(status) || !IsTempName(it->path().filename().string())) continue;
    const std::string name = it->path().string();
    const int fd = OpenRetry(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    // Held by a live writer: not stale. A lock taken here is dropped with the close.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(name.c_str()) == 0) ++removed;
    ::close(fd);
  }
  if (depth > 0) {
    for (const fs::path& sub : subfolders) removed += RemoveStaleTempFiles(sub.string(), depth - 1);
  }
  return removed;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n' || c == '\r') {
      lines.emplace_back(text.substr(start, i - start));
      ++i;
      if (c == '\r' && i < text.size() && text[i] == '\n') ++i;  // CR LF is one line end
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

bool ReadTextLines(std::string_view path, std::vector<std::string>& lines) {
  std::string bytes;
  if (!ReadFile(path, bytes)) return false;
  std::string_view text(bytes);
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  lines = SplitLines(text);
  return true;
}

std::string ProgramFolder() {
  std::string buf(PATH_MAX, '\0');
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return WorkingFolder();  // no /proc: the working folder is the best guess
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      break;
    }
    buf.resize(buf.size() * 2);  // truncated: try again with more room
  }
  size_t slash = buf.find_last_of('/');
  if (slash == std::string::npos) return WorkingFolder();
  return buf.substr(0, slash + 1);
}

bool SetWorkingFolder(std::string_view path) {
  const std::string p = NativePath(path);
  return !p.empty() && ::chdir(p.c_str()) == 0;
}

std::string WorkingFolder() {
  std::string buf(PATH_MAX, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) {
      buf.resize(std::char_traits<char>::length(buf.c_str()));
      return WithTrailingSlash(std::move(buf));
    }
    if (errno != ERANGE) return "./";
    buf.resize(buf.size() * 2);
  }
}

}  // namespace plat
