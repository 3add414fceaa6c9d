// The Data Streaming page.
#include "settings_window/streaming_page.h"

#include <iterator>
#include <mutex>
#include <string>

#include "common/common_state.h"
#include "common/settings_layout.h"
#include "core/settings.h"
#include "platform/ui.h"
#include "platform/ui_controls.h"

namespace {

// The interval's units in list order: the values offered and the value a change to
// the unit sets.
struct IntervalUnit {
  const char* name;
  int64_t values[5];
  int64_t initial;
};
constexpr IntervalUnit kUnits[] = {
    {"Samples", {50, 100, 200, 500, 1000}, 100},
    {"Seconds", {5, 10, 30, 60, 300}, 10},
};
constexpr int64_t kItemWhenNotListed = 1;

constexpr int kTextDrop = 3;
constexpr int kBoxWidth = 288;
constexpr int kBoxLefts[] = {24, 336, 648};   // CSV Write, HTTP POST, MQTT Send
constexpr int kFieldWidth = 600;

// Gadgets of the page built last (dynamic numbers, 0 before the first build) and the
// status texts shown last; main thread.
int64_t gCsvBox, gHttpBox, gMqttBox, gValueList, gUnitList, gDirectoryField, gBrowseButton, gUrlField,
    gTokenField;
struct StatusText {
  int64_t gadget = 0;
  std::string shown;
};
StatusText gSamples, gLastFile, gHttp;
int64_t gLastNumber;      // the sample number shown last
std::string gLastError;   // the push result shown last
int64_t gLastStatus;

const IntervalUnit& CurrentUnit() { return kUnits[intervalMode == 1 ? 1 : 0]; }

int64_t AddText(int x, int y, int width, const char* text) {
  return plat::TextGadget(kSettingsWindow, plat::kNewNumber, x, y + kTextDrop, width, kRowHeight, text);
}

int64_t AddField(int x, int y, int width, const std::string& text, unsigned flags = 0) {
  return plat::StringGadget(kSettingsWindow, plat::kNewNumber, x, y, width, kRowHeight, text, flags);
}

int64_t AddBox(int x, int y, const char* caption, int64_t on) {
  const int64_t box = plat::CheckBoxGadget(kSettingsWindow, plat::kNewNumber, x, y, kBoxWidth, kRowHeight, caption);
  plat::SetGadgetState(box, on == 1 ? 1 : 0);
  return box;
}

void AddStatus(StatusText& status, int y, int labelWidth, const char* label, int left, int width) {
  AddText(kPageLeft, y, labelWidth, label);
  status.gadget = AddText(left, y, width, "");
  status.shown.clear();
}

void BuildPage() {
  ALL_AddSettingsModelRow(kRowStep, "ALL");
  ALL_AddSettingsHeader(72, "Output Enables");
  gCsvBox = AddBox(kBoxLefts[0], 96, "CSV Write", csvEnabled);
  gHttpBox = AddBox(kBoxLefts[1], 96, "HTTP POST", httpEnabled);
  gMqttBox = AddBox(kBoxLefts[2], 96, "MQTT Send", mqttEnabled);
  plat::DisableGadget(gMqttBox, true);   // stored only: nothing sends MQTT
  ALL_AddSettingsHeader(144, "Streaming Interval");
  AddText(kPageLeft, 168, 192, "Send data every --->");
  gValueList = plat::ComboBoxGadget(kSettingsWindow, plat::kNewNumber, 216, 168, 240, kRowHeight);
  gUnitList = plat::ComboBoxGadget(kSettingsWindow, plat::kNewNumber, 480, 168, 192, kRowHeight);
  for (const IntervalUnit& unit : kUnits) plat::AddGadgetItem(gUnitList, unit.name);
  plat::SetGadgetState(gUnitList, intervalMode == 1 ? 1 : 0);
  ALL_FillStreamIntervalCombo();
  ALL_AddSettingsHeader(216, "CSV Settings");
  AddText(kPageLeft, 240, 120, "Directory --->");
  gDirectoryField = AddField(144, 240, kFieldWidth, csvDirectory);
  gBrowseButton = plat::ButtonGadget(kSettingsWindow, plat::kNewNumber, 768, 240, 120, kRowHeight, "Browse");
  ALL_AddSettingsHeader(288, "HTTP POST Settings");
  AddText(kPageLeft, 312, 72, "URL --->");
  gUrlField = AddField(96, 312, 792, httpURL);
  AddText(kPageLeft, 336, 120, "Auth Token --->");
  gTokenField = AddField(144, 336, kFieldWidth, httpAuthToken, plat::kStringPassword);
  ALL_AddSettingsHeader(384, "Status");
  AddStatus(gSamples, 408, 168, "Samples streamed:", 192, 360);
  AddStatus(gLastFile, 432, 144, "Last CSV file:", 168, 720);
  AddStatus(gHttp, 456, 168, "HTTP last status:", 192, 480);
  gLastError.clear();
  gLastStatus = 0;
}

void ChooseDirectory() {
  const std::string folder = plat::ChooseFolderDialog("Choose CSV output directory", csvDirectory);
  if (folder.empty()) return;   // cancelled: nothing changes, nothing is saved
  csvDirectory = folder;
  plat::SetGadgetText(gDirectoryField, folder);
  ALL_SaveSystemSettings();
}

// The address and the token are copied into a push document under the stream buffer's
// lock; they change under it too.
void StoreHttpText(std::string& setting, int64_t field) {
  std::string text = plat::GetGadgetText(field);
  std::lock_guard<std::mutex> lock(StreamBufferMutex);
  setting = std::move(text);
}

void HandleEvent(int64_t control) {
  if (control == gCsvBox) {
    csvEnabled = plat::GetGadgetState(gCsvBox) == 1 ? 1 : 0;
  } else if (control == gHttpBox) {
    httpEnabled = plat::GetGadgetState(gHttpBox) == 1 ? 1 : 0;
  } else if (control == gUnitList) {
    const int64_t item = plat::GetGadgetState(gUnitList);
    if (item < 0 || item >= static_cast<int64_t>(std::size(kUnits))) return;
    intervalMode = item;
    intervalValue = kUnits[item].initial;
    ALL_SaveSystemSettings();
    ALL_FillStreamIntervalCombo();
    return;
  } else if (control == gValueList) {
    const int64_t item = plat::GetGadgetState(gValueList);
    if (item >= 0 && item < static_cast<int64_t>(std::size(CurrentUnit().values))) {
      intervalValue = CurrentUnit().values[item];
    }
  } else if (control == gDirectoryField) {
    csvDirectory = plat::GetGadgetText(gDirectoryField);   // as typed
  } else if (control == gBrowseButton) {
    ChooseDirectory();
    return;
  } else if (control == gUrlField) {
    StoreHttpText(httpURL, gUrlField);
  } else if (control == gTokenField) {
    StoreHttpText(httpAuthToken, gTokenField);
  } else {
    return;
  }
  ALL_SaveSystemSettings();
}

void Show(StatusText& status, std::string text) {
  if (status.gadget == 0) return;
  plat::SetGadgetText(status.gadget, text);
  status.shown = std::move(text);
}

// Runs on every pass of the window's loop: a text is made and set only when what it
// shows has changed.
void Refresh() {
  if (PipelineSampleNumber != gLastNumber || gSamples.shown.empty()) {
    gLastNumber = PipelineSampleNumber;
    Show(gSamples, std::to_string(gLastNumber));
  }
  if (LastStreamCsvFile != gLastFile.shown) Show(gLastFile, LastStreamCsvFile);
  {
    // The push thread replaces the result as a whole under this lock: one whole copy.
    std::lock_guard<std::mutex> lock(PayloadMutex);
    if (PipelineHttpError == gLastError && PipelineHttpStatus == gLastStatus && !gHttp.shown.empty()) return;
    gLastError = PipelineHttpError;
    gLastStatus = PipelineHttpStatus;
  }
  Show(gHttp, ALL_StreamHttpStatusText(gLastError, gLastStatus));
}

}  // namespace

int64_t ALL_FillStreamIntervalCombo() {
  // The number of a list whose window has closed may belong to another gadget by now.
  if (gValueList == 0 || !plat::WindowExists(kSettingsWindow) || !plat::GadgetExists(gValueList)) return 0;
  plat::ClearGadgetItems(gValueList);
  const IntervalUnit& unit = CurrentUnit();
  int64_t shown = kItemWhenNotListed;
  for (size_t i = 0; i < std::size(unit.values); ++i) {
    plat::AddGadgetItem(gValueList, std::to_string(unit.values[i]));
    if (unit.values[i] == intervalValue) shown = static_cast<int64_t>(i);
  }
  plat::SetGadgetState(gValueList, shown);
  return 0;
}

std::string ALL_StreamHttpStatusText(const std::string& error, int64_t status) {
  if (!error.empty()) return error;
  return status > 0 ? std::to_string(status) : "---";
}

int64_t ALL_SettingsPageStreaming(std::string_view mode, int64_t control) {
  return ALL_RunSettingsPage(mode, control, {.build = BuildPage, .event = HandleEvent, .refresh = Refresh});
}
