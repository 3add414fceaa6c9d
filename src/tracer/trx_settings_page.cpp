// The curve tracer's Settings page.
#include "tracer/trx_settings_page.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "common/number_text.h"
#include "common/settings_layout.h"
#include "common/translate.h"
#include "core/settings.h"
#include "core/text.h"
#include "platform/ui.h"
#include "platform/ui_controls.h"
#include "tracer/trx_state.h"

namespace {

// The sample-rate list in its order; an item is shown when the whole-number part of
// sampleRate equals its rate (there is no 70 or 90 Hz).
struct RateItem {
  // Both what the list shows and the source of the stored setting: the event handler parses the
  // rate out of this text, so it has to begin with the same number as the rate field.
  const char* text;
  int64_t rate;
};
// The position here is also the item index in the list, as BuildPage adds the items in this order.
// A rate outside 10..100 would be clamped when chosen, and the page would then not show it as
// selected.
constexpr RateItem kRates[] = {
    {"10 Hz", 10}, {"20 Hz", 20}, {"30 Hz", 30}, {"40 Hz", 40}, {"50 Hz (default)", 50},
    {"60 Hz", 60}, {"80 Hz", 80}, {"100 Hz", 100},
};

constexpr double kLowestRate = 10.0;
constexpr double kHighestRate = 100.0;
constexpr int kLabelWidth = 288;
constexpr int kBoxWidth = 96;
constexpr int kListWidth = 144;
constexpr int kNoteLeft = 480;
constexpr int kNoteWidth = 288;
constexpr int64_t kNoteGrey = 0x808080;   // RGB(128, 128, 128)

// Gadgets of the page built last (dynamic numbers, 0 before the first build); main
// thread.
int64_t gAutoOffBox, gRateList, gClampBox;

// Returns the list position for a rate, or -1 when no item matches: 50.7 is cut to 50 and gives 4,
// while 70 gives -1.
int64_t RateItemOf(double rate) {
  for (size_t i = 0; i < std::size(kRates); ++i) {
    if (static_cast<double>(kRates[i].rate) == std::trunc(rate)) return static_cast<int64_t>(i);
  }
  return -1;
}

// Builds the rows from top to bottom with y as the running position, and keeps the numbers of the
// three controls so that HandleEvent can tell them apart. Each build overwrites those numbers.
void BuildPage() {
  int y = kRowStep;
  const bool enabled = ALL_AddSettingsModelRow(y, "TRX803") == 1;
  y += kRowStep;
  ALL_AddSettingsHeader(y, ALL_Translate("Collector Supply"));
  y += kRowStep;
  ALL_AddSettingsLabel(y, kLabelWidth, ALL_Translate("HV Supply Auto-Off"), " ---> ");
  gAutoOffBox = plat::CheckBoxGadget(kSettingsWindow, plat::kNewNumber, kControlLeft, y, kBoxWidth, kRowHeight,
                                     ALL_Translate("Auto-Off"));
  // The box shows the stored choice, so that a click on it stores what it shows.
  plat::SetGadgetState(gAutoOffBox, ALL_LowerCase(hvAutoOff) == "on" ? 1 : 0);
  y += kRowStep;
  ALL_AddSettingsHeader(y, ALL_Translate("Sample Rate"));
  y += kRowStep;
  ALL_AddSettingsLabel(y, kLabelWidth, ALL_Translate("Sample Rate"), " ---> ");
  gRateList = plat::ComboBoxGadget(kSettingsWindow, plat::kNewNumber, kControlLeft, y, kListWidth, kRowHeight);
  for (const RateItem& item : kRates) plat::AddGadgetItem(gRateList, item.text);
  // Has to follow the loop that adds the items, because the state is an index into them.
  plat::SetGadgetState(gRateList, RateItemOf(sampleRate));
  const int64_t note = plat::TextGadget(kSettingsWindow, plat::kNewNumber, kNoteLeft, y, kNoteWidth, kRowHeight,
                                        "(" + ALL_Translate("updated on next sweep") + ")");
  plat::SetGadgetColour(note, plat::kColourFront, kNoteGrey);
  y += kRowStep;
  ALL_AddSettingsHeader(y, ALL_Translate("Step Generator"));
  y += kRowStep;
  ALL_AddSettingsLabel(y, kLabelWidth, ALL_Translate("Clamp On Idle (default ENABLED)"), " ---> ");
  gClampBox = plat::CheckBoxGadget(kSettingsWindow, plat::kNewNumber, kControlLeft, y, kBoxWidth, kRowHeight,
                                   ALL_Translate("ClampOnIdle"));
  // Any text other than "clamponidle", compared without regard to case, shows as unticked.
  plat::SetGadgetState(gClampBox, ALL_LowerCase(baseGateClampMode) == "clamponidle" ? 1 : 0);
  if (!enabled) {
    for (const int64_t gadget : {gAutoOffBox, gRateList, gClampBox}) plat::DisableGadget(gadget, true);
  }
}

// Stores the changed control's value and then saves. A control that is not one of the three leaves
// before the save, so foreign events write nothing.
void HandleEvent(int64_t control) {
  if (control == gAutoOffBox) {
    hvAutoOff = plat::GetGadgetState(gAutoOffBox) == 1 ? "On" : "Off";
  } else if (control == gRateList) {
    const int64_t item = plat::GetGadgetState(gRateList);
    // With no item selected there is no text to parse, so the old rate stays and nothing is saved.
    if (item < 0) return;
    sampleRate = TRX_SampleRateOfItem(plat::GetGadgetItemText(gRateList, item));
  } else if (control == gClampBox) {
    baseGateClampMode = plat::GetGadgetState(gClampBox) == 1 ? "ClampOnIdle" : "ClampOff";
  } else {
    return;
  }
  ALL_SaveSystemSettings();
}

}  // namespace

double TRX_SampleRateOfItem(std::string_view item) {
  // The limits apply to whatever number is parsed: 5 becomes 10 and 250 becomes 100.
  return std::clamp(ALL_LeadingReal(item), kLowestRate, kHighestRate);
}

int64_t TRX_SettingsPageSpecific(std::string_view mode, int64_t control) {
  return ALL_RunSettingsPage(mode, control, {.build = BuildPage, .event = HandleEvent});
}
