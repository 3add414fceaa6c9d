// Record navigation and Good/Bad results: the commands of the control panel's
// "TEST CONTROLS" and of the Alt-key shortcuts. Each command that moves the current
// record or changes a result refreshes the controls and asks for a scope redraw.
// All return 0 and run on the main thread.
#pragma once
#include <cstdint>

int64_t SGX_GotoNextRecord();      // one on, not beyond R
int64_t SGX_GotoPrevRecord();      // one back, not below 1 (the plan row)
int64_t SGX_GotoFirstRecord();     // record 2 (1 when the plan has no records)
int64_t SGX_GotoLastRecord();      // row R
int64_t SGX_GotoNextComponent();   // first record of the next component, or R
int64_t SGX_GotoPrevComponent();   // first record of the previous component, or 2

// Advanced mode only: stores the live signature as the current record's
// device-under-test signature, marks it "Good", moves on and waits 150 ms.
int64_t SGX_MarkGoodOrCapture();
// The same with "Bad", in every mode.
int64_t SGX_MarkBad();

// Asks "Do you want to reset all test results?"; on Yes resets as below.
int64_t SGX_ConfirmResetResults();
// Every record's status becomes "Untested" (signatures stay); record 2 (or 1 when the
// plan has no records) becomes current.
int64_t SGX_ResetResults();
