// The picoammeters' Settings page.
#include "picoammeter/pkm_settings_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/number_text.h"
#include "common/settings_layout.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "picoammeter/pkm_state.h"
#include "platform/numtext.h"
#include "platform/ui.h"

namespace {

// Builds the Settings tab from the current setting values and writes each edited control back into
// them. PKM_SettingsPageSpecific hands BuildPage and HandleEvent to the shared page runner.
// BuildPage keeps the number of every control it creates, and HandleEvent finds the edited setting
// by comparing against those numbers, so events only match the page built last. Thresholds and the
// measurement count are clamped on their way in. Branches that reach the end of HandleEvent save
// the system settings, while the time label mode and UTC offset return before that.
constexpr int kLabelWidth = 240;
constexpr int kFieldLeft = 264;
constexpr int kFieldWidth = 96;
constexpr int kModeLabelWidth = 144;
constexpr int kModeListLeft = 168;
constexpr int kModeListWidth = 192;
constexpr int kOffsetLabelWidth = 192;
constexpr int kOffsetFieldLeft = 216;
constexpr int kOffsetFieldWidth = 72;
constexpr int kAutoRunWidth = 480;

// Value of the list's first entry: the stored setting is the entry's position plus this, so
// kDecimalItems has to run upwards from it without gaps. Position 2 gives 2 + 3 = 5 decimals.
constexpr int64_t kFewestDecimals = 3;
constexpr const char* kDecimalItems[] = {"3", "4", "5"};
// An entry's position is the value stored in timeDisplayMode, so reordering the entries would
// change what already saved setups select.
constexpr const char* kTimeModeItems[] = {"Window (view-relative seconds)", "Elapsed (MM:SS.mmm since start)",
                                          "Local (PC time HH:MM:SS)", "UTC (HH:MM:SS)"};
constexpr const char* kExplanation[] = {
    "When Auto mode is active, the range will increase if the measurement exceeds the Up Threshold %,",
    "or decrease if it drops below the Down Threshold %. The change only occurs after the set number",
    "of consecutive measurements meet the criteria.",
};

// Limits the page applies to the typed values.
constexpr double kUpLow = 50.0, kUpHigh = 200.0;
constexpr double kDownLow = 0.1, kDownHigh = 50.0;
constexpr int64_t kCountLow = 2, kCountHigh = 20;

// Gadgets of the page built last (dynamic numbers, 0 before the first build); main
// thread.
int64_t gDecimalsList, gUpField, gDownField, gCountField, gTimeModeList, gOffsetField, gAutoRunBox;

int64_t AddField(int y, int left, int width, const std::string& text) {
  return plat::StringGadget(kSettingsWindow, plat::kNewNumber, left, y, width, kRowHeight, text);
}

// Takes the items by array reference so that N comes from the list itself and the range check
// below follows any change to it.
template <size_t N>
int64_t AddList(int y, int left, int width, const char* const (&items)[N], int64_t shown) {
  const int64_t list = plat::ComboBoxGadget(kSettingsWindow, plat::kNewNumber, left, y, width, kRowHeight);
  for (const char* item : items) plat::AddGadgetItem(list, item);
  // A value outside the list selects nothing instead of a wrong entry: with three items, a stored
  // 7 decimals arrives as 7 - 3 = 4 and becomes -1.
  plat::SetGadgetState(list, shown >= 0 && shown < static_cast<int64_t>(N) ? shown : -1);
  return list;
}

// Lays the page out from top to bottom with y as the running row position. Every control is
// created even when another model is active and is then only disabled, so the stored gadget
// numbers are set in both cases.
void BuildPage() {
  int y = kRowStep;
  const bool enabled = ALL_AddSettingsModelRow(y, "PKM600,PKM620") == 1;
  y += kRowStep;
  ALL_AddSettingsHeader(y, "Decimal Places");
  y += kRowStep;
  ALL_AddSettingsLabel(y, kLabelWidth, "Current Measurement Decimal Places --->", "");
  gDecimalsList = AddList(y, kFieldLeft, kFieldWidth, kDecimalItems, decimalPlaces - kFewestDecimals);
  y += kRowStep;
  ALL_AddSettingsHeader(y, "Auto Ranging");
  y += kRowStep;
  ALL_AddSettingsLabel(y, kLabelWidth, "Up Threshold (%) --->", "");
  gUpField = AddField(y, kFieldLeft, kFieldWidth, ALL_FormatFixedReal(upThreshold, 1));
  y += kRowStep;
  ALL_AddSettingsLabel(y, kLabelWidth, "Down Threshold (%) --->", "");
  gDownField = AddField(y, kFieldLeft, kFieldWidth, ALL_FormatFixedReal(downThreshold, 1));
  y += kRowStep;
  ALL_AddSettingsLabel(y, kLabelWidth, "Consecutive Measurements --->", "");
  gCountField = AddField(y, kFieldLeft, kFieldWidth, std::to_string(measurementCount));
  for (const char* line : kExplanation) {
    // Steps before each line, not after, so y ends on the last line and the step that follows the
    // loop leaves no extra gap.
    y += kRowStep;
    plat::TextGadget(kSettingsWindow, plat::kNewNumber, kPageLeft, y, kPageWidth, kRowHeight, line);
  }
  y += kRowStep;
  ALL_AddSettingsHeader(y, "PKM X-Axis Time Format");
  y += kRowStep;
  ALL_AddSettingsLabel(y, kModeLabelWidth, "Display Mode:", "");
  gTimeModeList = AddList(y, kModeListLeft, kModeListWidth, kTimeModeItems, timeDisplayMode);
  y += kRowStep;
  ALL_AddSettingsLabel(y, kOffsetLabelWidth, "UTC Offset (hours):", "");
  gOffsetField = AddField(y, kOffsetFieldLeft, kOffsetFieldWidth, std::to_string(utcOffsetHours));
  y += kRowStep;
  ALL_AddSettingsHeader(y, "Connection");
  y += kRowStep;
  gAutoRunBox = plat::CheckBoxGadget(kSettingsWindow, plat::kNewNumber, kPageLeft, y, kAutoRunWidth, kRowHeight,
                                     "Auto Run on Connect");
  plat::SetGadgetState(gAutoRunBox, autoRunOnConnect == 1 ? 1 : 0);
  if (!enabled) {
    // Names each editable control of the page; a new one has to be added here too, or it stays
    // usable while neither model is active.
    for (const int64_t gadget :
         {gDecimalsList, gUpField, gDownField, gCountField, gTimeModeList, gOffsetField, gAutoRunBox}) {
      plat::DisableGadget(gadget, true);
    }
  }
}

// A field's text read as a real number, held within lo..hi; a text that is no number
// reads as 0 (and so as lo).
double LimitedReal(int64_t field, double lo, double hi) {
  const double typed = ALL_LeadingReal(plat::GetGadgetText(field));
  // NaN is replaced before the clamp because its comparisons are all false and std::clamp would
  // pass it on into the threshold. With limits 50 to 200, a typed 30 gives 50 and 250 gives 200.
  return std::clamp(std::isnan(typed) ? 0.0 : typed, lo, hi);
}

// Runs on each edit, so half-typed numbers are stored as well: typing 120 into the Up field stores
// 50 for "1", 50 for "12" and then 120.
void HandleEvent(int64_t control) {
  if (control == gDecimalsList) {
    const int64_t item = plat::GetGadgetState(gDecimalsList);
    // Without a selection the state is negative, and -1 + 3 would store 2 decimals, which the list
    // does not offer.
    if (item < 0) return;
    decimalPlaces = item + kFewestDecimals;
    // The page has one list for both values, so they are set together and cannot drift apart here.
    PKM_DecimalPlacesCh2 = decimalPlaces;
  } else if (control == gUpField) {
    upThreshold = LimitedReal(gUpField, kUpLow, kUpHigh);
  } else if (control == gDownField) {
    downThreshold = LimitedReal(gDownField, kDownLow, kDownHigh);
  } else if (control == gCountField) {
    measurementCount = std::clamp(plat::LeadingInt(plat::GetGadgetText(gCountField)), kCountLow, kCountHigh);
  } else if (control == gAutoRunBox) {
    autoRunOnConnect = plat::GetGadgetState(gAutoRunBox) == 1 ? 1 : 0;
  } else {
    // Kept in setups only: the system settings are not written.
    if (control == gTimeModeList) {
      const int64_t item = plat::GetGadgetState(gTimeModeList);
      if (item >= 0) timeDisplayMode = item;
    } else if (control == gOffsetField) {
      utcOffsetHours = plat::LeadingInt(plat::GetGadgetText(gOffsetField));
    }
    return;
  }
  ALL_SaveSystemSettings();
}

}  // namespace

int64_t PKM_SettingsPageSpecific(std::string_view mode, int64_t control) {
  return ALL_RunSettingsPage(mode, control, {.build = BuildPage, .event = HandleEvent});
}
