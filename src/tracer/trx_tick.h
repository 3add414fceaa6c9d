// The curve tracer's periodic procedure and its sweep state machine.
//
//   InstrumentState  text                      next
//   0  Disconnected         Connect: service thread, port, idle block -> 2
//   2  Idling, HV is OFF    HV button: start block; HV reported on -> 3; Connect: off
//   3  Idling, HV is ON     HV button: stop block; HV reported off -> 2; Run -> 4
//   4  Run requested        frame with stop code 0 -> 5 (a latched code is acknowledged)
//   5  Start sweep          the step's block with the run request -> 6
//   6  run state + counters frame with a stop code: 1 -> 9, 2..15 -> 7
//   7  Sweep stop code found  next step -> 4, after the last step -> 8
//   8  Test complete        run saved (after CommsMutex is released) -> 3
//   9  REMOTE HALT          not saved -> 3
//  10  (unchanged)          manual halt: stop and HV off sent, not saved -> 2
//   In 4, 5 and 6 a lost link (status_USB 0) gives 0; the serial watchdog may set 0 at
//   any time. Other states (1, 11: other families) do nothing here.
#pragma once
#include <cstdint>

constexpr int64_t kTrxHaltShowMs = 1500;     // Run shows its stop look after a run ends
constexpr int64_t kTrxDisconnectDrainMs = 50;

// Once per main-loop pass for TRX803 (and for TCX210, PZT300, PKM700 and PKM810):
// refreshes the decoder's scaling set, the live read-outs and the mouse, redoes the
// layout on ResizePendingFlag, applies a changed graph type, runs the state machine
// under CommsMutex, saves a finished run, clears the four requests, updates the data
// rates and the calibration download. Main thread. Returns 0.
int64_t TRX803_Tick();

// When TRX803_Tick has work next (the operation table's nextPassDue), as
// TRX_ChoosePassDue (trx_wake.h) says: now for a request or a state entered since the
// last pass began, nothing while disconnected, else the data rates' and the smoothed
// read-outs' times. The frames the sweep follows wake the main loop through the
// serial service thread. Main thread.
int64_t TRX_NextPassDue(int64_t now);

// Copies what the decoder received since the last copy into the run arrays: for each
// step whose receive count is past its run count, entries run count .. receive count
// (the entry at the run count again, as the decoder may have rewritten it).
// Main thread, CommsMutex held. Returns 0.
int64_t TRX_CopyNewSamplesToRun();
