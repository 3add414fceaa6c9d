// The picoammeter calibration window: layout, opening, the loop with its readouts and
// upload pacing, and the closing.
#include "picoammeter/calibration/pkm_cal_window.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "common/number_text.h"
#include "core/core_state.h"
#include "core/dialog_wait.h"
#include "core/images.h"
#include "core/log.h"
#include "core/settings.h"
#include "links/links_state.h"
#include "links/service_thread.h"
#include "picoammeter/calibration/pkm_cal_actions.h"
#include "picoammeter/calibration/pkm_cal_autoadjust.h"
#include "picoammeter/calibration/pkm_cal_ids.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/calibration/pkm_cal_text.h"
#include "picoammeter/calibration/pkm_cal_upload.h"
#include "picoammeter/pkm_state.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "platform/ui_controls.h"
#include "platform/ui_extras.h"

namespace {

// Builds the calibration dialog and runs its event loop, which also paces the upload of the
// calibration image and the source auto-adjustment. The Build functions place the controls on a
// grid of columns and rows. Each pass of the loop waits for an event or the next due time, hands
// the control to PKM_HandleCalibrationWindowEvent, refreshes the readouts after a new packet and
// checks the link before it steps the timed work. State is shared with the service thread through
// globals, so the closing order matters: timed work ends first, then calibration mode, then the
// service.
constexpr int kColumn = 72, kRow = 24, kLeft = 10;
constexpr int kChannelColumns = 12;
// One height serves both models, because a second channel adds columns and no rows. The last row,
// 34, ends at 24 * 34 + 10 + 20 = 846.
constexpr int kHeight = 960;
constexpr int64_t kCloseSettleMs = 500;
// 0x00BBGGRR
constexpr int64_t kYellow = 0x00FFFF;
constexpr int64_t kRed = 0x0000FF;
constexpr int64_t kGreen = 0x00FF00;
// Decimal components in the same byte order: blue 112, green 124 and red 115 give 0x707C73.
constexpr int64_t kGrey = 112 << 16 | 124 << 8 | 115;
constexpr double kStableRate = 0.05;           // percent per packet
constexpr double kStableCodeLimit = 8380000;   // averaged code

constexpr const char* kMeterRanges[] = {"1000V", "100V", "10V", "1V", "100mV", "3A", "1A",
                                        "100mA", "10mA", "1mA", "100uA", "10uA", "1uA"};
constexpr int64_t kMeterRangeChosen = 2;   // "10V"
constexpr const char* kFixtureItems[] = {
    "Range1-20K",       "Range2-1M",        "Range3-1G",        "Range4-5G",        "Measure-20K",
    "Measure-1M",       "Measure-1G",       "Measure-5G",       "Range1: +20V/20K", "Range1: -20V/20K",
    "Range2: +2V/20K",  "Range2: -2V/20K",  "Range3: +20V/1M",  "Range3: -20V/1M",  "Range4: +2V/1M",
    "Range4: -2V/1M",   "Range5: +0.2V/1M", "Range5: -0.2V/1M", "Range6: +20V/1G",  "Range6: -20V/1G",
    "Range7: +2V/1G",   "Range7: -2V/1G",   "Range8: +0.2V/1G", "Range8: -0.2V/1G", "All OFF"};

PkmCalWindowControls gControls;

// --- layout: columns 72 pixels wide from x = 10, rows 24 pixels apart; buttons and
// fields sit 10 pixels below their row's top, texts 13, ticks 5.

int X(int column) { return kLeft + kColumn * column; }
int Y(int row) { return kRow * row; }
// The 2 pixels taken off leave a gap between neighbours: a span of 1 is 70 wide and a span of 2 is
// 142, while the columns stay 72 apart.
int Width(int span) { return kColumn * span - 2; }

// Callers pass 0 for a control that needs no fixed number; it then gets a new one from the
// platform layer.
int64_t Number(int64_t fixed) { return fixed > 0 ? fixed : plat::kNewNumber; }

int64_t Text(int column, int row, int span, const std::string& text, unsigned flags = 0) {
  return plat::TextGadget(kPkmCalWindow, plat::kNewNumber, X(column), Y(row) + 13, Width(span), 16, text, flags);
}

int64_t Button(int64_t number, int column, int row, int span, const std::string& text) {
  return plat::ButtonGadget(kPkmCalWindow, Number(number), X(column), Y(row) + 10, Width(span), 20, text);
}

int64_t Field(int64_t number, int column, int row, int span, const std::string& text, bool readOnly = false) {
  const unsigned flags = readOnly ? unsigned{plat::kStringReadOnly} : 0u;
  return plat::StringGadget(kPkmCalWindow, Number(number), X(column), Y(row) + 10, Width(span), 20, text, flags);
}

int64_t Tick(int64_t number, int column, int row) {
  return plat::ImageGadget(kPkmCalWindow, Number(number), X(column), Y(row) + 5, 24, 24, kTickGreenImage);
}

void Heading(int row, int width, const std::string& text, int64_t colour) {
  const int64_t g =
      plat::TextGadget(kPkmCalWindow, plat::kNewNumber, kLeft, Y(row) + 13, width, 16, text, plat::kTextCenter);
  plat::SetGadgetColour(g, plat::kColourBack, colour);
}

// The next numbered label: its number, then the text.
int64_t Instruction(int column, int row, int span, const std::string& text, unsigned flags = plat::kTextRight) {
  // The number comes from how many labels exist already, so the order of the calls is the order of
  // the instructions. Inserting or moving a call renumbers all later labels. The text brings its
  // own full stop: the first label becomes "1" + ". Connect ...".
  const std::string label = std::to_string(gControls.instructions.size() + 1) + text;
  const int64_t g = Text(column, row, span, label, flags);
  gControls.instructions.push_back(g);
  return g;
}

// A model text other than "PKM620" gives the one-channel layout. The content is then 72 * 12 = 864
// pixels wide, against 1728 for two channels.
int Channels() { return activeInstrument == "PKM620" ? 2 : 1; }
int ContentWidth() { return kColumn * kChannelColumns * Channels(); }

// --- the sections

void BuildSource(int channels) {
  Heading(0, ContentWidth(),
          "Source DAC - calibrate/adjust - follow instructions below in numeric sequence. Read instruction manual for "
          "further infomation on calibration.",
          kYellow);
  Instruction(0, 1, 12,
              ". Connect 'Source' BNC to DMM (- to BNC shield, + to BNC centre pin). *Zout is 2.7Kohms, DMM with 10MR "
              "Zin will read 39.989V when source is 40.000V",
              0);
  Instruction(0, 2, 2, ". Load Cal. File->");
  Button(kPkmCalLoadButton, 2, 2, 2, "LOAD Cal.");
  Instruction(0, 3, 2, ". Adjust DAC Values ->");
  constexpr const char* kAdjust[6] = {"+++ Adj.", "++ Adj.", "+Fine Adj.", "-Fine Adj.", "-- Adj.", "--- Adj."};
  // The six buttons take consecutive numbers from kPkmCalFirstAdjust, from "+++ Adj." at offset 0
  // to "--- Adj." at offset 5, so the captions and the numbers must keep the same order.
  for (int i = 0; i < 6; ++i) Button(kPkmCalFirstAdjust + i, 2 + i, 3, 1, kAdjust[i]);
  for (int c = 0; c < channels; ++c) {
    // Each channel owns a block of 12 columns: channel 2 starts at column 12, which is x = 10 + 72
    // * 12 = 874.
    const int at = kChannelColumns * c;
    const std::string n = std::to_string(c + 1);
    const char* volts[2][2] = {{"40.000", "-40.000"}, {"0.000", "0.000"}};
    // Sign 0 is the positive setting on row 4 and sign 1 the negative one on row 5; the same index
    // picks the control numbers, the button caption and the initial voltage.
    for (int sign = 0; sign < 2; ++sign) {
      const PkmCalDacRow& row = kPkmCalDacRows[c][sign];
      const int r = 4 + sign;
      Instruction(at, r, 1, ". DAC#" + n + " ->");
      Field(row.code, at + 1, r, 1, "00000");
      plat::EnableFocusEvents(row.code, true);
      Button(row.set, at + 2, r, 1, "Set #" + n + (sign == 0 ? " +40V" : " -40V"));
      Button(row.read, at + 3, r, 1, "Read DMM");
      Field(row.volts, at + 4, r, 1, volts[c][sign]);
    }
    const int64_t adjust = plat::ButtonGadget(kPkmCalWindow, kPkmCalAutoAdjustButton[c], X(at + 5), Y(4) + 10,
                                              Width(2), 40, "AutoAdjust");
    plat::DisableGadget(adjust, true);
    plat::HideGadget(Tick(kPkmCalAutoAdjustTick[c], at + 7, 4), true);
  }
}

void BuildRanges(int channels) {
  Heading(6, ContentWidth(), "Calibrate ADC ranges", kYellow);
  for (int c = 0; c < channels; ++c) {
    const int at = kChannelColumns * c;
    Text(at + 1, 7, 1, "Set Range", plat::kTextCenter);
    Text(at + 3, 7, 1, "Voltage");
    Text(at + 4, 7, 1, "Resistance");
    Text(at + 5, 7, 1, "Units");
    Text(at + 6, 7, 1, "Calculate", plat::kTextCenter);
    Text(at + 7, 7, 1, "Current");
    Text(at + 8, 7, 1, "Units");
    Text(at + 9, 7, 1, "Calibrate", plat::kTextCenter);
    Text(at + 10, 7, 1, "ADC Value", plat::kTextCenter);
  }
  for (int c = 0; c < channels; ++c) {
    const int at = kChannelColumns * c;
    for (int k = 1; k <= 8; ++k) {
      const PkmCalRangeFacts& f = kPkmCalRangeFacts[k - 1];
      for (int sign = 0; sign < 2; ++sign) {
        // Range numbers k run from 1 to 8, while c and sign count from 0; only the facts table
        // needs k - 1.
        const PkmCalRangeRow row = PKM_CalRangeRow(k, c, sign);
        // Two rows per range: range 1 positive lands on row 8 and range 8 negative on row 8 + 14 +
        // 1 = 23, directly above the readouts' heading on row 24. A ninth range would run into
        // that heading.
        const int r = 8 + 2 * (k - 1) + sign;
        // A one-pixel text control with a grey background serves as a separator above ranges 3 and
        // 6. It is drawn once per channel, with the positive row.
        if (sign == 0 && (k == 3 || k == 6)) {
          const int64_t rule = plat::TextGadget(kPkmCalWindow, plat::kNewNumber, X(at), Y(r) + 7,
                                                kColumn * kChannelColumns, 1, "");
          plat::SetGadgetColour(rule, plat::kColourBack, kGrey);
        }
        const std::string caption = sign == 0 ? f.plusCaption : f.minusCaption;
        // With one channel the source section has used numbers 1 to 5, so the first range label
        // reads "6. R#1 ->". With two channels it starts at 8.
        Instruction(at, r, 1, ". R#" + std::to_string(k) + " ->");
        Button(row.set, at + 1, r, 1, caption);
        Button(row.read, at + 2, r, 1, "Read DMM");
        Field(row.volts, at + 3, r, 1, sign == 0 ? f.plusVolts : f.minusVolts);
        Field(row.ohms, at + 4, r, 1, f.ohms);
        Text(at + 5, r, 1, f.ohmsUnit);
        Button(row.divide, at + 6, r, 1, "I=V/R");
        Field(row.amps, at + 7, r, 1, "");
        Text(at + 8, r, 1, f.ampsUnit);
        // Keeps the caption up to its first space. A caption without a space is used whole,
        // because substr accepts npos as its length.
        Button(row.calibrate, at + 9, r, 1, "Cal. " + caption.substr(0, caption.find(' ')));
        Field(row.adc, at + 10, r, 1, "--");
        Tick(row.tick, at + 11, r);
      }
    }
  }
}

void BuildReadouts(int channels) {
  Heading(24, ContentWidth(), "Debugging readouts for DAC/ADC", kYellow);
  for (int c = 0; c < channels; ++c) {
    const int at = kChannelColumns * c;
    const std::string n = std::to_string(c + 1);
    Text(at, 25, 1, "Status #" + n + ": ", plat::kTextRight);
    Field(kPkmCalStatusField[c], at + 1, 25, 3, "--", true);
    Text(at + 5, 25, 1, "ADC#" + n + " (live): ", plat::kTextRight);
    Field(kPkmCalLiveField[c], at + 6, 25, 1, "--", true);
    Text(at + 7, 25, 1, "Stability #" + n + ": ", plat::kTextRight);
    Field(kPkmCalStabilityField[c], at + 7 + 1, 25, 1, "--", true);
    Text(at + 9, 25, 1, "ADC#" + n + " (ave): ", plat::kTextRight);
    Field(kPkmCalAverageField[c], at + 10, 25, 1, "--", true);
  }
}

void BuildStorage() {
  Heading(26, ContentWidth(),
          "Save calibrate/adjust results to device. CAUTION!!! Exercise care when using these functions.", kRed);
  Instruction(0, 27, 2, ". Serial ID-> ");
  Field(kPkmCalSerialField, 2, 27, 2, "1A1A1A");
  Instruction(4, 27, 2, ". Product ID-> ");
  // Only an initial text, taken from the layout's channel count; the field stays editable.
  Field(kPkmCalProductField, 6, 27, 2, Channels() == 2 ? "PKM620" : "PKM600");
  Instruction(0, 28, 2, ". Cal.Cert ID-> ");
  Field(kPkmCalCertField, 2, 28, 2, "");
  Instruction(4, 28, 2, ". Protocol ID-> ");
  Field(kPkmCalProtocolField, 6, 28, 2, "110");
  Instruction(0, 29, 2, ". Create Cal. File-> ");
  Button(kPkmCalCreateButton, 2, 29, 2, "CREATE Cal. File");
  Instruction(4, 29, 2, ". ERASE device Cal.->");
  Button(kPkmCalEraseButton, 6, 29, 2, "ERASE device Cal.");
  Instruction(8, 29, 2, ". STORE Cal.->");
  Button(kPkmCalStoreButton, 10, 29, 2, "STORE Cal.");
  Instruction(0, 30, 10, ". Calibration now completed. Close this window.", 0);
  // The bar's range runs from 0 to kPkmUploadEnd, the same scale as the upload's progress, so
  // PaceUpload can pass the progress on unscaled. It stays hidden until the first step has been
  // taken.
  gControls.progress = plat::ProgressBarGadget(kPkmCalWindow, plat::kNewNumber, X(10), Y(30) + 10, Width(2), 20, 0,
                                               kPkmUploadEnd);
  plat::HideGadget(gControls.progress, true);
  Text(0, 31, 10,
       "Allow several minutes when reconnecting to the device after calibration for background loading of "
       "coefficients.");
}

// The factory panel: the multimeter row works; the fixture row has no function here
// and is shown disabled.
void BuildFactoryPanel() {
  Heading(32, ContentWidth(), "Debug/Development/Factory Only Autocal - Internal Use Only", kYellow);
  Text(0, 33, 1, "DMM IP-> ", plat::kTextRight);
  Field(kPkmCalDmmAddress, 1, 33, 2, dmmIPAddress);
  Button(kPkmCalDmmConnect, 3, 33, 1, "Connect");
  plat::ComboBoxGadget(kPkmCalWindow, kPkmCalDmmRange, X(4), Y(33) + 10, Width(2), 20);
  for (const char* item : kMeterRanges) plat::AddGadgetItem(kPkmCalDmmRange, item);
  plat::SetGadgetState(kPkmCalDmmRange, kMeterRangeChosen);
  Button(kPkmCalDmmMeasure, 6, 33, 1, "Measure");
  Field(kPkmCalDmmReading, 7, 33, 1, "-", true);
  Field(0, 8, 33, 1, "-", true);

  Text(0, 34, 1, "Fixture IP -> ", plat::kTextRight);
  // The initialiser list is evaluated from left to right, so the controls are created in reading
  // order. The position matters below: index 2 is the wide combo box that receives the fixture
  // items, and a control added before it would shift that index.
  const int64_t inert[] = {
      Field(0, 1, 34, 2, fixtureIPAddress),
      Button(0, 3, 34, 1, "Connect"),
      plat::ComboBoxGadget(kPkmCalWindow, plat::kNewNumber, X(4), Y(34) + 10, Width(2), 20),
      Button(0, 6, 34, 1, "Prep"),
      plat::ComboBoxGadget(kPkmCalWindow, plat::kNewNumber, X(7), Y(34) + 10, Width(1), 20),
      Button(0, 8, 34, 1, "Go!"),
      Field(0, 9, 34, 1, "-", true),
  };
  for (const char* item : kFixtureItems) plat::AddGadgetItem(inert[2], item);
  for (const int64_t g : inert) plat::DisableGadget(g, true);
}

// --- the loop's own work

bool Stable(double rate, double average) {
  // Both the drift and the averaged code must lie within their limits: a rate of 0.01 with an
  // average of 8390000 still counts as unstable. The limits themselves pass, and a NaN fails the
  // comparisons and so shows as unstable.
  return rate >= -kStableRate && rate <= kStableRate && average >= -kStableCodeLimit && average <= kStableCodeLimit;
}

void SetIfExists(int64_t gadget, const std::string& text) {
  if (plat::GadgetExists(gadget)) plat::SetGadgetText(gadget, text);
}

void RefreshReadouts() {
  struct Channel {
    int64_t code;
    double average, rate;
  };
  // Each shared value is loaded once per refresh, so the colour and the text of a stability field
  // are derived from the same rate even if the service thread stores a new one meanwhile.
  const Channel channels[2] = {
      {PKM_Ch1AdcCode.load(), PKM_Ch1AveragedAdcCode.load(), PKM_Ch1RateOfChange.load()},
      {PKM_Ch2AdcCode.load(), PKM_Ch2AveragedAdcCode.load(), PKM_Ch2RateOfChange.load()},
  };
  for (int c = 0; c < 2; ++c) {
    const Channel& ch = channels[c];
    const int64_t stability = kPkmCalStabilityField[c];
    // The stability field stands for the whole channel: with the one-channel layout the second
    // channel's controls were not built, and its turn is skipped.
    if (!plat::GadgetExists(stability)) continue;
    plat::SetGadgetColour(stability, plat::kColourBack, Stable(ch.rate, ch.average) ? kGreen : kYellow);
    // The sign is dropped for display only; the colour above was chosen from the signed rate.
    plat::SetGadgetText(stability, ALL_FormatFixedReal(std::fabs(ch.rate), 4) + "%");
    SetIfExists(kPkmCalLiveField[c], PKM_CalIntegerText(ch.code));
    SetIfExists(kPkmCalAverageField[c], ALL_FormatFixedReal(ch.average, 0));
  }
}

void EndUpload() {
  // Clears the pending flag but leaves PKM_CalStoreProgress as it is, so the byte reached can
  // still be reported. The caption goes back to its idle text for a finished, lost or abandoned
  // upload alike.
  PKM_EndCalUpload();
  plat::HideGadget(gControls.progress, true);
  plat::SetGadgetText(kPkmCalStoreButton, "STORE Cal.");
}

void PaceUpload() {
  if (PKM_CalWritePending != 1) return;
  // Must be read before the step, which moves the progress from 0 to 4; afterwards the first step
  // could no longer be told from the others.
  const bool first = PKM_CalStoreProgress == 0;
  // Most passes of the loop come too early for a step and leave here, so the bar and the caption
  // change only when something was sent.
  if (PKM_CalUploadStep(plat::ElapsedMs()) == 0) return;
  if (first) plat::HideGadget(gControls.progress, false);
  plat::SetGadgetState(gControls.progress, PKM_CalStoreProgress);
  plat::SetGadgetText(kPkmCalStoreButton, "Storing " + std::to_string(PKM_CalStoreProgress) + "/500...");
  if (PKM_CalUploadDone()) EndUpload();
}

// A close request while an upload runs: true when the user still wants to close.
bool ConfirmClose() {
  // Without an upload there is nothing to interrupt, and the window closes without a question.
  if (PKM_CalWritePending != 1) return true;
  const std::string text = "The calibration is being stored in the instrument (byte " +
                           std::to_string(PKM_CalStoreProgress) +
                           " of 504). Stopping now leaves the instrument holding a partial calibration.\r\n"
                           "Close the window anyway?";
  return plat::MessageBox("Upload running", text, plat::MessageIcon::Warning, plat::MessageButtons::YesNo) ==
         plat::kAnswerYes;
}

// What no instrument may be left in: calibration mode (raw source codes) and the
// source output switched on.
void LeaveCalibrationMode() {
  // Only the globals change here; the instrument learns of it from settings sent afterwards. The
  // closing path therefore calls this before it stops the service, whose last settings carry both
  // values.
  PKM_CalModeFlag = 0;
  PKM_SourceOutputState = "Off";
}

void EndAutoAdjustments(const char* caption) {
  for (int c = 0; c < 2; ++c) {
    // A reference to the channel's own global, so the assignment below really stops that
    // adjustment instead of changing a copy.
    int64_t& step = c == 0 ? PKM_CalSourceStepCh1 : PKM_CalSourceStepCh2;
    // Zero means that no adjustment runs. Skipping the channel leaves an idle button's caption
    // alone and also avoids touching channel 2's button in the one-channel layout, where it was
    // not built.
    if (step == 0) continue;
    step = 0;
    plat::SetGadgetText(kPkmCalAutoAdjustButton[c], caption);
    // The button is enabled again so that a stopped adjustment can be started anew.
    plat::DisableGadget(kPkmCalAutoAdjustButton[c], false);
  }
}

void LinkLost() {
  std::string text = "The link to the instrument was lost: calibration mode has ended and the source output is "
                     "switched off.";
  // The message is put together while the flags still tell what was running. EndUpload clears the
  // pending flag and EndAutoAdjustments zeroes the steps, so testing after either call would lose
  // that part of the text.
  if (PKM_CalWritePending == 1) {
    text += " The calibration was being stored and stopped at byte " + std::to_string(PKM_CalStoreProgress) +
            " of 504: the instrument holds a partial calibration; ERASE and STORE again once it is connected.";
    EndUpload();
  }
  if (PKM_CalSourceStepCh1 != 0 || PKM_CalSourceStepCh2 != 0) text += " The source auto-adjustment was stopped.";
  EndAutoAdjustments("ERROR");
  LeaveCalibrationMode();
  // Reported last, when the upload, the adjustments and calibration mode have already been ended
  // in the globals.
  ALL_Report("Error", "Calibration", text);
}

void BackToMainWindow() {
  plat::CloseWindow(kPkmCalWindow);
  plat::ActivateWindow(kPkmCalMainWindow);
  MouseDownFlag = 0;
  MouseDownPreviousFlag = 0;
}

void Build() {
  // Starts from an empty label list. Without this a second opening would go on counting from the
  // first: a one-channel window has 29 labels, so its first instruction would read 30.
  gControls = PkmCalWindowControls{};
  const int channels = Channels();
  BuildSource(channels);
  BuildRanges(channels);
  BuildReadouts(channels);
  BuildStorage();
  BuildFactoryPanel();
}

}  // namespace

const PkmCalWindowControls& PKM_CalWindowControls() { return gControls; }

int64_t PKM_CalibrationWindow() {
  const unsigned flags = plat::kWinTitleBar | plat::kWinCloseBox | plat::kWinModal;
  // The left margin is repeated on the right: 864 + 20 = 884 pixels for one channel, 1748 for two.
  const int width = ContentWidth() + 2 * kLeft;
  if (plat::OpenWindow(kPkmCalWindow, 0, 0, width, kHeight, "Calibrate PKM ADC/DAC", flags) == 0) {
    ALL_Report("Error", "Calibration", "ADC CALIBRATE window won't start");
    return 0;
  }
  Build();
  // Checked before any calibration state is touched, so this way out only has to close the window.
  if (status_USB != 1) {
    ALL_Report("Info", "No USB detected", "Please connect to device and retry");
    BackToMainWindow();
    return 0;
  }
  // Only with an instrument on the link: its next settings switch the sources on.
  PKM_SourceOutputState = "On";
  {
    // The service thread steps the download under this same mutex. State 0 makes its next step
    // begin the download again: the file is loaded and the image fetched twice.
    std::lock_guard<std::mutex> hold(CommsMutex);
    PKM_CalDownloadState = 0;
  }
  // An upload or adjustment of an earlier window does not go on in this one.
  PKM_EndCalUpload();
  PKM_ResetSourceAutoAdjust();

  // True to begin with because the check above found the link up. It holds the previous pass's
  // state, which lets the loop notice the moment of a loss.
  bool linked = true;
  for (bool quit = false; !quit;) {
    // New packets and a lost link end the wait themselves (the service thread wakes
    // the loop); the upload's steps and the adjustments' settling are timed.
    const int64_t now = plat::ElapsedMs();
    // The earlier of the two due times limits the wait. Without a link the upload is left out,
    // because PaceUpload would not run and a due time that has passed would stay due on every
    // pass.
    const int64_t due = std::min(linked ? PKM_CalUploadStepDue() : kNothingDue, PKM_SourceAutoAdjustDue(now));
    const int64_t event = plat::WaitEvent(ALL_DialogWaitMs(now, due));
    // Stays 0 for timeouts, for other event types and for controls of other windows; the handler
    // below is called with it on every pass.
    const int64_t gadget =
        (event == plat::kEventGadget && plat::EventWindow() == kPkmCalWindow) ? plat::EventGadget() : 0;
    if (event == plat::kEventClose) {
      const int64_t from = plat::EventWindow();
      // An answer of No keeps the loop running and drops the request, even one from another
      // window, since only a confirmed close is posted on.
      quit = ConfirmClose();
      // Another window's close (the program's quit) ends this window first and is then
      // acted on by its own loop.
      if (quit && from != kPkmCalWindow) plat::PostEvent(plat::kEventClose, from);
    }
    PKM_HandleCalibrationWindowEvent(gadget);
    // Reading and clearing are one atomic operation, so a packet flagged just afterwards is kept
    // for the next pass. Several packets since the last pass lead to a single refresh.
    if (NewPacketFlag.exchange(0) == 1) RefreshReadouts();
    // Compares the previous pass with the present state, so a loss is handled once: for link
    // states 1, 0, 0, 1 LinkLost runs on the second pass only. The update of linked must follow
    // this test, and PaceUpload comes after both so that a lost upload sends no further step.
    if (linked && status_USB != 1) LinkLost();
    linked = status_USB == 1;
    if (linked) PaceUpload();
    // The channels are stepped independently, so both adjustments can run in the same pass. A step
    // of 0 is idle.
    if (PKM_CalSourceStepCh1 > 0) PKM_StepSourceAutoAdjust(1);
    if (PKM_CalSourceStepCh2 > 0) PKM_StepSourceAutoAdjust(2);
  }

  // Still pending only when the user confirmed closing during an upload; a finished or lost one
  // has been ended inside the loop.
  if (PKM_CalWritePending == 1) {
    ALL_WriteLog("Calibration: storing abandoned at byte " + std::to_string(PKM_CalStoreProgress) +
                 "; the instrument holds a partial calibration");
    EndUpload();
  }
  PKM_ResetSourceAutoAdjust();
  LeaveCalibrationMode();
  ALL_StopUsbComService();   // its last settings: calibrated codes, the output off
  plat::SleepMs(kCloseSettleMs);
  BackToMainWindow();
  return 0;
}
