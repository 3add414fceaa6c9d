// The export and setup actions of the ribbon buttons.
#include "ribbon/ribbon_actions.h"

#include <algorithm>
#include <string>

#include "common/csv_table.h"
#include "common/export_names.h"
#include "common/setups.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "core/text.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"

namespace {

// Passed to the writer as the column count for each run export, whichever builder filled the
// table; the row count comes from CsvTableRows instead.
constexpr int64_t kRunExportColumns = 41;
constexpr const char* kJsonPattern = "JSON (*.json)|*.json";

bool IsYes(const std::string& option) { return ALL_LowerCase(option) == "yes"; }

// Grows the rectangle (left, top, right, bottom) to cover the area when its option is
// "yes" and it is shown.
void Include(const LayoutArea& area, const std::string& option, int64_t& left, int64_t& top,
             int64_t& right, int64_t& bottom) {
  // An area that is hidden, or whose option is not "yes", leaves all four edges as they were.
  if (!IsYes(option) || area.Shown == 0) return;
  left = std::min(left, area.X);
  top = std::min(top, area.Y);
  right = std::max(right, area.X + area.Width);
  bottom = std::max(bottom, area.Y + area.Height);
}

// The length test comes first because size() - 5 would wrap round on a shorter path. Case is
// ignored, so "a.JSON" passes.
bool EndsInJson(const std::string& path) {
  return path.size() >= 5 && ALL_LowerCase(path.substr(path.size() - 5)) == ".json";
}

}  // namespace

CaptureRect ALL_PngCaptureRect(int64_t displayWidth, int64_t displayHeight) {
  // The graph area is the starting box with no option or Shown test, so it takes part in each
  // capture.
  int64_t left = GraphLayout.X, top = GraphLayout.Y;
  int64_t right = GraphLayout.X + GraphLayout.Width, bottom = GraphLayout.Y + GraphLayout.Height;
  Include(SubGraphLayout, includeSubGraph, left, top, right, bottom);
  Include(TopRibbonLayout, pngIncludeTopRibbon, left, top, right, bottom);
  Include(LeftRibbonLayout, includeLeftRibbon, left, top, right, bottom);
  Include(RightRibbonLayout, includeRightRibbon, left, top, right, bottom);
  // Only pixels of the display can be copied.
  left = std::clamp<int64_t>(left, 0, std::max<int64_t>(displayWidth - 1, 0));
  // The inner max keeps the upper bound from falling below 0 on an empty display, since std::clamp
  // needs ordered bounds.
  top = std::clamp<int64_t>(top, 0, std::max<int64_t>(displayHeight - 1, 0));
  right = std::min(right, displayWidth);
  bottom = std::min(bottom, displayHeight);
  // An area wholly off the display gives a negative difference here: edges -200 and -100 become
  // left 0 and right -100, and the width is raised from -100 to 1.
  return CaptureRect{left, top, std::max<int64_t>(right - left, 1),
                     std::max<int64_t>(bottom - top, 1)};
}

int64_t ALL_CapturePng() {
  if (!IsYes(pngFileEnabled)) return 0;
  const CaptureRect r = ALL_PngCaptureRect(plat::ImageWidth(kMainDisplayImage),
                                           plat::ImageHeight(kMainDisplayImage));
  // The pixels are copied before the file name is asked for, so later changes to the display image
  // do not reach the file.
  const int64_t capture =
      plat::GrabImage(kMainDisplayImage, plat::kNewNumber, static_cast<int>(r.x),
                      static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height));
  const std::string file = ALL_ChoosePngFileName();
  int64_t saved = 0;
  if (!file.empty()) {
    // A failed grab is reported only once a name was chosen; a cancelled name ends silently.
    if (capture != 0 && plat::SaveImagePng(capture, file)) {
      ALL_StartRibbonBusy(kBusyPng);
      saved = 1;
    } else {
      ALL_ReportSaveFailure("ALL_CapturePng", file);
    }
  }
  // The capture belongs to this function and is freed on the cancelled and failed paths too.
  if (capture != 0) plat::FreeImage(capture);
  return saved;
}

int64_t ALL_ExportRunCsv() {
  if (!IsYes(csvFileEnabled)) return 0;
  // A builder that fills nothing must not export what the table held before.
  ALL_ResetCsvTable(0, 0);
  // With no builder at all, the writer is still called, with zero rows.
  CsvTableRows = 0;
  const ModelRow* row = ALL_FindModelRowExact(activeInstrument);
  // The fallback row's builder serves two cases: a model without an exact row, and a row that has
  // no builder of its own.
  int64_t (*build)() = row != nullptr ? row->Ops().buildRunExportTable : nullptr;
  if (build == nullptr) build = ALL_FallbackModelRow().Ops().buildRunExportTable;
  if (build != nullptr) build();
  const std::string file = ALL_ChooseCsvFileName();
  if (file.empty()) return 0;
  // A failed write is reported by the writer itself.
  if (ALL_WriteCsvTable(file, ",", CsvTableRows, kRunExportColumns) != 0) return 0;
  ALL_StartRibbonBusy(kBusyCsv);
  return 1;
}

bool ALL_IsPlainSetupName(std::string_view name) {
  // ".." is refused anywhere in the name, so "a..b" fails as well.
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Plain char may be signed; without the cast, bytes from 0x80 up, as in UTF-8 letters, could
    // turn negative and be refused as control characters.
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
  });
}

int64_t ALL_SaveSetupFromRibbon() {
  const std::string folder = ALL_GetSetupsFolder();
  // This name serves twice: as the file name when no prompt is wanted, and as the suggested text
  // when one is.
  const std::string name =
      saveSetupPrefix + "_" + plat::FormatDate("%yyyy%mm%dd_%hh%ii%ss", plat::LocalNow());
  std::string path = folder + name + ".json";
  if (IsYes(saveSetupPromptForName)) {
    const std::string answer = plat::InputBox("Save Setup", "Enter setup name:", name);
    if (ALL_IsPlainSetupName(answer)) {
      path = folder + answer + ".json";
    } else {
      // An empty answer, or one that is not a plain file name, is chosen in the dialog.
      path = plat::SaveFileDialog("Save Setup", folder, kJsonPattern);
      if (path.empty()) return 0;
      // "x.JSON" stays as it is, while "x.txt" becomes "x.txt.json".
      if (!EndsInJson(path)) path += ".json";
    }
  }
  ALL_SaveSetupJson(path);
  ALL_StartRibbonBusy(kBusySaveSetup);
  return 1;
}

int64_t ALL_LoadSetupFromRibbon() {
  const std::string file = plat::OpenFileDialog("Load Setup", ALL_GetSetupsFolder(), kJsonPattern);
  if (file.empty()) return 0;
  // The values have to be loaded first, because the next step sets the controls from them.
  ALL_LoadSetupJson(file);
  // The controls follow the loaded values as at start-up: each model's own way.
  ALL_ApplyRestoredSetupControls();
  ALL_StartRibbonBusy(kBusyLoadSetup);
  return 1;
}
