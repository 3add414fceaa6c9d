// The manual steps of the calibration window: steps 1 and 2 (the step generator's
// DACs and the Vb ADC, one row per ManualCalPoint) and steps 3 and 4 (the Vc ADC, and
// the Ic ADC's collector-current points with the pulsed supply). Main thread, inside
// the window's loop.
#pragma once
#include <cstdint>

#include "tracer/calibration/trx_cal_window.h"

// What one pass of the window read: per-sample raw readings and the decoded collector
// voltage, and the clock.
struct TrxCalPass {
  int64_t rawVc = 0, rawVr = 0, rawIc = 0, rawVb = 0;
  double collectorVoltage = 0.0;   // V
  int64_t now = 0;                 // ms
};

// Builds steps 1 and 2 (left column from row top `top`) and steps 3 and 4 (right
// column), numbering the instructions on from *instruction; all indicators hidden and
// no point pending.
void TRX_BuildCalSteps(TrxCalControls& c, int top, int* instruction);

// Runs the output or "Cal." action whose control is `gadget`; false when it is none.
bool TRX_HandleCalStep(const TrxCalControls& c, int64_t gadget);

// The completion checks of pending collector-current points against this pass, and
// their time-out (icPointTimeoutMs): a timed-out point is stopped with the high voltage
// off, captures nothing and is reported.
void TRX_CheckIcPoints(const TrxCalControls& c, const TrxCalPass& pass);

// When the first pending point times out (ms of the clock); kNothingDue when none
// is pending. Whether a point has passed is seen on the packets, which wake the loop.
int64_t TRX_IcPointsDue();

// Ends every pending point without capturing anything (no tick), naming each in the
// log with `why`. Sends nothing. Returns the number ended.
int64_t TRX_EndIcPoints(const TrxCalControls& c, const char* why);

// True while point `point` (0..7) is pending.
bool TRX_IcPointPending(int point);
