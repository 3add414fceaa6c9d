// The factory autocalibration: the 93-step table that performs the calibration
// window's numbered procedure (step n does what instruction n asks of the operator) and
// the sequencer that dispatches it, one call per pass of the window's loop. A step
// triggers a control of the window or a panel action exactly as a click would, then
// lets its time pass; a hold step also waits until its handler releases it. Main
// thread, inside the window's loop.
#pragma once
#include <cstdint>

#include "tracer/calibration/trx_cal_factory.h"
#include "tracer/calibration/trx_cal_window.h"

constexpr int64_t kTrxAutoCalSteps = 93;
constexpr int64_t kTrxCalHoldLimitMs = 30000;   // a hold nobody releases stops the run

// Fills records 1..93 of TRX_AutoCalSteps with the controls of the window just built
// (`c`, `f`) and sets TRX_CalStepCount to 93.
void TRX_FillAutoCalSteps(const TrxCalControls& c, const TrxFactoryControls& f);

// One pass of the sequencer: the control or action code it triggers in this pass, 0
// for none. A capture whose multimeter reading is not valid, a hold not released
// within kTrxCalHoldLimitMs (an upload's excepted: it holds until the upload ends) and
// a failed handler stop the run (TRX_StopAutoCal) with a report naming the step.
int64_t TRX_RunCalSequenceStep();

// When the sequencer next has work (ms of the clock, `now` given): at once after a
// failed handler, the end of the running step's time, a hold's limit; kNothingDue
// when no run goes or a hold waits for its handler (a pass that releases it comes
// from an event, a packet or the upload's own pace). Main thread.
int64_t TRX_CalSequenceDue(int64_t now);
