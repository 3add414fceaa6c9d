// The manual steps 1 to 4 of the calibration window.
#include "tracer/calibration/trx_cal_steps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/family_ops.h"
#include "core/log.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "tracer/calibration/trx_cal_command.h"
#include "tracer/calibration/trx_cal_sequence.h"
#include "tracer/trx_registers.h"
#include "tracer/trx_state.h"

namespace {

// Builds the rows of the four manual calibration steps and runs their buttons. A click is matched
// against the control numbers and leads to an action that either loads the shared command globals
// and sends them, or copies a code or reading into a value field. Collector-current points last
// over several passes: a start sends a pulsed command and marks the point pending, and a later
// check captures the raw readings or times out, then releases the sequencer's wait. The rows must
// be built first, because the actions find their gadgets through the control numbers stored then.
constexpr int kLeft = 10;
constexpr int kRight = 650;
constexpr double kIcLimitVolts = 25.0;   // the pulsed supply's limits, V
// Stays below kIcLimitVolts, so that a point can pass its target before the supply reaches its
// limit.
constexpr double kIcTargetVolts = 20.0;  // a point ends past this collector voltage
constexpr double kIcRate = 10.0;         // Hz
constexpr int64_t kIcStopSettleMs = 250;
// Index 0 belongs to the +10V button, index 1 to the -10V button.
constexpr int kStep3Values[2] = {1, 5};  // step-1 DAC fields whose codes step 3 drives

// startMs counts only while pending is true; the timeout is measured from it.
struct IcState {
  bool pending = false;
  int64_t startMs = 0;
};
IcState gIc[kTrxIcPoints];
// One target is enough for all points, because starting a point ends any other that is still
// pending.
double gTarget = 0.0;   // the running point's collector voltage target, V

void Show(int64_t gadget, bool shown) { plat::HideGadget(gadget, !shown); }

void ShowCode(const TrxCalControls& c) { plat::SetGadgetText(c.raw[0], std::to_string(TRX_CalDacCode1)); }

// ---- building

void BuildManualRow(TrxCalControls& c, int row, int top, int* n) {
  const ManualCalPoint& p = kTrxManualCalPoints[row];
  TRX_CalText(kLeft, top, 105, TRX_CalInstruction(n, ". Press button ->"));
  c.output[row] = TRX_CalButton(kLeft + 105, top, 60, p.caption);
  c.outputTick[row] = TRX_CalTick(kLeft + 165, top);
  TRX_CalText(kLeft + 190, top, 75, TRX_CalInstruction(n, ". DMM? ->"));
  c.valueField[p.dmmValue] = TRX_CalField(kLeft + 265, top, 60, kTrxCalValueTable[p.dmmValue].initial, false);
  TRX_CalText(kLeft + 330, top, 110, p.unit + TRX_CalInstruction(n, ". Press ->"));
  c.cal[row] = TRX_CalButton(kLeft + 440, top, 40, "Cal.");
  c.calTick[row] = TRX_CalTick(kLeft + 480, top);
  TRX_CalText(kLeft + 503, top, 15, p.active ? "A " : "O ", plat::kTextRight);
  c.valueField[p.dacValue] = TRX_CalField(kLeft + 518, top, 45, kTrxCalValueTable[p.dacValue].initial, true);
  if (p.hasAdc) {
    c.valueField[p.adcValue] = TRX_CalField(kLeft + 565, top, 55, kTrxCalValueTable[p.adcValue].initial, true);
  }
}

// Steps 1 and 2 in the left column; returns the row top after them.
int BuildSteps12(TrxCalControls& c, int top, int* n) {
  struct StepHead {
    int step;
    const char* header;
    const char* wiring;
  };
  constexpr StepHead kHeads[] = {
      {1, "Step Generator Active/Offset DACs (Vb mode) and Vb ADC- adjust/calibrate",
       ". Connect BLUE terminal to VOLTMETER(+) and BLACK terminal to VOLTMETER(-)."},
      {2, "Step Generator DAC (Ib mode) - adjust/calibrate",
       ". Connect BLUE terminal to AMMETER(+) and BLACK terminal to AMMETER(-)."},
  };
  for (const StepHead& h : kHeads) {
    TRX_CalHeading(kLeft, top, 600, h.header, kTrxCalYellow);
    top += kTrxCalRowPitch;
    TRX_CalText(kLeft, top, 600, TRX_CalInstruction(n, h.wiring));
    top += kTrxCalRowPitch;
    TRX_CalText(kLeft + 518, top, 45, "DAC", plat::kTextCenter);
    if (h.step == 1) TRX_CalText(kLeft + 565, top, 55, "ADC(Vb)", plat::kTextCenter);
    top += kTrxCalRowPitch;
    for (int row = 0; row < kTrxManualRows; ++row) {
      // A skipped row takes no space, but row stays the index into kTrxManualCalPoints, which the
      // button actions rely on to find their point.
      if (kTrxManualCalPoints[row].step != h.step) continue;
      BuildManualRow(c, row, top, n);
      top += kTrxCalRowPitch;
    }
  }
  return top;
}

void BuildStep3(TrxCalControls& c, int* n) {
  TRX_CalHeading(kRight, 0, 600, "Vc ADC - adjust/calibrate", kTrxCalYellow);
  TRX_CalText(kRight, 25, 550,
              TRX_CalInstruction(n, ". Connect RED and BLUE terminals to VOLTMETER (+) and BLACK terminal to VOLTMETER(-)."));
  TRX_CalText(kRight + 500, 25, 100, "ADC (Vc)", plat::kTextRight);
  for (int k = 0; k < 2; ++k) {
    const int top = 50 + k * kTrxCalRowPitch;
    // Each side owns two neighbouring values, the measured voltage and then the ADC reading: k = 1
    // uses kTrxVcFirstValue + 2 and + 3.
    const int value = kTrxVcFirstValue + 2 * k;
    TRX_CalText(kRight, top, 100, TRX_CalInstruction(n, ". Press button ->"));
    c.vcOutput[k] = TRX_CalButton(kRight + 100, top, 50, k == 0 ? "+10V" : "-10V");
    c.vcOutputTick[k] = TRX_CalTick(kRight + 150, top);
    TRX_CalText(kRight + 170, top, 80, TRX_CalInstruction(n, ". DMM? ->"));
    c.valueField[value] = TRX_CalField(kRight + 245, top, 60, kTrxCalValueTable[value].initial, false);
    TRX_CalText(kRight + 310, top, 100, "V     " + TRX_CalInstruction(n, ". Press ->"));
    c.vcCal[k] = TRX_CalButton(kRight + 410, top, 50, "Cal.");
    c.vcCalTick[k] = TRX_CalTick(kRight + 460, top);
    c.valueField[value + 1] = TRX_CalField(kRight + 520, top, 80, kTrxCalValueTable[value + 1].initial, true);
  }
}

void BuildStep4(TrxCalControls& c, int* n) {
  TRX_CalHeading(kRight, 100, 600,
                 "Ic ADC - adjust/calibrate (use known/measured resistors, or supplied calibration kit resistors to "
                 "calibrate Ic)",
                 kTrxCalYellow);
  TRX_CalText(kRight, 125, 250, TRX_CalInstruction(n, ". Enter Vc parasitic parallel resistance value"));
  c.valueField[kTrxParasiticValue] =
      TRX_CalField(kRight + 245, 125, 60, kTrxCalValueTable[kTrxParasiticValue].initial, false);
  TRX_CalText(kRight + 310, 125, 250, "Ohms or leave as default value.");
  for (int r = 0; r < 4; ++r) {
    // Each range fills three rows, one for the resistor and two for its points, so r = 2 starts
    // six row pitches below 150.
    int top = 150 + r * 3 * kTrxCalRowPitch;
    const int resistor = kTrxRangeResistorValue[r];
    TRX_CalText(kRight, top, 250,
                TRX_CalInstruction(n, ". Connect 'RANGE" + std::to_string(r + 1) + "' calibration resistor"));
    c.valueField[resistor] = TRX_CalField(kRight + 245, top, 60, kTrxCalValueTable[resistor].initial, false);
    TRX_CalText(kRight + 310, top, 250, "Ohms between RED and BLACK terminals.");
    for (int side = 0; side < 2; ++side) {
      top += kTrxCalRowPitch;
      // Even points are the +Ic side and odd ones the -Ic side: r = 2 with side = 1 gives point 5,
      // the negative point of 'RANGE3'.
      const int point = 2 * r + side;
      const IcCalPoint& p = kTrxIcCalPoints[point];
      TRX_CalText(kRight, top, 250,
                  TRX_CalInstruction(n, side == 0 ? ". Press button to run +Ic calibration ->"
                                                  : ". Press button to run -Ic calibration ->"));
      c.icCal[point] = TRX_CalButton(kRight + 245, top, 60, "Cal.");
      c.icTick[point] = TRX_CalTick(kRight + 310, top);
      // The clock lies almost on top of the tick (308 against 310), so code that shows one has to
      // hide the other.
      c.icClock[point] = TRX_CalClock(kRight + 308, top);
      TRX_CalText(kRight + 330, top, 50, "ADC(Ic)");
      c.valueField[p.icValue] = TRX_CalField(kRight + 380, top, 80, kTrxCalValueTable[p.icValue].initial, true);
      TRX_CalText(kRight + 470, top, 50, "ADC(Vc)");
      c.valueField[p.vcValue] = TRX_CalField(kRight + 520, top, 80, kTrxCalValueTable[p.vcValue].initial, true);
    }
  }
}

// ---- actions

void ManualOutput(const TrxCalControls& c, int row) {
  const ManualCalPoint& p = kTrxManualCalPoints[row];
  Show(c.outputTick[row], true);
  // A new output makes the row's earlier capture out of date, so its "Cal." tick goes until
  // ManualCal runs again.
  Show(c.calTick[row], false);
  outputMode = p.step == 1 ? "V" : "I";
  collectorSupplyPolarity = "Positive";
  TRX_BaseCurrentRange = p.baseRange;
  TRX_CollectorRange = 0;
  // The code comes from the field's present text, so a value captured earlier by ManualCal is
  // driven again.
  TRX_CalDacCode1 = TRX_LeadingInteger(plat::GetGadgetText(c.valueField[p.dacValue]));
  TRX_CalDacCode2 = TRX_CalDacCode1;
  TRX_CalBaseDriveMode = p.active ? "ForceActive" : "ForceIdle";
  TRX_CalClampMode = "ForceOff";
  // Rows without pulseReset send the pulse length and rate already in force, for example the 10 Hz
  // a collector-current point left behind.
  if (p.pulseReset) {
    TRX_CalPulseLength = 300;
    TRX_CalRate = 50.0;
  }
  // The call takes no arguments: the settings travel in the globals, so they must be complete
  // before it.
  TRX_SendCalibrationCommand();
  ShowCode(c);
}

// Sends nothing. The code comes from TRX_CalDacCode1, which all rows and step 3 share, so this
// row's output must be the last one driven, or another row's code lands in the field.
void ManualCal(const TrxCalControls& c, int row) {
  const ManualCalPoint& p = kTrxManualCalPoints[row];
  Show(c.calTick[row], true);
  plat::SetGadgetText(c.valueField[p.dacValue], std::to_string(TRX_CalDacCode1));
  if (p.hasAdc) plat::SetGadgetText(c.valueField[p.adcValue], plat::GetGadgetText(c.average[4]));
}

void VcOutput(const TrxCalControls& c, int k) {
  Show(c.vcOutputTick[k], true);
  Show(c.vcCalTick[k], false);
  outputMode = "V";
  collectorSupplyPolarity = k == 0 ? "Positive" : "Negative";
  TRX_BaseCurrentRange = 3;
  TRX_CollectorRange = 0;
  // Step 3 drives the codes now in step 1's fields, not those of the loaded file, so step 1 has to
  // be finished first for its new codes to count.
  TRX_CalDacCode1 = TRX_LeadingInteger(plat::GetGadgetText(c.valueField[kStep3Values[k]]));
  TRX_CalDacCode2 = TRX_CalDacCode1;
  TRX_CalBaseDriveMode = "ForceActive";
  TRX_CalClampMode = "ForceOff";
  TRX_CalPulseLength = 300;
  TRX_CalRate = 50.0;
  TRX_SendCalibrationCommand();
  ShowCode(c);
}

// Fills in only the ADC half of the pair; the measured voltage in the field before it stays as
// entered.
void VcCal(const TrxCalControls& c, int k) {
  Show(c.vcCalTick[k], true);
  plat::SetGadgetText(c.valueField[kTrxVcFirstValue + 2 * k + 1], plat::GetGadgetText(c.average[1]));
}

// Amperes -> collector-current ADC code of a collector range (the file loaded last).
void CurrentCodePair(int64_t range, double* gain, double* offset) {
  // The names do not follow the range order: range 2 uses coefficient 3 and range 3 coefficient 2,
  // just as TRX_ComputeCalibrationCoefficients stores them. The range must be 0 to 3, since it
  // indexes both arrays.
  const double gains[] = {TRX_IcCodeRange0Gain, TRX_IcCodeRange1Gain, TRX_CalCoefficient3, TRX_CalCoefficient2};
  const double offsets[] = {TRX_IcCodeRange0Offset, TRX_CalOffset2, TRX_CalOffset3, TRX_CalOffset4};
  *gain = gains[range];
  *offset = offsets[range];
}

// A limit code rounded and held within +-8388607; false when it is not finite.
bool LimitCode(double x, int64_t* code) {
  // This has to come before the clamp, which would turn an infinity from a zero gain into an
  // ordinary-looking limit and let a NaN through.
  if (!std::isfinite(x)) return false;
  // Clamping before rounding keeps the integer conversion in range: 9000000 becomes 8388607.
  const double m = static_cast<double>(kTrxLimitCodeMax);
  *code = TRX_RoundCode(x < -m ? -m : (x > m ? m : x));
  return true;
}

// Ends only the bookkeeping: no command is sent and the sequencer's wait is not released, so both
// stay with the caller.
void EndPoint(const TrxCalControls& c, int point, const char* why) {
  gIc[point].pending = false;
  Show(c.icClock[point], false);
  ALL_WriteLog("Calibration: " + TRX_IcPointName(kTrxIcCalPoints[point]) + " point ended unmeasured: " + why);
}

void StartIcPoint(const TrxCalControls& c, int point) {
  const IcCalPoint& p = kTrxIcCalPoints[point];
  Show(c.icTick[point], false);
  // The codes first: a point whose limits cannot be computed never starts the supply.
  int64_t vLow = 0, vHigh = 0, iLow = 0, iHigh = 0;
  double g = 0.0, h = 0.0;
  CurrentCodePair(p.range, &g, &h);
  // The voltage pair turns codes into volts, so it is inverted here: with gain 0.00001 and offset
  // 0, the limits of -25 and +25 V become -2500000 and 2500000. The current pair already turns
  // amperes into codes and is applied directly.
  const bool ok = LimitCode((-kIcLimitVolts - TRX_CalOffset1) / TRX_CalCoefficient1, &vLow) &&
                  LimitCode((kIcLimitVolts - TRX_CalOffset1) / TRX_CalCoefficient1, &vHigh) &&
                  LimitCode(-p.limitAmps * g + h, &iLow) && LimitCode(p.limitAmps * g + h, &iHigh);
  if (!ok) {
    ALL_Report("Error", "Calibration",
               "The " + TRX_IcPointName(p) +
                   " point cannot start: the calibration in force gives no finite limit codes for it. "
                   "Nothing was sent; create a calibration file with valid Vc and Ic values first.");
    // Marks a step as failed only when the sequence triggered this start; after an operator's
    // click it just clears the wait.
    TRX_FailCalSequenceWait();
    return;
  }
  // Done only once the limits are known, so a refused start leaves a running point alone. Starting
  // the same point again does not end it but restarts its time.
  for (int other = 0; other < kTrxIcPoints; ++other) {
    if (other != point && gIc[other].pending) EndPoint(c, other, "another point was started");
  }
  outputMode = "V";
  TRX_BaseCurrentRange = 0;
  collectorSupplyPolarity = p.positive ? "Positive" : "Negative";
  TRX_CollectorRange = p.range;
  TRX_CalPulseLength = 300;
  TRX_CalRate = kIcRate;
  TRX_CalPulseMode = "Pulsed";
  TRX_RunStopRequest = "Run";
  TRX_StartStopRequest = "Start";
  TRX_HvOnOff = "On";
  // At 10 Hz these are the periods in 1 s and 10 s: 10 and 100.
  TRX_CalPeriodCount = TRX_RoundCode(TRX_CalRate * 1.0);
  TRX_CalPeriodCountB = TRX_RoundCode(TRX_CalRate * 10.0);
  // These four globals carry the limits in the order voltage low, voltage high, current low,
  // current high, whatever their names suggest.
  TRX_CalDacCode = vLow;
  TRX_CalLimitCode = vHigh;
  TRX_DacCodeScratch = iLow;
  TRX_CollectorCurrentLimitPosCode = iHigh;
  TRX_SendCalibrationCommand();
  gTarget = p.positive ? kIcTargetVolts : -kIcTargetVolts;
  // The time is taken after the command has gone out, so a slow send does not eat into the point's
  // timeout.
  gIc[point] = {true, plat::ElapsedMs()};
}

}  // namespace

void TRX_BuildCalSteps(TrxCalControls& c, int top, int* instruction) {
  BuildSteps12(c, top, instruction);
  BuildStep3(c, instruction);
  BuildStep4(c, instruction);
  // Points of an earlier build are merely forgotten: no command is sent and the sequencer's wait
  // is left as it is.
  for (IcState& s : gIc) s = IcState{};
  gTarget = 0.0;
}

bool TRX_HandleCalStep(const TrxCalControls& c, int64_t gadget) {
  // 0 means no event; without this test it would match any control number that is still 0.
  if (gadget == 0) return false;
  // Each control and the action it runs with its row, point or side.
  struct Action {
    const int64_t* controls;
    int count;
    void (*run)(const TrxCalControls&, int);
  };
  // Each count must equal the length of its control array, and the index found there is handed to
  // the action as its row, side or point.
  const Action actions[] = {
      {c.output, kTrxManualRows, ManualOutput}, {c.cal, kTrxManualRows, ManualCal},
      {c.vcOutput, 2, VcOutput},                {c.vcCal, 2, VcCal},
      {c.icCal, kTrxIcPoints, StartIcPoint},
  };
  for (const Action& a : actions) {
    for (int k = 0; k < a.count; ++k) {
      if (gadget != a.controls[k]) continue;
      a.run(c, k);
      return true;
    }
  }
  return false;
}

int64_t TRX_IcPointsDue() {
  int64_t due = kNothingDue;
  for (const IcState& s : gIc) {
    // The extra 1 matches the strict comparison in TRX_CheckIcPoints: with a start at 1000 and a
    // timeout of 5000, the point expires at 6001, not at 6000.
    if (s.pending) due = std::min(due, s.startMs + icPointTimeoutMs + 1);
  }
  return due;
}

void TRX_CheckIcPoints(const TrxCalControls& c, const TrxCalPass& pass) {
  for (int point = 0; point < kTrxIcPoints; ++point) {
    if (!gIc[point].pending) continue;
    const IcCalPoint& p = kTrxIcCalPoints[point];
    Show(c.icClock[point], true);
    Show(c.icTick[point], false);
    // The comparison follows the sign and is strict: 20.0 V does not end a positive point but 20.1
    // V does, and a negative point needs less than -20 V. It is tested before the timeout, so a
    // late pass that has reached the target still counts.
    const bool passed = p.positive ? pass.collectorVoltage > gTarget : pass.collectorVoltage < gTarget;
    if (passed) {
      gIc[point].pending = false;
      // Both readings come from the same pass, so the current and voltage codes belong together.
      plat::SetGadgetText(c.valueField[p.icValue], std::to_string(pass.rawIc));
      plat::SetGadgetText(c.valueField[p.vcValue], std::to_string(pass.rawVc));
      Show(c.icClock[point], false);
      TRX_RunStopRequest = "Stop";
      TRX_SendCalibrationCommand();
      // Holds up the window's loop while the supply settles; the tick and the release come
      // afterwards, so the sequencer cannot go on to its next step too early.
      plat::SleepMs(kIcStopSettleMs);
      Show(c.icTick[point], true);
      TRX_ClearCalSequenceWait();
    } else if (pass.now - gIc[point].startMs > icPointTimeoutMs) {
      gIc[point].pending = false;
      Show(c.icClock[point], false);
      TRX_RunStopRequest = "Stop";
      // Unlike a point that reached its target, a timed-out one also switches the high voltage
      // off, and it does so before the failure is reported.
      TRX_HvOnOff = "Off";
      TRX_SendCalibrationCommand();
      ALL_Report("Error", "Calibration",
                 "The " + TRX_IcPointName(p) + " point was stopped after " + std::to_string(icPointTimeoutMs) +
                     " ms: the collector voltage did not pass " + (p.positive ? "+20 V" : "-20 V") +
                     ". The supply is stopped with the high voltage off; nothing was captured.");
      TRX_FailCalSequenceWait();
    }
  }
}

// Sends no stop itself; the returned count tells the caller whether a point was still running.
int64_t TRX_EndIcPoints(const TrxCalControls& c, const char* why) {
  int64_t ended = 0;
  for (int point = 0; point < kTrxIcPoints; ++point) {
    if (!gIc[point].pending) continue;
    EndPoint(c, point, why);
    ++ended;
  }
  return ended;
}

// The bounds are tested first, so an index such as -1 gives false without touching the array.
bool TRX_IcPointPending(int point) { return point >= 0 && point < kTrxIcPoints && gIc[point].pending; }
