// The Direct Entry window (2408): exact values typed for the collector supply's maximum
// voltage and current and the step generator's step size and offset level, each with
// a unit chosen from a list, and the four Use Direct flags that make the control values
// take them instead of the presets. Main thread only.
#pragma once
#include <cstdint>
#include <string_view>

// Window and gadget numbers of the Direct Entry window.
inline constexpr int64_t kTrxDirectEntryWindow = 2408;
inline constexpr int64_t kTrxEntryMaxVoltageField = 2415;
inline constexpr int64_t kTrxEntryMaxVoltageBox = 2416;
inline constexpr int64_t kTrxEntryMaxVoltageUnit = 2417;
inline constexpr int64_t kTrxEntryMaxCurrentField = 2418;
inline constexpr int64_t kTrxEntryMaxCurrentBox = 2419;
inline constexpr int64_t kTrxEntryMaxCurrentUnit = 2420;
inline constexpr int64_t kTrxEntryStepSizeField = 2421;
inline constexpr int64_t kTrxEntryStepSizeBox = 2422;
inline constexpr int64_t kTrxEntryStepSizeUnit = 2423;
inline constexpr int64_t kTrxEntryOffsetField = 2424;
inline constexpr int64_t kTrxEntryOffsetBox = 2425;
inline constexpr int64_t kTrxEntryOffsetUnit = 2426;

// Runs the window to its end with its own event loop: shows the typed values (empty
// ones filled from the active control values), sets a row's Use Direct flag when its
// field is edited or the focus moves into or out of it, toggles it with its check box,
// and ends on a close event of any window of the program or when another window is
// activated; then reads every row back into the typed values. Changes no control
// value itself. A window that cannot be opened is reported and changes nothing. Main
// thread. Returns 0.
int64_t TRX803_DirectEntry_Window();

// Sets TRX_EntryPrefix and TRX_EntryFactor to the SI prefix for showing the value
// (1 and more: none; down to "a" for values below 1; negative values from -1000 on get
// "k" to "T"); a value between -1e-18 and 1e-18 leaves both as they were. Returns 0.
int64_t TRX_SelectEntryRange(double value);

// Fills a unit chooser with the list of the unit's family ("V" .. "pV" or "A" .. "fA",
// the unit compared in lower case) and selects the unit; any other unit adds nothing.
// Items are only added. Nothing when the chooser does not exist. Returns 0.
int64_t TRX_FillUnitChooser(int64_t chooser, std::string_view unit);

// Factor of a unit text of either family ("mV" 1e-3, "nA" 1e-9, in any letter case);
// 0 when the text is no unit of the choosers. `volts` tells which family it belongs to.
// Pure.
double TRX_EntryUnitFactor(std::string_view unit, bool* volts);
