// The curve tracer's calibration window: frame, event loop, readouts, DAC adjustment,
// the initial values and the closing.
#include "tracer/calibration/trx_cal_window.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/dialog_wait.h"
#include "core/images.h"
#include "core/log.h"
#include "links/links_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/ui_controls.h"
#include "platform/ui_extras.h"
#include "tracer/calibration/trx_cal_autocal.h"
#include "tracer/calibration/trx_cal_factory.h"
#include "tracer/calibration/trx_cal_command.h"
#include "tracer/calibration/trx_cal_file.h"
#include "tracer/calibration/trx_cal_sequence.h"
#include "tracer/calibration/trx_cal_steps.h"
#include "tracer/calibration/trx_cal_store.h"
#include "tracer/trx_state.h"

namespace {

constexpr int64_t kMainWindow = 26;
constexpr int kWidth = 1280, kHeight = 845;
constexpr int kLeft = 10, kRight = 650;
constexpr int kStep1Top = 100;
constexpr int kStoreTop = 450;
constexpr int64_t kAdjustHeadingColour = 100 << 16 | 200 << 8 | 255;   // red 255, green 200, blue 100
constexpr int kFactoryTop = 635;
constexpr int kReadoutTop = kFactoryTop + kTrxCalRowPitch;
constexpr int64_t kReadoutMs = 50;
constexpr int64_t kAverageReadings = 20;
constexpr int64_t kDacMax = 65535;
constexpr int64_t kCloseSettleMs = 250 + 500;
constexpr const char* kAdjustCaptions[6] = {"++Course Adj.", "+Course Adj.", "+Fine Adj.",
                                            "-Fine Adj.",    "-Course Adj.", "--Course Adj."};
constexpr const char* kReadoutCaptions[3] = {"DAC/ADC RAW:", "ADC AVERAGE:", "ADC (Cal'd):"};

TrxCalControls gControls;

// Readout state of the open window.
struct Readouts {
  int64_t next = 0;       // clock of the next refresh, ms
  int64_t sums[4] = {};   // Vc, Vr, Ic, Vb
  int64_t count = 0;
};

std::string Fixed(double value, int decimals, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f%s", decimals, static_cast<double>(static_cast<float>(value)), unit);
  return text;
}

int64_t Divisor(int64_t d) { return d == 0 ? 1 : d; }

// The decoded readings of one status frame, taken together under CommsMutex so that
// the raw sums and the volts and amperes belong to the same frame.
TrxCalPass TakePass() {
  TrxCalPass pass;
  {
    std::lock_guard<std::mutex> hold(CommsMutex);
    TRX_CalCollectorVoltage = TRX_LiveVC;
    TRX_VRSnapshot = TRX_LiveVR;
    TRX_CollectorCurrentSnapshot = TRX_LiveIC;
    TRX_BaseVoltageSnapshot = TRX_LiveVB;
    pass.rawVc = TRX_LiveSumVC / Divisor(TRX_ReadoutDivisorB);
    pass.rawVr = TRX_LiveSumVR / Divisor(TRX_ReadoutDivisorC);
    pass.rawIc = TRX_LiveSumIC / Divisor(TRX_TimingReg11Minus10);
    pass.rawVb = TRX_LiveSumVB / Divisor(TRX_ReadoutDivisorA);
  }
  pass.collectorVoltage = TRX_CalCollectorVoltage;
  pass.now = plat::ElapsedMs();
  return pass;
}

void RefreshReadouts(const TrxCalControls& c, Readouts& r, const TrxCalPass& pass) {
  if (pass.now < r.next) return;
  r.next = pass.now + kReadoutMs;
  const int64_t raws[4] = {pass.rawVc, pass.rawVr, pass.rawIc, pass.rawVb};
  for (int k = 0; k < 4; ++k) r.sums[k] += raws[k];
  if (++r.count >= kAverageReadings) {
    for (int k = 0; k < 4; ++k) {
      plat::SetGadgetText(c.average[k + 1], std::to_string(r.sums[k] / r.count));
      r.sums[k] = 0;
    }
    r.count = 0;
    ++TRX_CalAveragesShown;
  }
  const char* names[4] = {"Vc=", "Vr=", "Ic=", "Vb="};
  for (int k = 0; k < 4; ++k) plat::SetGadgetText(c.raw[k + 1], names[k] + std::to_string(raws[k]));
  // Nothing counts in field 1: it shows four zeros, as the instrument's readout does.
  plat::SetGadgetText(c.calibrated[0], "0 0 0 0");
  plat::SetGadgetText(c.calibrated[1], Fixed(TRX_CalCollectorVoltage, 3, "V"));
  plat::SetGadgetText(c.calibrated[2], Fixed(TRX_VRSnapshot, 3, "V"));
  plat::SetGadgetText(c.calibrated[3], Fixed(TRX_CollectorCurrentSnapshot * 1000.0, 3, "mA"));
  plat::SetGadgetText(c.calibrated[4], Fixed(TRX_BaseVoltageSnapshot, 3, "V"));
}

void AdjustDac(const TrxCalControls& c, int64_t gadget) {
  int64_t code = TRX_CalDacCode1;
  for (int k = 0; k < 6; ++k) {
    if (gadget != 0 && gadget == c.adjust[k]) code += kTrxCalAdjustSteps[k];
  }
  code = code < 0 ? 0 : (code > kDacMax ? kDacMax : code);
  if (code == TRX_CalDacCode1) return;
  TRX_CalDacCode1 = code;
  TRX_CalDacCode2 = code;
  TRX_SendCalibrationCommand();
  plat::SetGadgetText(c.raw[0], std::to_string(code));
}

void ExistingValues(const TrxCalControls& c) {
  std::string bytes;
  if (!plat::ReadFile(CalibrationFileName, bytes)) {
    plat::MessageBox("cannot find file", "cannot find calibration file", plat::MessageIcon::Error);
    return;
  }
  const std::vector<std::string> lines = TRX_SplitCalibrationText(bytes);
  for (int i = 0; i < kTrxCalValueCount; ++i) {
    plat::SetGadgetText(c.valueField[i], static_cast<size_t>(i) < lines.size() ? lines[i] : std::string());
  }
}

void DefaultValues(const TrxCalControls& c) {
  for (int i = 0; i < kTrxCalValueCount; ++i) plat::SetGadgetText(c.valueField[i], kTrxCalValueTable[i].defaults);
}

void BuildTop(TrxCalControls& c, int* n) {
  plat::TextGadget(kTrxCalWindow, plat::kNewNumber, kLeft, 13, 600, 45,
                   "To calibrate TRX803 follow instructions below in numeric sequence. Use DAC ADJUSTMENT CONTROLS "
                   "(bottom-right) to get correct or near readings on DMM (voltmeter/ammeter). Enter actual DMM "
                   "readings.");
  TRX_CalHeading(kLeft, 50, 600, "Initial Calibration Values", kTrxCalYellow);
  TRX_CalText(kLeft, 75, 300, TRX_CalInstruction(n, ". Choose which values to kickstart the calibration? ->"));
  c.existingValues = TRX_CalButton(310, 75, 150, "Existing Values");
  c.defaultValues = TRX_CalButton(460, 75, 150, "Default Values");
}

void BuildAdjustAndReadouts(TrxCalControls& c) {
  TRX_CalHeading(kRight, 575, 600, "DAC ADJUSTMENT CONTROLS", kAdjustHeadingColour);
  for (int k = 0; k < 6; ++k) c.adjust[k] = TRX_CalButton(kRight + 100 * k, 600, 100, kAdjustCaptions[k]);
  TRX_CalHeading(kRight, kFactoryTop, 600, "Debug/Development/Factory Only Autocal - Internal Use Only",
                 kAdjustHeadingColour);
  TRX_BuildFactoryPanel(kTrxCalWindow, kReadoutTop + 3 * kTrxCalRowPitch);
  int64_t* rows[3] = {c.raw, c.average, c.calibrated};
  for (int row = 0; row < 3; ++row) {
    const int top = kReadoutTop + row * kTrxCalRowPitch;
    TRX_CalText(kRight, top, 100, kReadoutCaptions[row]);
    for (int f = 0; f < 5; ++f) rows[row][f] = TRX_CalField(kRight + 100 + 100 * f, top, 95, "--", true);
  }
}

// The start state: nothing sent, the requests of a calibration block, no hold.
void SetStartState() {
  TRX_RunStopRequest = "Idle";
  TRX_StartStopRequest = "Start";
  TRX_HvOnOff = "On";
  TRX_CalPulseLength = 300;
  TRX_ClearCalSequenceWait();
}

// The last block: the run stopped, the high voltage off, the base drive pulsed at
// range 0 and the clamp on idle.
void SendClosingBlock() {
  TRX_RunStopRequest = "Stop";
  TRX_HvOnOff = "Off";
  outputMode = "V";
  TRX_CalClampMode = "ClampOnIdle";
  TRX_CalBaseDriveMode = "Pulsed";
  TRX_BaseCurrentRange = 0;
  TRX_CalPulseLength = 300;
  TRX_CalRate = 50.0;
  TRX_CalPeriodCount = 100;
  TRX_CalPeriodCountB = 1;
  TRX_SendCalibrationCommand();
}

void BackToMainWindow() {
  plat::CloseWindow(kTrxCalWindow);
  plat::ActivateWindow(kMainWindow);
  MouseDownFlag = 0;
  MouseDownPreviousFlag = 0;
}

// A close request while an upload runs: true when the user still wants to close.
bool ConfirmCloseDuringUpload() {
  if (!TRX_CalUploadRunning()) return true;
  const std::string text = "The upload of the calibration has reached byte " +
                           std::to_string(TRX_CalUploadOffset()) +
                           " of 1024. Closing now leaves the instrument holding a partial calibration.\r\n"
                           "Close the window anyway?";
  return plat::MessageBox("Upload running", text, plat::MessageIcon::Warning, plat::MessageButtons::YesNo) ==
         plat::kAnswerYes;
}

// The link went down: a running point or upload is over; the closing block is sent
// (nothing reaches the instrument now, but the image stays safe for the next link).
void LinkLost(const TrxCalControls& c) {
  // A run stops at the step it dispatched last.
  if (TRX_CalStep != 0) TRX_StopAutoCal(TRX_CalStep > 1 ? TRX_CalStep - 1 : 1, "the link to the instrument was lost");
  const int64_t ended = TRX_EndIcPoints(c, "the link to the instrument was lost");
  SendClosingBlock();
  if (ended > 0) {
    ALL_Report("Error", "Calibration",
               "The link to the instrument was lost during a collector-current point; the point was ended "
               "unmeasured and the high voltage request is off.");
  }
}

}  // namespace

int64_t TRX_CalText(int x, int rowTop, int w, const std::string& text, unsigned flags) {
  return plat::TextGadget(kTrxCalWindow, plat::kNewNumber, x, rowTop + 13, w, 20, text, flags);
}

int64_t TRX_CalHeading(int x, int rowTop, int w, const std::string& text, int64_t colour) {
  const int64_t g = TRX_CalText(x, rowTop, w, text, plat::kTextCenter);
  plat::SetGadgetColour(g, plat::kColourBack, colour);
  return g;
}

int64_t TRX_CalButton(int x, int rowTop, int w, const std::string& text, int64_t number) {
  return plat::ButtonGadget(kTrxCalWindow, number < 0 ? plat::kNewNumber : number, x, rowTop + 10, w, 20, text);
}

int64_t TRX_CalField(int x, int rowTop, int w, const std::string& text, bool readOnly) {
  const unsigned flags = plat::kStringRight | (readOnly ? plat::kStringReadOnly : 0u);
  return plat::StringGadget(kTrxCalWindow, plat::kNewNumber, x, rowTop + 10, w, 20, text, flags);
}

int64_t TRX_CalTick(int x, int rowTop, int64_t number) {
  const int64_t g = plat::ImageGadget(kTrxCalWindow, number < 0 ? plat::kNewNumber : number, x, rowTop + 5, 23, 23,
                                      kTickGreenImage);
  plat::HideGadget(g, true);
  return g;
}

int64_t TRX_CalClock(int x, int rowTop) {
  const int64_t g = plat::ImageGadget(kTrxCalWindow, plat::kNewNumber, x, rowTop + 10, 19, 19, kClockBlackImage);
  plat::HideGadget(g, true);
  return g;
}

std::string TRX_CalInstruction(int* instruction, const std::string& text) {
  return std::to_string((*instruction)++) + text;
}

const TrxCalControls& TRX_CalWindowControls() { return gControls; }

int64_t TRX_CalibrationWindow() {
  const unsigned flags = plat::kWinTitleBar | plat::kWinCloseBox | plat::kWinModal;
  if (plat::OpenWindow(kTrxCalWindow, 0, 0, kWidth, kHeight, "Calibrate TRX ADC/DAC", flags) == 0) {
    ALL_Report("Error", "", "ADC CALIBRATE window won't start");
    return 0;
  }
  TrxCalControls& c = gControls;
  c = TrxCalControls{};
  int instruction = 1;
  BuildTop(c, &instruction);
  TRX_BuildCalSteps(c, kStep1Top, &instruction);
  TRX_BuildCalStore(c, kStoreTop, &instruction);
  BuildAdjustAndReadouts(c);
  SetStartState();
  TRX_FillAutoCalSteps(c, TRX_FactoryControls());

  if (status_USB != 1) {
    ALL_Report("Info", "No USB detected", "Please connect to device and retry");
    BackToMainWindow();
    return 0;
  }

  Readouts readouts;
  bool linked = true;
  for (bool close = false; !close;) {
    // The readouts' beat, the sequencer's and the points' times, and an upload's
    // words (each pass sends one and waits its own time) are timed; frames that bring
    // something new, a lost link and the user's clicks end the wait themselves.
    const int64_t before = plat::ElapsedMs();
    const int64_t due = std::min({readouts.next, TRX_CalSequenceDue(before), TRX_IcPointsDue(),
                                  TRX_CalUploadRunning() ? before : kNothingDue});
    const int64_t event = plat::WaitEvent(ALL_DialogWaitMs(before, due));
    int64_t gadget = event == plat::kEventGadget ? plat::EventGadget() : 0;
    bool closeRequest = false;
    if (event == plat::kEventClose) {
      const int64_t from = plat::EventWindow();
      closeRequest = ConfirmCloseDuringUpload();
      // The close box of another window (the program's quit) ends this window first and
      // is then acted on by its own loop.
      if (closeRequest && from != kTrxCalWindow) plat::PostEvent(plat::kEventClose, from);
    }

    const int64_t now = plat::ElapsedMs();
    TRX_ShowCalSequence(now, now >= readouts.next);
    if (const int64_t action = TRX_RunCalSequenceStep(); action != 0) {
      gadget = action;   // a click in the same pass is lost
      if (TRX_CalStep == 0) TRX_ShowCalSequenceEnded();
    }
    TRX_HandleFactoryPanel(gadget);
    if (gadget != 0 && gadget == c.existingValues) ExistingValues(c);
    if (gadget != 0 && gadget == c.defaultValues) DefaultValues(c);
    TRX_HandleCalStep(c, gadget);
    AdjustDac(c, gadget);
    TRX_HandleCalStore(c, gadget);
    TRX_CalUploadStep(c);

    const TrxCalPass pass = TakePass();
    RefreshReadouts(c, readouts, pass);
    TRX_CheckIcPoints(c, pass);

    if (linked && status_USB != 1) LinkLost(c);
    linked = status_USB == 1;
    close = closeRequest;
  }

  // A run does not outlive its window: it stops here, the fixture switched off.
  if (TRX_CalStep != 0) TRX_StopAutoCal(0, "the calibration window was closed");
  TRX_EndIcPoints(c, "the calibration window was closed");
  TRX_AbandonCalUpload(c);
  SendClosingBlock();
  plat::SleepMs(kCloseSettleMs);
  BackToMainWindow();
  return 0;
}
