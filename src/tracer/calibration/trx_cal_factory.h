// The calibration window's factory panel: the bench multimeter's row ("DMM>": address,
// Connect, range list, "Measure", a reading field and the autocalibration's countdown)
// and the relay fixture's row ("Fixture>": address, Connect, setting list, "Prep", the
// "Auto" range list, "Go!" and the step field). Every panel action the autocalibration
// needs has an action code, the same whether the operator clicks or the sequencer
// triggers it. Main thread, inside the window's loop.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Action codes: the multimeter ranges 1623..1635 and the fixture settings 1636..1643,
// each first code + list index.
constexpr int64_t kTrxDmmRangeAction = 1623;
constexpr int kTrxDmmRanges = 13;
constexpr int64_t kTrxFixtureAction = 1636;
constexpr int kTrxFixtureCount = 8;
extern const char* const kTrxDmmRangeTexts[kTrxDmmRanges];   // "1000V" .. "1uA"

// The fixture's settings, in list order: caption and relay byte.
struct TrxFixtureItem {
  const char* caption;
  int64_t relays;
};
extern const TrxFixtureItem kTrxFixtureItems[kTrxFixtureCount];
enum TrxFixtureIndex : int {
  kFixtureBgToV, kFixtureBgCeToV, kFixtureBgToI, kFixtureRange1, kFixtureRange2, kFixtureRange3,
  kFixtureRange4, kFixtureAllOff,
};

// The "Auto" ranges, in list order: caption, first and last step, and the groups of
// indicators a start hides.
enum TrxAutoGroup : unsigned {
  kAutoVb = 1u << 0,      // the 12 ticks of step 1's rows
  kAutoIb = 1u << 1,      // the 32 ticks of step 2's rows
  kAutoVc = 1u << 2,      // the 4 ticks of step 3
  kAutoIc = 1u << 3,      // the 8 ticks and 8 clocks of step 4
  kAutoStore = 1u << 4,   // the ticks of CREATE, ERASE and UPLOAD
};
struct TrxAutoRange {
  const char* caption;
  int64_t first, last;
  unsigned groups;
};
constexpr int kTrxAutoRangeCount = 6;
extern const TrxAutoRange kTrxAutoRanges[kTrxAutoRangeCount];

// Numbers of the panel's controls in the open window (0 before it was first built).
struct TrxFactoryControls {
  int64_t dmmAddress = 0, dmmConnect = 0, dmmRange = 0, measure = 0;
  int64_t dmmStatus = 0;    // readings and the messages of "Go!"
  int64_t countdown = 0;    // the sequencer's wait or hold
  int64_t fixtureAddress = 0, fixtureConnect = 0, fixtureList = 0, prep = 0;
  int64_t autoRange = 0, go = 0, stepField = 0;
};
const TrxFactoryControls& TRX_FactoryControls();

// Builds the two rows in window `window` from row top `top` down (the readout rows
// above them are the window's). Returns 0.
int64_t TRX_BuildFactoryPanel(int64_t window, int top);

// The panel's actions for the pass's event gadget or action code (0 = none), in the
// panel's order: "Prep", "Go!", the two Connects, "Measure" and the range actions,
// the fixture list and the fixture actions. Returns 0.
int64_t TRX_HandleFactoryPanel(int64_t gadget);

// What the window shows of the sequencer in a pass: with `refresh` (the readouts'
// time has come) the countdown or "Vc=20.4 (3s)" of a hold; while a run goes, the next
// step beside "Go!". `now` in ms.
void TRX_ShowCalSequence(int64_t now, bool refresh);

// The run has ended (its last step dispatched): "Go!" up with its caption.
void TRX_ShowCalSequenceEnded();

// Stops a run (or finishes stopping one that has ended): the sequencer idle, pending
// collector-current points ended, a block with the run stopped and the high voltage
// off, the fixture "All off" when connected, "Go!" up. With `step` > 0 the stop is a
// failure of that step, reported with `why`; with 0 it is the operator's (or the
// window's close) and only logged with `why`.
void TRX_StopAutoCal(int64_t step, std::string_view why);

// The five lines of "prep.txt" (the parasitic resistance and the four range
// resistors) as the fields take them: each line without its CR LF, "" for a line the
// text lacks. Pure.
std::array<std::string, 5> TRX_PrepFileLines(std::string_view text);
