// Per-user protection of a secret text with libsodium's secret box (XSalsa20-Poly1305).
// The protected form is "enc1:" + base64(nonce || sealed text). The 32-byte key lives in
// $XDG_CONFIG_HOME/zelo/secret.key (or ~/.config/zelo/secret.key), made on first use with
// mode 0600; a key file that is not a regular file of ours or that others may read is
// refused, and then nothing can be protected or unprotected.
// The clear text is never logged nor printed here.
#include "platform/secret.h"

#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace plat {
namespace {

constexpr char kPrefix[] = "enc1:";
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
constexpr size_t kKeyBytes = crypto_secretbox_KEYBYTES;      // 32
constexpr size_t kNonceBytes = crypto_secretbox_NONCEBYTES;  // 24
constexpr size_t kMacBytes = crypto_secretbox_MACBYTES;      // 16
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kKeyMode = 0600;

static_assert(kKeyBytes == 32 && kNonceBytes == 24 && kMacBytes == 16);

// Key file chosen by the test hook; "" = the user's own. Written by tests only, read
// by any thread under g_keyPathMutex.
std::mutex g_keyPathMutex;
std::string g_testKeyPath;

// Serialises the making of the key file inside this process (another process is
// handled by the exclusive create).
std::mutex g_keyFileMutex;

bool SodiumReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  return ready;
}

// Home folder of the current user: $HOME, else the password database.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  std::array<char, 4096> buffer{};
  struct passwd pw{};
  struct passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return "";
}

// Makes every missing level of an absolute folder path with mode 0700; true when the
// folder exists afterwards.
bool MakeFolders(const std::string& folder) {
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    const std::string level = folder.substr(0, pos);
    if (mkdir(level.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
  }
  struct stat st{};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Path of the key file; when makeFolder, its folder is made (0700) when missing.
// "" when no folder can be had.
std::string KeyFilePath(bool makeFolder) {
  {
    std::lock_guard<std::mutex> lock(g_keyPathMutex);
    if (!g_testKeyPath.empty()) return g_testKeyPath;
  }
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;  // relative values are invalid by the XDG rules and are ignored
  } else {
    const std::string home = HomeFolder();
    if (home.empty()) return "";
    base = home + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string folder = base + "/zelo";
  if (makeFolder && !MakeFolders(folder)) return "";
  return folder + "/secret.key";
}

bool WriteAllBytes(int fd, const unsigned char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

enum class KeyRead { kOk, kMissing, kRefused };

// Reads an existing key file, refusing links, non-regular files, files of another
// owner, files that group or others may read and files of the wrong size.
KeyRead ReadKeyFile(const std::string& path, unsigned char* key) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? KeyRead::kMissing : KeyRead::kRefused;
  struct stat st{};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            (st.st_mode & 077) == 0 && st.st_size == static_cast<off_t>(kKeyBytes);
  size_t got = 0;
  while (ok && got < kKeyBytes) {
    const ssize_t n = read(fd, key + got, kKeyBytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else got += static_cast<size_t>(n);
  }
  close(fd);
  if (!ok) sodium_memzero(key, kKeyBytes);
  return ok ? KeyRead::kOk : KeyRead::kRefused;
}

// Makes a new key file: the key is written to a private temporary file beside it,
// which is then linked to the final name, so that no reader ever sees a half-written
// key and an existing key is never replaced. false when the key file already exists
// (made by someone else meanwhile) or cannot be made.
bool CreateKeyFile(const std::string& path, unsigned char* key) {
  randombytes_buf(key, kKeyBytes);
  std::array<unsigned char, 8> tag{};
  randombytes_buf(tag.data(), tag.size());
  std::string temp = path + ".new-";
  static constexpr char kHex[] = "0123456789abcdef";
  for (unsigned char b : tag) {
    temp += kHex[b >> 4];
    temp += kHex[b & 15];
  }
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kKeyMode);
  if (fd < 0) return false;
  // The mode given to open passes through the umask, which may only remove bits;
  // fchmod makes sure it is exactly 0600.
  bool ok = fchmod(fd, kKeyMode) == 0 && WriteAllBytes(fd, key, kKeyBytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && link(temp.c_str(), path.c_str()) == 0;
  unlink(temp.c_str());
  return ok;
}

// The user's key. With create, a missing key file is made. false when there is no
// usable key (missing without create, refused, or cannot be made).
bool LoadKey(bool create, unsigned char* key) {
  const std::string path = KeyFilePath(create);
  if (path.empty()) return false;
  std::lock_guard<std::mutex> lock(g_keyFileMutex);
  KeyRead state = ReadKeyFile(path, key);
  if (state == KeyRead::kMissing && create) {
    if (CreateKeyFile(path, key)) return true;
    sodium_memzero(key, kKeyBytes);
    state = ReadKeyFile(path, key);  // another process may have made it first
  }
  return state == KeyRead::kOk;
}

}  // namespace

std::string ProtectText(std::string_view clear) {
  if (clear.empty() || !SodiumReady()) return "";
  std::array<unsigned char, kKeyBytes> key{};
  if (!LoadKey(true, key.data())) return "";
  std::string sealed(kNonceBytes + kMacBytes + clear.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  randombytes_buf(out, kNonceBytes);
  const int rc = crypto_secretbox_easy(out + kNonceBytes,
                                       reinterpret_cast<const unsigned char*>(clear.data()),
                                       clear.size(), out, key.data());
  sodium_memzero(key.data(), key.size());
  if (rc != 0) return "";
  const size_t textSize = sodium_base64_encoded_len(sealed.size(), sodium_base64_VARIANT_ORIGINAL);
  std::string text(textSize, '\0');  // includes the terminating NUL
  sodium_bin2base64(text.data(), text.size(), out, sealed.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(std::strlen(text.c_str()));
  return kPrefix + text;
}

bool UnprotectText(std::string_view protectedText, std::string& clear) {
  if (protectedText.size() <= kPrefixLength ||
      protectedText.substr(0, kPrefixLength) != std::string_view(kPrefix, kPrefixLength)) {
    return false;
  }
  if (!SodiumReady()) return false;
  const std::string_view text = protectedText.substr(kPrefixLength);
  std::string sealed(text.size(), '\0');  // decoded bytes are fewer than the text
  size_t sealedSize = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(sealed.data()), sealed.size(), text.data(),
                        text.size(), nullptr, &sealedSize, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || sealedSize < kNonceBytes + kMacBytes) {
    return false;
  }
  std::array<unsigned char, kKeyBytes> key{};
  // A missing key cannot have made this text: no key file is made for a failure.
  if (!LoadKey(false, key.data())) return false;
  const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
  std::string result(sealedSize - kNonceBytes - kMacBytes, '\0');
  const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(result.data()),
                                            in + kNonceBytes, sealedSize - kNonceBytes, in,
                                            key.data());
  sodium_memzero(key.data(), key.size());
  if (rc != 0) return false;
  clear = std::move(result);
  return true;
}

void SetSecretKeyFileForTest(std::string_view path) {
  std::lock_guard<std::mutex> lock(g_keyPathMutex);
  g_testKeyPath = std::string(path);
}

}  // namespace plat
