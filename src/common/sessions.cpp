// The session file list of the active model and the stepping through it.
#include "common/sessions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "common/experiment_files.h"
#include "core/model_row.h"
#include "platform/files.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The folder is cut off before the dot is looked for, so a dot in a folder name is not taken for
// an extension. Only the last dot counts: "a.b.json" gives "a.b".
std::string_view FileStem(std::string_view path) {
  const size_t cut = path.find_last_of("/\\");
  if (cut != std::string_view::npos) path.remove_prefix(cut + 1);
  const size_t dot = path.rfind('.');
  return dot == std::string_view::npos ? path : path.substr(0, dot);
}

// <0, 0, >0 as a sorts before, with or after b: digit runs by value, then by length.
int CompareNatural(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      size_t ie = i;
      size_t je = j;
      while (ie < a.size() && IsDigit(a[ie])) ++ie;
      while (je < b.size() && IsDigit(b[je])) ++je;
      // The zero skipping stops at the last digit of a run, so "000" still keeps one "0" to
      // compare.
      size_t is = i;
      size_t js = j;
      while (is + 1 < ie && a[is] == '0') ++is;   // leading zeros do not count
      while (js + 1 < je && b[js] == '0') ++js;
      // Without leading zeros the longer run is the larger number ("10" beats "2"), and since
      // nothing is converted, a run of any length cannot overflow.
      if (ie - is != je - js) return ie - is < je - js ? -1 : 1;
      // Both runs have the same length here, so their text order is their number order.
      if (const int c = a.substr(is, ie - is).compare(b.substr(js, je - js)); c != 0) return c;
      if (ie - i != je - j) return ie - i < je - j ? -1 : 1;   // "01" before "001"
      i = ie;
      j = je;
      continue;
    }
    // Compared as unsigned bytes, so that bytes above 127 sort after ASCII even where char is
    // signed.
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

bool ALL_SessionFileBefore(std::string_view a, std::string_view b) {
  const int byStem = CompareNatural(FileStem(a), FileStem(b));
  if (byStem != 0) return byStem < 0;
  // Names with equal keys, such as "x.json" and "x.JSON", still get a fixed order, so the sorted
  // list does not depend on the order of the folder listing.
  return a < b;
}

int64_t ALL_ScanSessionFiles() {
  for (std::string& entry : SessionFileList) entry.clear();
  SessionFileCount = 0;
  SessionFileIndex = 0;
  ALL_MakeSessionFolder();
  const std::string folder = ALL_SessionFolder();
  std::vector<std::string> paths;
  for (const std::string& name : plat::ListFolder(folder, "*.json")) {
    if (static_cast<int64_t>(paths.size()) >= kSessionFileMax) break;
    paths.push_back(folder + name);
  }
  std::sort(paths.begin(), paths.end(),
            [](const std::string& a, const std::string& b) { return ALL_SessionFileBefore(a, b); });
  for (std::string& path : paths) SessionFileList[SessionFileCount++] = std::move(path);
  if (SessionFileCount > 0) SessionFileIndex = SessionFileCount - 1;
  return 0;
}

int64_t ALL_StepSessionFile(int64_t delta) {
  if (IsRecording == 1 || RecordingPaused == 1) return 0;
  // A scan makes the last file current and delta is applied after it: with five files, -1 then
  // loads index 3, while +1 is clamped to 4.
  if (SessionFileCount == 0) ALL_ScanSessionFiles();
  if (SessionFileCount == 0) return 0;
  // The index moves before the load, so a refused file stays current and the next step goes on
  // from it. At either end the clamp keeps the entry, which is then loaded again.
  SessionFileIndex = std::clamp<int64_t>(SessionFileIndex + delta, 0, SessionFileCount - 1);
  const std::string path = SessionFileList[SessionFileIndex];
  if (path.empty()) return 0;
  const ModelRow& row = ALL_ActiveModelRow();
  // A file the loader refused leaves the display as it was: not marked as loaded.
  int64_t (*load)(std::string_view) = row.Ops().loadSession;
  if (load == nullptr || load(path) != 1) return 0;
  SessionLoadedFlag = 1;
  SessionFilePath = path;
  if (void (*redraw)() = row.RedrawChain(); redraw != nullptr) redraw();
  return 0;
}
