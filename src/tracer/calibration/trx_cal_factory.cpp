// The calibration window's factory panel: multimeter and fixture rows, "Prep", "Go!"
// and the stop of an autocalibration run.
#include "tracer/calibration/trx_cal_factory.h"

#include <cstdio>
#include <string>

#include "common/number_text.h"
#include "common/translate.h"
#include "core/log.h"
#include "core/settings.h"
#include "links/dmm_client.h"
#include "links/fixture_client.h"
#include "links/links_state.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/ui_extras.h"
#include "tracer/calibration/trx_cal_command.h"
#include "tracer/calibration/trx_cal_sequence.h"
#include "tracer/calibration/trx_cal_steps.h"
#include "tracer/calibration/trx_cal_window.h"
#include "tracer/trx_state.h"

// Builds and serves the factory panel and turns its events into actions of the multimeter, the
// fixture and an autocalibration run. TRX_HandleFactoryPanel takes both clicks and the sequencer's
// action codes and maps them to the same routines, so a run does what an operator's click would.
// Go checks the connections and starts the chosen range; TRX_StopAutoCal is the common way out of
// a run that is stopped early. Control numbers are kept in gPanel, which TRX_BuildFactoryPanel
// must fill before the other methods use it.
const char* const kTrxDmmRangeTexts[kTrxDmmRanges] = {"1000V", "100V", "10V",  "1V",   "100mV", "3A",  "1A",
                                                      "100mA", "10mA", "1mA",  "100uA", "10uA", "1uA"};

// The position in this table is also the list position and the offset from kTrxFixtureAction, so
// the order has to match the kFixture constants.
const TrxFixtureItem kTrxFixtureItems[kTrxFixtureCount] = {
    {"BG to V", 0x01},     {"BG&CE to V", 0x03}, {"BG to I", 0x04},    {"CE Range 1", 0x10},
    {"CE Range 2", 0x20},  {"CE Range 3", 0x40}, {"CE Range 4", 0x80}, {"All off", 0x00},
};

// First and last are step numbers of the table filled by TRX_FillAutoCalSteps and have to follow
// any change there. The partial ranges start at the fixture or preparation step their captures
// depend on: 2 to 20 is one fixture step and six rows of three.
const TrxAutoRange kTrxAutoRanges[kTrxAutoRangeCount] = {
    {"Auto (1-93)", 1, 93, kAutoVb | kAutoIb | kAutoVc | kAutoIc | kAutoStore},
    {"Auto (2-89)", 2, 89, kAutoVb | kAutoIb | kAutoVc | kAutoIc},
    {"Auto (2-20)", 2, 20, kAutoVb},
    {"Auto (21-69)", 21, 69, kAutoIb},
    {"Auto (70-76)", 70, 76, kAutoVc},
    {"Auto (77-89)", 77, 89, kAutoIc},
};

namespace {

constexpr int kRight = 650;
constexpr int64_t kDefaultDmmRange = 2;   // "10V"
constexpr const char* kPrepFile = "prep.txt";
// Line k of prep.txt goes to the value field kPrepValues[k], so this order is the file's line
// order.
constexpr int kPrepValues[5] = {kTrxParasiticValue, kTrxRangeResistorValue[0], kTrxRangeResistorValue[1],
                                kTrxRangeResistorValue[2], kTrxRangeResistorValue[3]};

TrxFactoryControls gPanel;
int64_t gShownStep = -1;   // the step field's number, -1 when not known

void Hide(int64_t gadget) { plat::HideGadget(gadget, true); }

// ---- the multimeter and the fixture

// A Connect button: "Connecting...", the address saved, the connection made (or not).
void Connect(int64_t button, int64_t addressField, std::string& address, bool (*open)(const std::string&),
             const char* failure) {
  plat::SetGadgetText(button, ALL_Translate("Connecting..."));
  address = plat::GetGadgetText(addressField);
  // The address is stored before the attempt, so it is kept for the next try even when the
  // connection fails.
  ALL_SaveSystemSettings();
  if (open(address)) {
    plat::SetGadgetText(button, ALL_Translate("Connected"));
    return;
  }
  plat::SetGadgetText(button, ALL_Translate("Connect"));
  plat::MessageBox("Error", failure, plat::MessageIcon::Error);
}

bool OpenDmm(const std::string& address) {
  ALL_ConnectDmm(address, kDmmScpiPort, false);
  return DmmConnection != 0;
}

bool OpenFixture(const std::string& address) { return ALL_ConnectFixture(address); }

void Measure(int index) {
  // The reading stays in DmmReading, where the capture step that follows picks it up.
  ALL_MeasureWithDmm(kTrxDmmRangeTexts[index]);
  plat::SetGadgetText(gPanel.dmmStatus, ALL_FormatCellReal(DmmReading));
  plat::SetGadgetState(gPanel.dmmRange, index);
}

void SetFixture(int index) {
  const TrxFixtureItem& item = kTrxFixtureItems[index];
  // Without a connection nothing is sent and only the list selection moves; a failure is reported
  // only for a connected fixture that did not accept the relays.
  if (FixtureConnection != 0 && !ALL_SendFixtureSetting(item.relays)) {
    ALL_Report("Error", "Fixture",
               std::string("The fixture did not take the setting \"") + item.caption +
                   "\"; its connection is closed. Connect the fixture again.");
    plat::SetGadgetText(gPanel.fixtureConnect, ALL_Translate("Connect"));
    TRX_FailCalSequenceWait();
  }
  plat::SetGadgetState(gPanel.fixtureList, index);
}

// ---- "Prep" and "Go!"

void Prep() {
  std::string text;
  if (!plat::ReadFile(kPrepFile, text)) {
    plat::MessageBox("prep.txt is missing",
                     "This function is used only in the factory, with its calibration fixture. Please contact "
                     "the production manager.",
                     plat::MessageIcon::Error);
    // Without the fixture's resistor values the Ic ranges would be calibrated against
    // the window's texts: a run stops here.
    TRX_FailCalSequenceWait();
    return;
  }
  const std::array<std::string, 5> lines = TRX_PrepFileLines(text);
  const TrxCalControls& c = TRX_CalWindowControls();
  for (size_t k = 0; k < lines.size(); ++k) plat::SetGadgetText(c.valueField[kPrepValues[k]], lines[k]);
  // Releases the hold of the "Test prep" step; without it the run would stop at the hold limit.
  TRX_ClearCalSequenceWait();
}

void HideGroups(unsigned groups) {
  const TrxCalControls& c = TRX_CalWindowControls();
  for (int row = 0; row < kTrxManualRows; ++row) {
    // Each row carries its procedure step: step 1 belongs to the voltage group, any other to the
    // current group, so a run hides only the ticks of the groups in its range.
    const unsigned group = kTrxManualCalPoints[row].step == 1 ? kAutoVb : kAutoIb;
    if ((groups & group) == 0) continue;
    Hide(c.outputTick[row]);
    Hide(c.calTick[row]);
  }
  for (int k = 0; k < 2 && (groups & kAutoVc) != 0; ++k) {
    Hide(c.vcOutputTick[k]);
    Hide(c.vcCalTick[k]);
  }
  for (int p = 0; p < kTrxIcPoints && (groups & kAutoIc) != 0; ++p) {
    Hide(c.icTick[p]);
    Hide(c.icClock[p]);
  }
  if ((groups & kAutoStore) != 0) {
    for (int64_t tick : {kTrxCalCreateTick, kTrxCalEraseTick, kTrxCalUploadTick}) Hide(tick);
  }
}

void ShowGoUp() {
  plat::SetGadgetText(gPanel.go, ALL_Translate("Go!"));
  plat::SetGadgetState(gPanel.go, 0);
}

void Go() {
  TRX_ClearCalSequenceWait();
  // During a run the same button stops it; step 0 tells TRX_StopAutoCal to log the stop without an
  // error report.
  if (TRX_CalStep != 0) {
    TRX_StopAutoCal(0, "stopped by the operator");
    return;
  }
  if (DmmConnection == 0 || FixtureConnection == 0) {
    const char* message = DmmConnection == 0 && FixtureConnection == 0 ? "Connect DMM & Fixture first!"
                          : DmmConnection == 0                         ? "Connect DMM first!"
                                                                       : "Connect Fixture first!";
    plat::SetGadgetText(gPanel.dmmStatus, ALL_Translate(message));
    plat::SetGadgetState(gPanel.go, 0);
    return;
  }
  int64_t chosen = plat::GetGadgetState(gPanel.autoRange);
  // No selection falls back to entry 0, the full range 1 to 93.
  if (chosen < 0 || chosen >= kTrxAutoRangeCount) chosen = 0;
  const TrxAutoRange& range = kTrxAutoRanges[chosen];
  plat::SetGadgetText(gPanel.go, ALL_Translate("Stop!"));
  plat::SetGadgetState(gPanel.go, 1);
  TRX_StartCalSequence(range.last);
  // A nonzero TRX_CalStep is what lets the sequencer dispatch, so it is set after
  // TRX_StartCalSequence has taken the range's end.
  TRX_CalStep = range.first;
  // Forces the step field to be rewritten, even when the new run starts at the number shown last.
  gShownStep = -1;
  HideGroups(range.groups);
  ALL_WriteLog(std::string("Autocalibration: ") + range.caption + " started");
}

// ---- building

int64_t Combo(int64_t window, int x, int top, int w, const char* const* items, int count, int64_t chosen) {
  const int64_t g = plat::ComboBoxGadget(window, plat::kNewNumber, x, top + 10, w, 20);
  for (int k = 0; k < count; ++k) plat::AddGadgetItem(g, items[k]);
  plat::SetGadgetState(g, chosen);
  return g;
}

}  // namespace

const TrxFactoryControls& TRX_FactoryControls() { return gPanel; }

int64_t TRX_BuildFactoryPanel(int64_t window, int top) {
  TrxFactoryControls& f = gPanel;
  // Drops the numbers of an earlier window, so that its controls cannot be mistaken for new ones.
  f = TrxFactoryControls{};
  gShownStep = -1;
  TRX_CalText(kRight, top, 40, "DMM>");
  f.dmmAddress = TRX_CalField(kRight + 40, top, 100, dmmIPAddress, false);
  f.dmmConnect = TRX_CalButton(kRight + 145, top, 70, "Connect");
  f.dmmRange = Combo(window, kRight + 220, top, 70, kTrxDmmRangeTexts, kTrxDmmRanges, kDefaultDmmRange);
  f.measure = TRX_CalButton(kRight + 295, top, 70, ALL_Translate("Measure"));
  f.dmmStatus = TRX_CalField(kRight + 370, top, 150, "-", true);
  f.countdown = TRX_CalField(kRight + 525, top, 75, "-", true);

  top += kTrxCalRowPitch;
  TRX_CalText(kRight, top, 50, "Fixture>");
  f.fixtureAddress = TRX_CalField(kRight + 50, top, 90, fixtureIPAddress, false);
  f.fixtureConnect = TRX_CalButton(kRight + 145, top, 70, "Connect");
  const char* fixtureItems[kTrxFixtureCount];
  for (int k = 0; k < kTrxFixtureCount; ++k) fixtureItems[k] = kTrxFixtureItems[k].caption;
  f.fixtureList = Combo(window, kRight + 220, top, 90, fixtureItems, kTrxFixtureCount, -1);
  f.prep = TRX_CalButton(kRight + 315, top, 45, "Prep");
  const char* ranges[kTrxAutoRangeCount];
  for (int k = 0; k < kTrxAutoRangeCount; ++k) ranges[k] = kTrxAutoRanges[k].caption;
  f.autoRange = Combo(window, kRight + 365, top, 95, ranges, kTrxAutoRangeCount, 0);
  f.go = plat::ToggleButtonGadget(window, plat::kNewNumber, kRight + 465, top + 10, 60, 20, "Go!");
  f.stepField = TRX_CalField(kRight + 530, top, 70, "-", true);
  return 0;
}

int64_t TRX_HandleFactoryPanel(int64_t gadget) {
  if (gadget == 0) return 0;
  const TrxFactoryControls& f = gPanel;
  if (gadget == f.prep) Prep();
  if (gadget == f.go) Go();
  if (gadget == f.dmmConnect && DmmConnection == 0) {
    Connect(f.dmmConnect, f.dmmAddress, dmmIPAddress, OpenDmm, "Can't connect with DMM over TCP");
  }
  if (gadget == f.fixtureConnect && FixtureConnection == 0) {
    Connect(f.fixtureConnect, f.fixtureAddress, fixtureIPAddress, OpenFixture, "Can't connect with FIXTURE over TCP");
  }
  // A click on Measure or on the fixture list is first turned into the code the sequencer would
  // send, then handled with it: kTrxDmmRangeAction + 2 leads to Measure(2), the "10V" range.
  int64_t action = gadget;
  if (gadget == f.measure) {
    const int64_t chosen = plat::GetGadgetState(f.dmmRange);
    action = kTrxDmmRangeAction + (chosen >= 0 && chosen < kTrxDmmRanges ? chosen : kDefaultDmmRange);
  }
  if (action >= kTrxDmmRangeAction && action < kTrxDmmRangeAction + kTrxDmmRanges) {
    Measure(static_cast<int>(action - kTrxDmmRangeAction));
  }
  if (gadget == f.fixtureList) {
    const int64_t chosen = plat::GetGadgetState(f.fixtureList);
    if (chosen >= 0 && chosen < kTrxFixtureCount) action = kTrxFixtureAction + chosen;
  }
  if (action >= kTrxFixtureAction && action < kTrxFixtureAction + kTrxFixtureCount) {
    SetFixture(static_cast<int>(action - kTrxFixtureAction));
  }
  return 0;
}

void TRX_ShowCalSequence(int64_t now, bool refresh) {
  // While the step's time runs, the remaining seconds are shown: 1500 ms left reads 1.50. After
  // that a held step shows Vc and the whole seconds since its start.
  if (refresh && TRX_CalStep != 0 && TRX_CalSequenceTime - now > 0) {
    plat::SetGadgetText(gPanel.countdown,
                        ALL_FormatFixedReal(static_cast<double>(TRX_CalSequenceTime - now) / 1000.0, 2));
  } else if (refresh && TRX_CalStepBusy == 1 && TRX_CalStep != 0) {
    const int64_t seconds = TRX_CalStepStartTime == 0 ? 0 : (now - TRX_CalStepStartTime) / 1000;
    plat::SetGadgetText(gPanel.countdown, "Vc=" + ALL_FormatFixedReal(TRX_CalCollectorVoltage, 1) + " (" +
                                              std::to_string(seconds) + "s)");
  }
  // Independent of refresh, so a step change shows at once; at step 0 the last number stays.
  if (TRX_CalStep != 0 && TRX_CalStep != gShownStep) {
    gShownStep = TRX_CalStep;
    plat::SetGadgetText(gPanel.stepField, std::to_string(TRX_CalStep));
  }
}

void TRX_ShowCalSequenceEnded() {
  ShowGoUp();
  ALL_WriteLog("Autocalibration: range ended");
}

void TRX_StopAutoCal(int64_t step, std::string_view why) {
  // The run state is cleared before anything else, so that the sequencer has no step left to
  // dispatch and no failure to report again.
  TRX_CalStep = 0;
  TRX_CalStepBusy = 0;
  TRX_CalStepStartTime = 0;
  TRX_CalStepFailed = 0;
  TRX_EndIcPoints(TRX_CalWindowControls(), "the autocalibration stopped");
  // Both requests must be set before TRX_SendCalibrationCommand, which carries them to the
  // instrument and consumes them.
  TRX_RunStopRequest = "Stop";
  TRX_HvOnOff = "Off";
  TRX_SendCalibrationCommand();
  // The relays are switched only after the command that asks for the high voltage to go off.
  const bool fixtureOff = FixtureConnection != 0 && ALL_SendFixtureSetting(kTrxFixtureItems[kFixtureAllOff].relays);
  if (fixtureOff) plat::SetGadgetState(gPanel.fixtureList, kFixtureAllOff);
  ShowGoUp();
  // The bounds are checked before the caption is read from the table; a number outside them gives
  // "a step".
  const std::string where =
      step > 0 && step < kTrxAutoCalRecords
          ? "step " + std::to_string(step) + " (\"" + TRX_AutoCalSteps[step].caption + "\")"
          : std::string("a step");
  ALL_WriteLog("Autocalibration: stopped" + (step > 0 ? " at " + where : std::string()) + ": " + std::string(why));
  if (step <= 0) return;
  ALL_Report("Error", "Autocalibration",
             "The autocalibration stopped at " + where + ": " + std::string(why) +
                 ". The high voltage is off" +
                 (fixtureOff ? " and the fixture is switched off." : "; no fixture is connected to switch off."));
}

// Gives exactly five texts; lines the file lacks stay empty and lines after the fifth are ignored.
// "10\r\n20" yields "10", "20" and three empty texts: one trailing carriage return per line is
// cut, and the last line needs no newline.
std::array<std::string, 5> TRX_PrepFileLines(std::string_view text) {
  std::array<std::string, 5> lines;
  size_t at = 0;
  for (std::string& line : lines) {
    if (at >= text.size()) break;
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(at, end - at);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    line = std::string(piece);
    at = end + 1;
  }
  return lines;
}
