// Backup copies of calibration files.
#include "common/cal_backup.h"

#include "core/text.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numtext.h"

namespace {

// Copies a calibration file's bytes into the backup folder under a name built from the
// instrument's identity and the local time. The copy routine fixes the stamp and name first, then
// reads the whole source and looks for a free name before it writes. It returns 0 on every path,
// so a caller cannot tell a copy from a skip.
constexpr const char* kStampMask = "%yyyy%mm%dd_%hh%ii%ss";
// Same-second copies beyond this many are dropped rather than overwrite one.
constexpr int kMaxSameSecondCopies = 99;

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

std::string ALL_SanitiseFileNamePart(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (!IsNameCharacter(c)) continue;
    // Compares with the last character kept, not the last one read, so dots that become neighbours
    // through a dropped character also merge: "a./.b" gives "a.b".
    if (c == '.' && !out.empty() && out.back() == '.') continue;
    out.push_back(c);
  }
  return out;
}

std::string ALL_MakeCalibrationBackupName(std::string_view model, std::string_view serial,
                                          std::string_view certificate, std::string_view stamp,
                                          std::string_view sourceFile) {
  const std::string extension = ALL_LowerCase(sourceFile).ends_with(".txt") ? ".txt" : ".json";
  return std::string(kCalibrationBackupFolder) + ALL_SanitiseFileNamePart(model) + "_" +
         ALL_SanitiseFileNamePart(serial) + "_" + ALL_SanitiseFileNamePart(certificate) + "_" +
         std::string(stamp) + extension;
}

int64_t ALL_BackupCalibrationFile(std::string_view model, std::string_view serial,
                                  std::string_view certificate, std::string_view sourceFile) {
  const std::string stamp = plat::FormatDate(kStampMask, plat::LocalNow());
  const std::string name = ALL_MakeCalibrationBackupName(model, serial, certificate, stamp, sourceFile);
  plat::CreateFolder(kCalibrationBackupFolder);

  if (plat::FileSize(sourceFile) < 1) return 0;
  std::string bytes;
  if (!plat::ReadFile(sourceFile, bytes) || bytes.empty()) return 0;

  std::string target = name;
  const size_t dot = name.find_last_of('.');
  // A size of -1 means the name is free. The plain name is tried first, then "_2" to "_99"; if all
  // 99 are taken, nothing is written.
  for (int copy = 2; plat::FileSize(target) != -1; ++copy) {
    if (copy > kMaxSameSecondCopies) return 0;
    target = name.substr(0, dot) + "_" + plat::FormatInt(copy) + name.substr(dot);
  }
  plat::ReplaceFileAtomic(target, bytes);
  return 0;
}
