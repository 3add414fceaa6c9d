// The signature analysers' calibration wizard: its window, event loop and actions.
#include "signature/calibration/sgx_cal_window.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/core_state.h"
#include "core/dialog_wait.h"
#include "core/log.h"
#include "core/settings.h"
#include "links/eeprom.h"
#include "links/ftdi_link.h"
#include "links/links_state.h"
#include "links/register_frames.h"
#include "links/serial_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/tcp.h"
#include "platform/ui.h"
#include "platform/ui_controls.h"
#include "platform/ui_extras.h"
#include "signature/calibration/sgx_cal_dmm.h"
#include "signature/calibration/sgx_cal_file.h"
#include "signature/calibration/sgx_cal_state.h"
#include "signature/calibration/sgx_calibration.h"
#include "signature/sgx_comms.h"
#include "signature/sgx_generator.h"
#include "signature/sgx_link.h"
#include "signature/sgx_refresh.h"
#include "signature/sgx_state.h"

namespace {

// Runs a modal window in which the user, or the automatic sequence, sets an output, trims its DAC
// code against a multimeter and captures the result. After reading the stored values and saving
// the registers, SGX_CalibrationWindow loops: wait for an event, let a due sequence step replace
// the clicked gadget, pass that one number to Act, refresh the ADC averages. Buttons and sequence
// share the same numbers and so the same code paths. Working codes live in gWizard and go out
// through RegisterImage; storing takes the text fields, not the working codes. Close puts the
// registers back.
constexpr int64_t kMainWindow = 26;
constexpr int kWidth = 630, kShortHeight = 640, kTallHeight = 840;
constexpr int kRowPitch = 25;
constexpr int kLeft = 10;
constexpr int64_t kPollIntervalMs = 250;
constexpr int64_t kViaFtdi = 0;
constexpr int64_t kSetOutputCount = 32;   // registers 0..31, one write
constexpr int kDmmPort = 5025;
constexpr int64_t kRawDivisor = 80;        // raw point -> ADC average units
constexpr int64_t kPacketPoints = 64;
constexpr int64_t kRangeHigh = 48, kRangeLow = 16;   // register 1: bits 4 and 5, or bit 4
// The same entry as kSgxCalMeasure10V, which is 5649 + 2.
constexpr int64_t kTenVoltRangeItem = 2;             // "10V" in the range list
constexpr const char* kAdjustCaptions[6] = {"++Course Adj.", "+Course Adj.", "+Fine Adj.",
                                            "-Fine Adj.",    "-Course Adj.", "--Course Adj."};

// Registers 6 to 17 of every Set output: amplitude, source, points, divider, frequency,
// signature number.
struct FixedRegister {
  int64_t address, value;
};
constexpr FixedRegister kSetOutputRegisters[] = {{6, 1000}, {8, 100}, {10, 64}, {11, 10},
                                                 {12, 8},   {14, 100}, {16, 0}, {17, 0}};
// Every slot the wizard writes; they get their values back before the link is ended.
constexpr int64_t kWrittenSlots[] = {1, 3, 6, 8, 10, 11, 12, 14, 16, 17, 20, 21, 22};

// One output the wizard calibrates: its steps' rows, buttons, code and capture fields.
struct Output {
  const char* target;         // "+10.00V"
  int64_t set;
  const char* setCaption;
  int64_t calibrate;
  const char* calibrateCaption;
  const char* what;           // in the calibrate step's label
  size_t group;               // of kSgxCalAdjustFirst
  bool mirrored;              // "--Course Adj." at the left
  int64_t SgxCalCodes::*code;
  int64_t range;              // register 1 at Set output
  int sends;                  // one-register writes per adjust press
  bool bias;                  // the DC-bias output (register 20)
  int64_t codeField, adc0Field, adc1Field;   // captured by Calibrate (0: none)
};
constexpr Output kOutputs[] = {
    {"+10.00V", 5361, "Set output: +10V", 5416, "Calibrate +10.00V", "ADC/DAC", 0, false, &SgxCalCodes::plus10,
     kRangeHigh, 1, false, 5407, 5425, 5429},
    {"+1.00V", 5363, "Set output: +1V", 5417, "Calibrate +1.00V", "DAC", 1, false, &SgxCalCodes::plus1, kRangeLow,
     1, false, 5406, 0, 0},
    {"0.00V", 5365, "Set output: 0V", 5418, "Calibrate 0.00V", "DAC", 2, false, &SgxCalCodes::zero, kRangeLow, 2,
     false, 5405, 5424, 5428},
    {"-1.00V", 5364, "Set output: -1V", 5419, "Calibrate -1.00V", "DAC", 3, true, &SgxCalCodes::minus1, kRangeLow,
     2, false, 5404, 0, 0},
    {"-10.00V", 5362, "Set output: -10V", 5420, "Calibrate -10.00V", "ADC/DAC", 4, true, &SgxCalCodes::minus10,
     kRangeHigh, 2, false, 5403, 5426, 5430},
    {"+10.00V", kSgxCalBiasSetPlus10, "Set output: +10V", kSgxCalBiasCalibratePlus10, "Calibrate +10.00V",
     "DCBIAS DAC", 5, false, &SgxCalCodes::biasPlus10, kRangeHigh, 1, true, kSgxCalBiasPlus10Field, 0, 0},
    {"-10.00V", kSgxCalBiasSetMinus10, "Set output: -10V", kSgxCalBiasCalibrateMinus10, "Calibrate -10.00V",
     "DCBIAS DAC", 6, false, &SgxCalCodes::biasMinus10, kRangeHigh, 1, true, kSgxCalBiasMinus10Field, 0, 0},
};
// The bias rows must stay last in kOutputs: BuildWindow and Act leave their loops at the first one
// when the model has no DC bias.
constexpr size_t kMainOutputs = 5;

// The value fields in the file's order (SgxCalValue).
constexpr int64_t kValueFields[kCalValueCount] = {5407, 5406, 5405, 5404, 5403, 5425, 5424,
                                                  5426, 5429, 5428, 5430, 5647, 5648};

// The factory section's value rows: label, its width, and the fields with their x.
struct FieldAt {
  int64_t field;
  int x, w;
};
struct ValueRow {
  const char* label;
  int labelWidth;
  bool bias;
  // Entries not listed in a row are zero-initialised, and BuildWindow skips them.
  FieldAt fields[6];   // field 0: end of the row
};
// Equal x values form the columns of the main outputs: 235 is +10 V, 385 is 0 V and 535 is -10 V
// in the DAC, ADC0 and ADC1 rows alike.
constexpr ValueRow kValueRows[] = {
    {"DAC:", 50, false,
     {{5402, 85, 75}, {5407, 235, 75}, {5406, 310, 75}, {5405, 385, 75}, {5404, 460, 75}, {5403, 535, 75}}},
    {"DCBIAS DAC:", 100, true, {{5647, 160, 50}, {5648, 360, 50}}},
    {"ADC0:", 75, false, {{5423, 85, 75}, {5425, 235, 75}, {5424, 385, 75}, {5426, 535, 75}}},
    {"ADC1:", 75, false, {{5427, 85, 75}, {5429, 235, 75}, {5428, 385, 75}, {5430, 535, 75}}},
};

// The window's working state; lives while it is open.
struct Wizard {
  std::string model;
  bool bias = false;
  // Changed by the adjust buttons, the defaults and the sequence. For the main outputs a change
  // counts for storing once Calibrate has copied it into a field.
  SgxCalCodes codes;
  SgxCalTexts kept;              // the file's values at opening
  int64_t adc0 = 0, adc1 = 0;    // live averages
  bool adcFresh = false;         // a packet came since the last Set output
  SgxSequence seq;
  int64_t saved[kSetOutputCount] = {};   // registers 0..31 at opening
  // The text last put into the status field, so that the gadget is set just when the status
  // changes.
  std::string shownStatus;
};

Wizard gWizard;
SgxCalControls gControls;

int64_t Text(int x, int rowTop, int w, const std::string& text, unsigned flags = 0) {
  return plat::TextGadget(kSgxCalWindow, plat::kNewNumber, x, rowTop + 13, w, 20, text, flags);
}
int64_t Button(int64_t number, int x, int rowTop, int w, const std::string& text) {
  return plat::ButtonGadget(kSgxCalWindow, number, x, rowTop + 10, w, 20, text);
}
int64_t Field(int64_t number, int x, int rowTop, int w, const std::string& text, bool readOnly) {
  return plat::StringGadget(kSgxCalWindow, number, x, rowTop + 10, w, 20, text,
                            readOnly ? plat::kStringReadOnly : 0u);
}

std::string ConnectText(const std::string& model, const char* socket) {
  // The SGX540B's sockets carry the SGX540's names on the BLACK side.
  const std::string black = model == "SGX540B" ? "SGX540" : model;
  if (model == "SGX401A") return "1. Connect SGX401A probe tip to DVM(+) and SGX401A ground lead to DVM(-)";
  return std::string(socket[0] == 'R' ? "1" : "12") + ". Connect " + model + " " + socket + " socket to DVM(+) and " +
         black + " BLACK socket to DVM(-)";
}

// Builds every control of the model's window.
void BuildWindow(Wizard& w, SgxCalControls& c) {
  int top = 0;
  c.firstStep = Text(kLeft, top, 600, ConnectText(w.model, "RED"));
  top += kRowPitch;
  // Step numbers run on by two per output: the five main outputs take 2 to 11, the BLUE connection
  // is 12, the two bias outputs take 13 to 16 and storing is 17. Without DC bias, storing is 12.
  // The texts hold 12 and 17 as fixed numbers, so a new row in kOutputs means changing them too.
  int step = 2;
  for (size_t i = 0; i < std::size(kOutputs); ++i) {
    const Output& o = kOutputs[i];
    if (o.bias && !w.bias) break;
    if (i == kMainOutputs) {
      c.blueStep = Text(kLeft, top, 600, ConnectText(w.model, "BLUE"));
      top += kRowPitch;
      step = 13;
    }
    Text(kLeft, top, 100, std::to_string(step) + ". Press button --->");
    Button(o.set, 110, top, 100, o.setCaption);
    Text(220, top, 300, std::string("Adjust to ") + o.target + " using controls below:");
    top += kRowPitch;
    for (int p = 0; p < 6; ++p) {
      // On a mirrored row the first button gets k = 5, "--Course Adj.". Number and caption both
      // follow k, so Act finds the right step size wherever the button stands.
      const int k = o.mirrored ? 5 - p : p;
      Button(kSgxCalAdjustFirst[o.group] + k, kLeft + 100 * p, top, 100, kAdjustCaptions[k]);
    }
    top += kRowPitch;
    Text(kLeft, top, 400, std::to_string(step + 1) + ". Press button to calibrate the " + o.what + " to " +
                              o.target + " --->");
    Button(o.calibrate, 410, top, 100, o.calibrateCaption);
    top += kRowPitch;
    step += 2;
  }
  c.storeStep = Text(kLeft, top, 600, std::to_string(w.bias ? 17 : 12) + ". Press button below to store calibration values in " +
                            w.model + ". Calibration now completed.");
  top += kRowPitch;
  Button(kSgxCalStore, kLeft, top, 200, "Store Calibration Values");
  top += kRowPitch;

  const int64_t heading = Text(kLeft, top, 600, "Factory/Debug only", plat::kTextCenter);
  plat::SetGadgetColour(heading, plat::kColourBack, SGX_ColourUntested);
  top += kRowPitch;
  Button(kSgxCalLoadDefaults, kLeft, top, 150, "Load Defaults");
  top += kRowPitch;
  for (const ValueRow& row : kValueRows) {
    if (row.bias && !w.bias) continue;
    Text(kLeft, top, row.labelWidth, row.label);
    for (const FieldAt& f : row.fields) {
      if (f.field != 0) Field(f.field, f.x, top, f.w, kSgxNoValue, true);
    }
    top += kRowPitch;
  }
  Text(kLeft, top, 50, "DMM>");
  c.address = Field(plat::kNewNumber, 60, top, 100, dmmIPAddress, false);
  c.connect = Button(plat::kNewNumber, 160, top, 75, "Connect");
  c.range = plat::ComboBoxGadget(kSgxCalWindow, plat::kNewNumber, 235, top + 10, 150, 20);
  // The list must keep the order of kSgxDmmRanges, since the selected index is used directly as an
  // index into that array.
  for (std::string_view r : kSgxDmmRanges) plat::AddGadgetItem(c.range, r);
  plat::SetGadgetState(c.range, kTenVoltRangeItem);
  c.measure = Button(plat::kNewNumber, 385, top, 75, "Measure");
  c.reading = Field(plat::kNewNumber, 460, top, 150, "-", true);
  top += kRowPitch;
  c.go = plat::ToggleButtonGadget(kSgxCalWindow, plat::kNewNumber, 160, top + 10, 75, 20, "Go!");
  c.status = Field(plat::kNewNumber, 235, top, 225, "", true);
  c.countdown = Field(plat::kNewNumber, 460, top, 150, "-", true);
}

void SetGo(const std::string& caption) {
  plat::SetGadgetText(gControls.go, caption);
  // The pressed state follows the caption, so a click that started nothing, as without a meter,
  // leaves the button up.
  plat::SetGadgetState(gControls.go, caption == "Stop!" ? 1 : 0);
}

void Send(int64_t first, int64_t count, int times = 1) {
  for (int i = 0; i < times; ++i) ALL_WriteRegisters(first, count, kViaFtdi);
}

// Fills the register image for one output and sends the 32 registers in one write, so range, code
// and generator settings change together. It uses the working code, which may differ from the
// captured one.
void SetOutput(Wizard& w, const Output& o) {
  RegisterImage[1] = o.range;
  // A bias output also needs the main output at the voltage of the same sign, so register 3 takes
  // the main +10 V or -10 V code and the bias code goes to register 20.
  RegisterImage[3] = o.bias ? (o.code == &SgxCalCodes::biasPlus10 ? w.codes.plus10 : w.codes.minus10)
                            : w.codes.*o.code;
  for (const FixedRegister& r : kSetOutputRegisters) RegisterImage[r.address] = r.value;
  if (o.bias) {
    RegisterImage[20] = w.codes.*o.code;
    // Half the span between the two bias codes. The defaults give (29198 - 3367) / 2 = 12915, the
    // remaining half dropped.
    RegisterImage[21] = (w.codes.biasPlus10 - w.codes.biasMinus10) / 2;   // truncates toward zero
    RegisterImage[22] = 2;
  }
  Send(0, kSetOutputCount);
  w.adcFresh = false;   // the averages of the old output no longer count
  // A bias output has no separate live field: its code appears at once in the field that is
  // stored, here and in Adjust. A main output shows its code in the live DAC field until Calibrate
  // captures it.
  if (o.bias) {
    SGX_SetControlTextSafe(o.codeField, std::to_string(RegisterImage[20]));
  } else {
    SGX_SetControlTextSafe(kSgxCalDacField, std::to_string(RegisterImage[3]));
  }
}

void Adjust(Wizard& w, const Output& o, int64_t stepCodes) {
  // Changes the working code and sends it at once. The range register is not written, so the
  // matching Set output has to come first for the meter to show this output's voltage.
  w.codes.*o.code += stepCodes;
  if (o.bias) {
    RegisterImage[20] = w.codes.*o.code;
    Send(20, 1);
    SGX_SetControlTextSafe(o.codeField, std::to_string(RegisterImage[20]));
    return;
  }
  RegisterImage[3] = w.codes.*o.code;
  Send(3, 1, o.sends);
  SGX_SetControlTextSafe(kSgxCalDacField, std::to_string(RegisterImage[3]));
}

void Calibrate(const Wizard& w, const Output& o) {
  // The +1 V, -1 V and bias outputs capture no ADC values, so they need no new packet and can be
  // calibrated straight after Set output.
  if (o.adc0Field != 0 && !w.adcFresh) {
    // Averages from before the output was set would calibrate the ADCs to another voltage.
    ALL_Report("Info", "SGX Calibration",
               "No reading has arrived from the instrument since the output was set. Wait a moment, then "
               "press the Calibrate button again.");
    return;
  }
  SGX_SetControlTextSafe(o.codeField, std::to_string(w.codes.*o.code));
  if (o.adc0Field != 0) {
    SGX_SetControlTextSafe(o.adc0Field, std::to_string(w.adc0));
    SGX_SetControlTextSafe(o.adc1Field, std::to_string(w.adc1));
  }
}

// "host" or "host:port" (the meter's SCPI port unless one is given).
void SplitAddress(const std::string& text, std::string* host, int* port) {
  *host = text;
  *port = kDmmPort;
  const size_t colon = text.rfind(':');
  // Text with more than one colon is kept whole as the host, with the default port. "meter:5026"
  // splits into host and port.
  if (colon == std::string::npos || text.find(':') != colon) return;   // none, or an IPv6 address
  const std::optional<int64_t> p = plat::ParseInt(text.substr(colon + 1));
  // An unusable port leaves the whole text as the host: "meter:70000" is tried under that name on
  // port 5025.
  if (!p || *p < 1 || *p > 65535) return;
  *host = text.substr(0, colon);
  *port = static_cast<int>(*p);
}

void Connect() {
  // The id stays nonzero after the meter has closed its end, so the peer is asked as well;
  // otherwise pressing Connect could not renew a lost connection.
  if (DmmScpiConnection != 0 && !plat::TcpPeerClosed(DmmScpiConnection)) return;
  plat::SetGadgetText(gControls.connect, "Connecting...");
  std::string host;
  int port = kDmmPort;
  SplitAddress(plat::GetGadgetText(gControls.address), &host, &port);
  if (SGX_ConnectDmm(host, port) == 1) {
    plat::SetGadgetText(gControls.connect, "Connected");
    return;
  }
  plat::SetGadgetText(gControls.connect, "Connect");
  plat::MessageBox("Error", "Can't connect with DMM over TCP", plat::MessageIcon::Error);
}

// A reading shown with at most ten decimals, without trailing zeros or point.
std::string ReadingText(double value) {
  std::string text = plat::FormatFixed(value, 10);
  // Zeros are stripped only behind a decimal point, since a plain "100" would otherwise become
  // "1". "1.5000000000" becomes "1.5", and "10.0000000000" becomes "10." and then "10".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  // A tiny negative reading such as -1e-12 rounds to zero but can keep its sign.
  return text == "-0" ? "0" : text;
}

std::optional<double> LastReading() {
  // The flag has to be tested because DmmScpiReading keeps its old value when a reading fails;
  // without it an earlier output's voltage could be stored for the current one.
  if (DmmScpiReadingValid != 1 || !std::isfinite(DmmScpiReading)) return std::nullopt;
  return DmmScpiReading;
}

// Reads the meter in the chosen range and moves the range list to it, so a measurement by the
// sequence shows its range too. A failed reading leaves the previous text in the reading field.
void Measure(Wizard& w, int64_t item, bool fromSequence) {
  SGX_MeasureWithDmm(kSgxDmmRanges[static_cast<size_t>(item)]);
  plat::SetGadgetState(gControls.range, item);
  if (const std::optional<double> value = LastReading()) {
    plat::SetGadgetText(gControls.reading, ReadingText(*value));
  } else if (fromSequence && w.seq.step != 0) {
    // Halting here, in the measuring step, makes the status name that step and keeps the following
    // store step from running. A failure of the user's own Measure does not stop a run.
    SGX_SequenceHalt(&w.seq, "DMM no reply");
    SetGo("Go!");
  }
}

void RunSequenceAction(Wizard& w, int64_t action) {
  const SgxMeterRead read = [](std::string_view range) {
    SGX_MeasureWithDmm(range);
    return LastReading();
  };
  // The store actions use the reading left by the measuring step before them; the zeroing pass
  // takes a new one through the function above. Either way LastReading decides what counts as a
  // reading.
  switch (SGX_RunSequenceAction(&w.seq, action, &w.codes, LastReading(), read)) {
    case SgxSeqOutcome::Done: break;
    case SgxSeqOutcome::Halted: SetGo("Go!"); break;
    case SgxSeqOutcome::SendZeroCode:
      // Sends the trimmed code without capturing it. The sequence captures it later, in steps 35
      // and 36, which set the 0 V output again and calibrate it.
      RegisterImage[3] = w.codes.zero;
      Send(3, 1, 2);
      SGX_SetControlTextSafe(kSgxCalDacField, std::to_string(RegisterImage[3]));
      break;
  }
}

void Store(const Wizard& w) {
  SgxCalTexts fields;
  // One index serves both arrays, so kValueFields must follow the order of SgxCalValue. A field
  // still showing "--" takes its value from w.kept when the file text is made.
  for (size_t v = 0; v < kCalValueCount; ++v) fields[v] = SGX_GetControlTextSafe(kValueFields[v]);
  SGX_StoreCalibration(w.model, fields, w.kept);
}

// Acts on the pass's number, in the wizard's order.
void Act(Wizard& w, int64_t gadget, bool fromSequence) {
  if (gadget == 0) return;
  if (gadget == gControls.go) {
    SetGo(SGX_SequenceToggle(&w.seq, plat::ElapsedMs(), DmmScpiConnection != 0));
    return;
  }
  if (gadget == gControls.connect) {
    Connect();
    return;
  }
  if (gadget == gControls.measure) {
    const int64_t item = plat::GetGadgetState(gControls.range);
    if (item < 0 || item >= static_cast<int64_t>(kSgxDmmRanges.size())) return;
    // Turns the button into the code that the sequence uses for the same range and falls through
    // to the branch below: item 2 becomes 5651, the 10 V range.
    gadget = kSgxCalMeasure1000V + item;
  }
  if (gadget >= kSgxCalMeasure1000V && gadget < kSgxCalMeasure1000V + static_cast<int64_t>(kSgxDmmRanges.size())) {
    Measure(w, gadget - kSgxCalMeasure1000V, fromSequence);
    return;
  }
  // The range also covers 5664, which is no action; SGX_RunSequenceAction answers it with Done and
  // changes nothing.
  if (gadget >= kSgxSeqStorePlus10 && gadget <= kSgxSeqZeroingPass) {
    RunSequenceAction(w, gadget);
    return;
  }
  if (gadget == kSgxCalLoadDefaults) {
    // Replaces the working codes, bias included, but sends nothing and leaves the fields alone.
    // The outputs follow at the next Set output, which is why the sequence loads the defaults
    // before its first set step.
    w.codes = kSgxDefaultCodes;
    return;
  }
  for (const Output& o : kOutputs) {
    if (o.bias && !w.bias) break;
    if (gadget == o.set) return SetOutput(w, o);
    const int64_t first = kSgxCalAdjustFirst[o.group];
    // The offset from the group's first number picks the step size, so kSgxCalAdjustSteps has to
    // be in the order of kAdjustCaptions.
    if (gadget >= first && gadget < first + 6) return Adjust(w, o, kSgxCalAdjustSteps[gadget - first]);
    if (gadget == o.calibrate) return Calibrate(w, o);
  }
  if (gadget == kSgxCalStore) Store(w);
}

// Polls the instrument and takes a new packet's averages into the live fields.
void RefreshLiveAdc(Wizard& w) {
  SGX_PollInstrument(kPollIntervalMs, kViaFtdi);
  SGX_ReceiveSignaturePackets();
  // Reads and clears the flag in one operation, so a packet is taken once. Without a new one, the
  // averages and adcFresh stay as they are.
  if (NewPacketFlag.exchange(0) != 1) return;
  int64_t sumX = 0, sumY = 0;
  {
    // Covers just the summing, so both channels come from the same packet and the lock is free
    // again before the gadgets are updated.
    std::lock_guard<std::mutex> hold(SGX_DataMutex);
    for (int64_t i = 1; i <= kPacketPoints; ++i) {
      // Points are counted from index 1. With 64 points of 8000 each adds 100, the sum is 6400 and
      // the average 100.
      sumX += SGX_RawX[i] / kRawDivisor;
      sumY += SGX_RawY[i] / kRawDivisor;
    }
  }
  w.adc0 = sumX / kPacketPoints;
  w.adc1 = sumY / kPacketPoints;
  w.adcFresh = true;
  plat::SetGadgetText(kSgxCalAdc0Live, std::to_string(w.adc0));
  plat::SetGadgetText(kSgxCalAdc1Live, std::to_string(w.adc1));
}

// The way out: the generator back at the user's settings (the registers the wizard
// wrote get their old values first, so nothing of the calibration outputs stays),
// then the link ended, the window closed and the main window active again.
void Close(const Wizard& w) {
  // A register that SetOutput comes to write must also be listed in kWrittenSlots, or it would
  // keep its calibration value after the wizard.
  for (const int64_t slot : kWrittenSlots) RegisterImage[slot] = w.saved[slot];
  SGX_SendGeneratorSettings();
  SGX_StopConnection();
  plat::CloseWindow(kSgxCalWindow);
  plat::ActivateWindow(kMainWindow);
  MouseDownFlag = 0;
  MouseDownPreviousFlag = 0;
}

}  // namespace

// Both functions return references to the one set of objects in this file; the next opening of the
// wizard overwrites what they refer to.
const SgxCalControls& SGX_CalWindowControls() { return gControls; }
const SgxCalCodes& SGX_CalWorkingCodes() { return gWizard.codes; }

int64_t SGX_CalibrationWindow() {
  Wizard& w = gWizard;
  // Starts from a fresh state, so no run, status or saved register of an earlier opening carries
  // over. The multimeter's connection lives outside it and is not touched.
  w = Wizard{};
  w.model = activeInstrument;
  w.bias = SGX_ModelHasDcBias(w.model);
  const unsigned flags = plat::kWinTitleBar | plat::kWinCloseBox | plat::kWinModal;
  if (plat::OpenWindow(kSgxCalWindow, 300, 0, kWidth, w.bias ? kTallHeight : kShortHeight,
                       "Calibrate " + w.model + " ADC/DAC", flags) == 0) {
    ALL_Report("Error", "SGX #0057", "ADC CALIBRATE window won't start");
    return 0;
  }
  gControls = SgxCalControls{};
  BuildWindow(w, gControls);
  // This way out closes the window itself and does not call Close, because w.saved is still zero
  // and would be written into the register image.
  if (status_USB != 1) {
    ALL_Report("Info", "SGX #0056", "No USB detected - Please connect to device and retry");
    plat::CloseWindow(kSgxCalWindow);
    plat::ActivateWindow(kMainWindow);
    MouseDownFlag = 0;
    MouseDownPreviousFlag = 0;
    return 0;
  }

  SGX_WriteEepromToFile(kSgxCalibrationFile);
  std::string text;
  // An unreadable file counts as empty, which makes each kept value "--".
  if (!plat::ReadFile(kSgxCalibrationFile, text)) text.clear();
  w.kept = SGX_ReadCalibrationValues(text);
  const auto code = [&](SgxCalValue v) { return plat::LeadingInt(w.kept[v]); };
  // The initialiser goes by position and must match the field order of SgxCalCodes. The ADC values
  // are left out, as they are captured and never set.
  w.codes = SgxCalCodes{code(kCalDacPlus10),  code(kCalDacPlus1),    code(kCalDacZero),      code(kCalDacMinus1),
                        code(kCalDacMinus10), code(kCalBiasPlus10), code(kCalBiasMinus10)};
  // Has to run before the first output is set, since Close restores the registers from this copy.
  std::copy(RegisterImage, RegisterImage + kSetOutputCount, w.saved);

  for (bool quit = false; !quit;) {
    // The wizard polls and reads the instrument itself and runs the sequence's
    // countdown; the comms thread's packets and the user's clicks end the wait.
    const int64_t before = plat::ElapsedMs();
    // The earlier of the next link poll and the next sequence work limits the wait. An idle
    // sequence reports kNothingDue, so the link alone decides.
    const int64_t due = std::min(SGX_LinkDue(before), SGX_SequenceDue(w.seq, before));
    const int64_t event = plat::WaitEvent(ALL_DialogWaitMs(before, due));
    int64_t gadget = event == plat::kEventGadget && plat::EventWindow() == kSgxCalWindow ? plat::EventGadget() : 0;
    if (event == plat::kEventClose) {
      // The loop ends after this pass, not here: a sequence step due now still runs before Close.
      quit = true;
      // The close box of another window is the program's quit: it is acted on by its own
      // loop once the wizard has closed.
      const int64_t from = plat::EventWindow();
      if (from != kSgxCalWindow) plat::PostEvent(plat::kEventClose, from);
    }

    // The clock is read again because the wait may have lasted until the step became due.
    const SgxSeqPass pass = SGX_SequencePass(&w.seq, plat::ElapsedMs());
    if (pass.countdown) plat::SetGadgetText(gControls.countdown, *pass.countdown);
    if (pass.caption) SetGo(*pass.caption);
    // A pass carries out one number, and a due step takes precedence over a click that arrived
    // with it.
    if (pass.action != 0) gadget = pass.action;
    const bool fromSequence = pass.action != 0;
    Act(w, gadget, fromSequence);
    // Compared after Act, because a failed action changes the status during the pass.
    if (w.seq.status != w.shownStatus) {
      w.shownStatus = w.seq.status;
      plat::SetGadgetText(gControls.status, w.shownStatus);
    }
    RefreshLiveAdc(w);
  }
  Close(w);
  return 0;
}
