// The PWX700's window 2362: its settings content and its calibration content.
#include "power/calibration/pwx_cal_windows.h"

#include <cctype>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "platform/ui.h"
#include "power/pwx_settings_window.h"
#include "power/pwx_state.h"
#include "power/pwx_tick.h"

namespace {

// Builds two alternative contents for the same window: the settings and the calibration procedure.
// Both openers go through Open, then BuildTable and FileButtons add the parts they share, so a
// change there shows in both. The table is driven by kRanges, whose row index also yields the
// control numbers. The settings content additionally turns the current trigger settings into combo
// items, with -1 where no item matches. The code here creates and presets controls; it does not
// react to them.
constexpr int64_t kWindow = kPwxSettingsWindow;
constexpr int kWidth = 1200, kHeight = 950;
constexpr int kRowStep = 25, kRowHigh = 20, kColumn = 100;

struct Range {
  const char* point;     // "300V", "0.25A"
  const char* nominal;   // the DMM field's first text, positive point
  bool voltage;
};
// The order matters: the index k gives the control numbers and k % 6 the place within a channel,
// so voltage has to fill rows 0 to 5 and current rows 6 to 11.
constexpr Range kRanges[kPwxCalRows] = {
    {"300V", "300.000", true}, {"150V", "150.000", true}, {"80V", "80.000", true}, {"40V", "40.000", true},
    {"20V", "20.000", true},   {"10V", "10.000", true},   {"10A", "10.000", false}, {"5A", "5.000", false},
    {"2A", "2.000", false},    {"1A", "1.000", false},    {"0.5A", "0.500", false}, {"0.25A", "0.250", false},
};

// The choices of the settings content, with the values they stand for.
struct Averaging {
  const char* caption;
  double seconds;
};
// The position in this table is the combo item, so captions and values move together when an entry
// is added.
constexpr Averaging kAveraging[] = {{"15ms (default)", 0.015}, {"30ms", 0.03}, {"50ms", 0.05}, {"100ms", 0.1},
                                    {"1 s", 1},                {"2 s", 2},     {"5 s", 5},     {"10 s", 10}};
constexpr const char* kSyncCaptions[] = {"U1 (default)", "I1", "Fixed time"};
// Runs parallel to kSyncCaptions: the index found here is set as the combo item, so both arrays
// need the same order and length.
constexpr const char* kSyncValues[] = {"U1", "I1", "Fixed"};
// Percent of the measuring range, while triggerLevel is a fraction: item 1 stands for 1.25.
constexpr int kLevelPercents[] = {150, 125, 100, 90,  80,  70,  60,  50,  40,  30,  20,   10,   5,   0,
                                  -5,  -10, -20, -30, -40, -50, -60, -70, -80, -90, -100, -125, -150};
constexpr const char* kSlopeCaptions[] = {"RISING (default)", "FALLING"};
constexpr const char* kSlopeValues[] = {"rising", "falling"};
constexpr const char* kFilterCaptions[] = {"75Hz (default)", "300Hz"};

// Force buttons: 221 for the first range, then three below each Select button.
int64_t ForceButton(int64_t k) { return k == 0 ? 221 : kPwxCalSelectFirst + kPwxCalRowStep * k - 3; }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The unsigned char casts are required, since std::tolower is undefined for negative values
    // other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

int64_t Text(int x, int y, int w, int h, const std::string& text, unsigned flags = 0) {
  return plat::TextGadget(kWindow, plat::kNewNumber, x, y, w, h, text, flags);
}

bool Open() {
  // A result of 0 means no window, and both openers then return before creating controls.
  return plat::OpenWindow(kWindow, 0, 0, kWidth, kHeight, "Settings", plat::kWinTitleBar | plat::kWinCloseBox) != 0;
}

// The table with its headings at `headY`; the Force column only with `force`.
void BuildTable(int headY, bool force) {
  struct Head {
    int x;
    const char* text;
  };
  const Head heads[] = {{10, "Channel/Range"}, {110, "Live Reading"}, {210, "Force"},   {510, "Select"},
                        {610, "ADC Reading"},  {810, "DMM"},          {910, "Calibrate"}};
  for (const Head& h : heads) {
    // The Force heading is recognised by its x of 210, so moving that column means changing this
    // test as well.
    if (!force && h.x == 210) continue;
    Text(h.x, headY, kColumn, kRowHigh, h.text, plat::kTextCenter);
  }
  const int first = headY + kRowStep;
  // The voltage channel takes twelve lines and the thirteenth stays empty: headings at 113 put the
  // first voltage line at 138 and the first current line at 463.
  const int currentFirst = first + kRowStep * 13;   // one empty row between the channels
  // One tall live field per channel spans its rows, instead of one per range.
  plat::TextGadget(kWindow, kPwxLiveVoltage, 110, first, kColumn, 290, "V1 Value ", plat::kTextRight | plat::kTextBorder);
  plat::TextGadget(kWindow, kPwxLiveCurrent, 110, currentFirst, kColumn, 290, "C1 Value ",
                   plat::kTextRight | plat::kTextBorder);
  for (int64_t k = 0; k < kPwxCalRows; ++k) {
    const Range& r = kRanges[k];
    // Each range takes two lines. For k = 7 (5A), k % 6 is 1, so its positive point lies 50 pixels
    // below the first current line and its negative point 75.
    const int y = (r.voltage ? first : currentFirst) + kRowStep * 2 * static_cast<int>(k % 6);
    const int64_t select = kPwxCalSelectFirst + kPwxCalRowStep * k;
    plat::ButtonGadget(kWindow, select, 510, y, kColumn, 2 * kRowHigh, "Select Range");
    if (force) {
      // Forcing a neutral gain has no meaning the instrument documents: shown, not offered.
      plat::ButtonGadget(kWindow, ForceButton(k), 210, y, kColumn, 2 * kRowHigh, "Gain=1/Offset=0");
      plat::DisableGadget(ForceButton(k), true);
    }
    for (const bool negative : {false, true}) {
      const int rowY = y + (negative ? kRowStep : 0);
      const std::string point = std::string(negative ? "-" : "+") + r.point;
      Text(10, rowY, kColumn, kRowHigh, std::string(r.voltage ? "V1/" : "C1/") + point + ": ", plat::kTextRight);
      const int64_t adc = PWX_CalAdcField(k, negative);
      plat::StringGadget(kWindow, adc, 610, rowY, kColumn, kRowHigh, "0.000", plat::kStringRight);
      plat::StringGadget(kWindow, PWX_CalDmmField(k, negative), 810, rowY, kColumn, kRowHigh,
                         std::string(negative ? "-" : "") + r.nominal, plat::kStringRight);
      // The Cal button's number is the ADC field's plus 2, so renumbering PWX_CalAdcField moves
      // these buttons too.
      plat::ButtonGadget(kWindow, adc + 2, 910, rowY, kColumn, kRowHigh, "Cal " + point);
    }
  }
}

void FileButtons(int createY) {
  plat::ButtonGadget(kWindow, kPwxCreateCalFile, 10, createY, 300, 40, "Create new 'PWX_cal.txt' file");
  plat::ButtonGadget(kWindow, kPwxSaveCalToDevice, 10, createY + 50, 300, 40, "Save 'PWX_cal.txt' to device");
}

// One settings row k: label, combo (3 pixels higher) with its items, description.
int64_t SettingRow(int k, int64_t gadget, const char* label, const char* const* items, size_t count,
                   const char* description) {
  const int y = 63 + kRowStep * k;
  Text(10, y, kColumn, kRowHigh, label, plat::kTextRight);
  plat::ComboBoxGadget(kWindow, gadget, 110, y - 3, 190, kRowHigh);
  // Items are added in array order, which makes the array index the state that selects them.
  for (size_t i = 0; i < count; ++i) plat::AddGadgetItem(gadget, items[i]);
  Text(310, y, 300, kRowHigh, description);
  return gadget;
}

}  // namespace

int64_t PWX700_AveragingItem(double seconds) {
  for (size_t i = 0; i < std::size(kAveraging); ++i) {
    const double v = kAveraging[i].seconds;
    // The band is 1 percent either side with the ends excluded, so 0.0151 still finds the 15 ms
    // item. Neighbouring entries differ by far more, so at most one matches; 0 and NaN match none.
    if (seconds > v * 0.99 && seconds < v * 1.01) return static_cast<int64_t>(i);
  }
  return -1;
}

int64_t PWX700_TriggerLevelItem(double level) {
  for (size_t i = 0; i < std::size(kLevelPercents); ++i) {
    const double v = kLevelPercents[i] / 100.0;
    // A relative band would be empty at 0, hence the fixed 0.01 there, well short of the 5 percent
    // items. Elsewhere it is 0.1 percent of the level, so 50% accepts 0.4995 to 0.5005; fabs keeps
    // the band positive for negative levels.
    const double band = v == 0.0 ? 0.01 : std::fabs(v) * 0.001;
    if (level > v - band && level < v + band) return static_cast<int64_t>(i);
  }
  return -1;
}

int64_t PWX700_OpenSettingsWindow() {
  // The return value is 0 in either case, so a caller cannot tell from it whether the window
  // opened.
  if (!Open()) return 0;
  Text(10, 13, 600, 45, "PWX700 Settings (Sync etc)");
  const char* averaging[std::size(kAveraging)];
  for (size_t i = 0; i < std::size(kAveraging); ++i) averaging[i] = kAveraging[i].caption;
  std::string levelTexts[std::size(kLevelPercents)];
  const char* levels[std::size(kLevelPercents)];
  for (size_t i = 0; i < std::size(kLevelPercents); ++i) {
    levelTexts[i] = std::to_string(kLevelPercents[i]) + (kLevelPercents[i] == 0 ? "% (default)" : "%");
    // These pointers lead into levelTexts, which has to outlive the SettingRow call and stay
    // unchanged until then.
    levels[i] = levelTexts[i].c_str();
  }
  SettingRow(0, kPwxAveraging, "Tavg[s]: ", averaging, std::size(averaging), "15ms... 10s [minimum average time]");
  SettingRow(1, kPwxSyncSource, "Src: ", kSyncCaptions, std::size(kSyncCaptions), "Sync source");
  SettingRow(2, kPwxTriggerLevel, "TrigLvl: ", levels, std::size(levels), "Trigger level (% of measuring range)");
  SettingRow(3, kPwxTriggerSlope, "Slope: ", kSlopeCaptions, std::size(kSlopeCaptions), "Trigger slope");
  SettingRow(4, kPwxTriggerFilter, "Filter: ", kFilterCaptions, std::size(kFilterCaptions),
             "Trigger filter (filter cut-off frequency)");
  // No setting of the instrument takes the filter: shown, not offered.
  plat::DisableGadget(kPwxTriggerFilter, true);

  // Presets follow the rows because the combos and their items have to exist before one can be
  // selected.
  plat::SetGadgetState(kPwxAveraging, PWX700_AveragingItem(triggerAvg));
  int64_t sync = -1;
  for (size_t i = 0; i < std::size(kSyncValues); ++i) {
    // The sync source has to match exactly, unlike the slope below, which ignores letter case.
    if (syncSrc == kSyncValues[i]) sync = static_cast<int64_t>(i);
  }
  plat::SetGadgetState(kPwxSyncSource, sync);
  plat::SetGadgetState(kPwxTriggerLevel, PWX700_TriggerLevelItem(triggerLevel));
  int64_t slope = -1;
  for (size_t i = 0; i < std::size(kSlopeValues); ++i) {
    if (SameNoCase(triggerEdge, kSlopeValues[i])) slope = static_cast<int64_t>(i);
  }
  plat::SetGadgetState(kPwxTriggerSlope, slope);
  plat::SetGadgetState(kPwxTriggerFilter, -1);

  BuildTable(238, true);
  FileButtons(888);
  return 0;
}

int64_t PWX700_OpenCalibrationWindow() {
  if (!Open()) return 0;
  Text(10, 13, 1200, 45,
       "To calibrate PWX700 follow instructions below in numeric sequence. Use DAC ADJUSTMENT CONTROLS "
       "(bottom-right) to get correct or near readings on DMM (voltmeter/ammeter). Enter actual DMM readings.");
  plat::ButtonGadget(kWindow, kPwxLoadCalFile, 10, 63, 300, 40, "Load existing 'PWX_cal.txt' file");
  // Headings at 113 clear the Load button, which ends at 103.
  BuildTable(113, false);
  // The last table line starts at 738 and ends at 758, just above these buttons.
  FileButtons(763);
  return 0;
}
