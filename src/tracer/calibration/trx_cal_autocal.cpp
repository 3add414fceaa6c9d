// The autocalibration's step table and sequencer.
#include "tracer/calibration/trx_cal_autocal.h"

#include <cmath>
#include <string>

#include "common/number_text.h"
#include "core/family_ops.h"
#include "links/links_state.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "tracer/calibration/trx_cal_store.h"
#include "tracer/calibration/trx_cal_values.h"
#include "tracer/trx_state.h"

namespace {

// Builds the table of autocalibration steps from the window's control numbers and plays it back
// one action at a time. TRX_FillAutoCalSteps needs the controls to exist, because the records hold
// the numbers to trigger. TRX_RunCalSequenceStep reads the record at TRX_CalStep, stores the time
// and the hold to wait for, moves the step on and returns the action for its caller to carry out.
// TRX_CalSequenceDue mirrors the same conditions, so a change to one must be made in the other.
// Progress lives in shared globals, which the factory panel also writes to start or stop a run.
constexpr int64_t kSettleMs = 10000;     // a DAC step: the output settles
constexpr int64_t kVcSettleMs = 15000;   // a Vc row's DAC step
constexpr int64_t kReadMs = 2000;        // a multimeter reading
constexpr int64_t kCaptureMs = 1000;

// The multimeter range, scale and decimals of a triple, by the row's unit.
struct Reading {
  int64_t rangeIndex;   // into kTrxDmmRangeTexts
  double scale;
  int64_t decimals;
};
constexpr Reading kVolts = {2, 1.0, 3};            // "10V"
// Scales turn a reading in amperes into the unit of the row's field: on range 1 a reading of
// 0.0002 becomes 200.0, on range 2 a reading of 0.002 becomes 2.000.
constexpr Reading kBaseReadings[4] = {
    {10, 1e6, 2},   // base range 0, 20 uA: "100uA"
    {9, 1e6, 1},    // 1, 200 uA: "1mA"
    {8, 1e3, 3},    // 2, 2 mA: "10mA"
    {7, 1e3, 2},    // 3, 20 mA: "100mA"
};

// The 93 captions in step order.
constexpr const char* kCaptions[kTrxAutoCalSteps + 1] = {
    "",
    "Load defaults", "Fixture: BG->V",
    "+10V DAC", "+10V DMM read", "+10V capture", "+10V idle DAC", "+10V idle DMM read", "+10V idle capture",
    "-10V DAC", "-10V DMM read", "-10V capture", "-10V idle DAC", "-10V idle DMM read", "-10V idle capture",
    "+1.25V DAC", "+1.25V DMM read", "+1.25V capture", "-1.25V DAC", "-1.25V DMM read", "-1.25V capture",
    "Fixture: BG->I",
    "+20mA DAC", "+20mA DMM read", "+20mA capture", "+20mA idle DAC", "+20mA idle DMM read", "+20mA idle capture",
    "-20mA DAC", "-20mA DMM read", "-20mA capture", "-20mA idle DAC", "-20mA idle DMM read", "-20mA idle capture",
    "+2mA DAC", "+2mA DMM read", "+2mA capture", "+2mA idle DAC", "+2mA idle DMM read", "+2mA idle capture",
    "-2mA DAC", "-2mA DMM read", "-2mA capture", "-2mA idle DAC", "-2mA idle DMM read", "-2mA idle capture",
    "+200uA DAC", "+200uA DMM read", "+200uA capture", "+200uA idle DAC", "+200uA idle DMM read",
    "+200uA idle capture", "-200uA DAC", "-200uA DMM read", "-200uA capture", "-200uA idle DAC",
    "-200uA idle DMM read", "-200uA idle capture",
    "+20uA DAC", "+20uA DMM read", "+20uA capture", "+20uA idle DAC", "+20uA idle DMM read", "+20uA idle capture",
    "-20uA DAC", "-20uA DMM read", "-20uA capture", "-20uA idle DAC", "-20uA idle DMM read", "-20uA idle capture",
    "Fixture: BG+CE->V",
    "+10V Vc DAC", "+10V Vc DMM read", "+10V Vc capture", "-10V Vc DAC", "-10V Vc DMM read", "-10V Vc capture",
    "Test prep",
    "Fixture: CE range 1", "CE R1 capture +", "CE R1 capture -",
    "Fixture: CE range 2", "CE R2 capture +", "CE R2 capture -",
    "Fixture: CE range 3", "CE R3 capture +", "CE R3 capture -",
    "Fixture: CE range 4", "CE R4 capture +", "CE R4 capture -",
    "Create cal file", "Erase coefficients", "Store coefficients", "Disconnect fixture",
};

// Appends one step at *n.
void Put(int64_t* n, int64_t action, int64_t waitMs, int64_t hold = 0) {
  AutoCalStep& s = TRX_AutoCalSteps[*n];
  // Resetting the whole record first keeps a result field of an earlier fill from turning this
  // step into a capture.
  s = AutoCalStep{};
  s.action = action;
  s.waitMs = waitMs;
  // The caption is taken by step number, so kCaptions and the order of the Put calls have to
  // change together.
  s.caption = kCaptions[*n];
  s.waitForRelease = hold;
  ++*n;
}

// A row's three steps: output, multimeter reading, capture into its reference field.
void PutTriple(int64_t* n, int64_t output, int64_t settleMs, const Reading& r, int64_t field, int64_t cal) {
  Put(n, output, settleMs);
  Put(n, kTrxDmmRangeAction + r.rangeIndex, kReadMs);
  // The reference is taken before Put advances the index, and the fields below are set after it
  // because Put resets the record.
  AutoCalStep& capture = TRX_AutoCalSteps[*n];
  Put(n, cal, kCaptureMs);
  capture.resultField = field;
  capture.scale = r.scale;
  capture.decimals = r.decimals;
}

int64_t Fixture(int index) { return kTrxFixtureAction + index; }

}  // namespace

void TRX_FillAutoCalSteps(const TrxCalControls& c, const TrxFactoryControls& f) {
  int64_t n = 1;
  Put(&n, c.defaultValues, 500);
  Put(&n, Fixture(kFixtureBgToV), 1000);
  for (int step = 1; step <= 2; ++step) {
    if (step == 2) Put(&n, Fixture(kFixtureBgToI), 500);
    for (int row = 0; row < kTrxManualRows; ++row) {
      const ManualCalPoint& p = kTrxManualCalPoints[row];
      if (p.step != step) continue;
      const Reading& r = step == 1 ? kVolts : kBaseReadings[p.baseRange];
      PutTriple(&n, c.output[row], kSettleMs, r, c.valueField[p.dmmValue], c.cal[row]);
    }
  }
  Put(&n, Fixture(kFixtureBgCeToV), 500);
  for (int k = 0; k < 2; ++k) {
    // Value fields go up by two per polarity: the +10V row fills kTrxVcFirstValue, the -10V row
    // the one two further on.
    PutTriple(&n, c.vcOutput[k], kVcSettleMs, kVolts, c.valueField[kTrxVcFirstValue + 2 * k], c.vcCal[k]);
  }
  Put(&n, f.prep, 200, 1);
  for (int r = 0; r < 4; ++r) {
    Put(&n, Fixture(kFixtureRange1 + r), 1000);
    // Controls come in pairs per range: r = 2 gives icCal[4] and icCal[5] for the two captures of
    // CE range 3.
    Put(&n, c.icCal[2 * r], 1000, 1);
    Put(&n, c.icCal[2 * r + 1], 1000, 1);
  }
  Put(&n, kTrxCalCreateButton, 1000, 1);
  Put(&n, kTrxCalEraseButton, 1000, 1);
  Put(&n, kTrxCalUploadButton, 1000, 1);
  Put(&n, Fixture(kFixtureAllOff), 1000);
  for (int64_t k = n; k < kTrxAutoCalRecords; ++k) TRX_AutoCalSteps[k] = AutoCalStep{};
  TRX_CalStepCount = n - 1;
}

int64_t TRX_CalSequenceDue(int64_t now) {
  if (TRX_CalStepFailed != 0) return now;
  if (TRX_CalStep < 1 || TRX_CalStep > TRX_CalStepCount) return kNothingDue;
  // One millisecond is added because the sequencer still waits while the clock equals
  // TRX_CalSequenceTime.
  if (TRX_CalStepBusy == 0) return TRX_CalSequenceTime + 1;
  if (TRX_CalStepBusy == 1 && TRX_CalStepStartTime > 0 && !TRX_CalUploadRunning()) {
    return TRX_CalStepStartTime + kTrxCalHoldLimitMs + 1;
  }
  return kNothingDue;
}

int64_t TRX_RunCalSequenceStep() {
  TRX_CalStepDispatched = 0;
  // A failure is handled before the range check, because the last step of a range has already set
  // TRX_CalStep to 0 when its handler fails.
  if (TRX_CalStepFailed != 0) {
    TRX_StopAutoCal(TRX_CalStepFailed, "its action failed (see the message before)");
    return 0;
  }
  if (TRX_CalStep < 1 || TRX_CalStep > TRX_CalStepCount) return 0;
  // TRX_CalStep was moved on at dispatch, so the step being held is the one before it.
  const int64_t held = TRX_CalStep - 1;
  if (TRX_CalStepBusy == 1 && TRX_CalStepStartTime > 0 &&
      plat::ElapsedMs() - TRX_CalStepStartTime > kTrxCalHoldLimitMs && !TRX_CalUploadRunning()) {
    TRX_StopAutoCal(held, "its action did not finish within " + std::to_string(kTrxCalHoldLimitMs / 1000) + " s");
    return 0;
  }
  const int64_t now = plat::ElapsedMs();
  // Both the step's time and its hold must be over; a handler that releases early does not shorten
  // the time.
  if (TRX_CalSequenceTime >= now || TRX_CalStepBusy != 0) return 0;

  const int64_t step = TRX_CalStep;
  const AutoCalStep& s = TRX_AutoCalSteps[step];
  if (s.resultField != 0) {
    // A capture takes the reading of the step before it: only a reading the meter
    // actually gave goes into a field.
    const double value = DmmReading * s.scale;
    if (DmmReadingValid != 1 || !std::isfinite(value)) {
      TRX_StopAutoCal(step, "the multimeter gave no valid reading to capture; the field keeps its text");
      return 0;
    }
    plat::SetGadgetText(s.resultField, ALL_FormatFixedReal(value, static_cast<int>(s.decimals)));
  }
  TRX_CalSequenceTime = now + s.waitMs;
  TRX_CalStepBusy = s.waitForRelease;
  TRX_CalStepStartTime = s.waitForRelease == 1 ? now : 0;
  TRX_CalStepDispatched = step;
  // Past the chosen range the step becomes 0 and the run dispatches nothing more: with a last step
  // of 20, dispatching 20 gives 21 and then 0, while its action is still returned.
  if (++TRX_CalStep > TRX_CalLastStep) TRX_CalStep = 0;
  return s.action;
}
