// The curve tracer's calibration window (window 2409, "Calibrate TRX ADC/DAC"): one
// modal dialog with its own event loop that drives the instrument itself through the
// calibration command sender while the main loop waits. Left column: the initial
// values and steps 1 and 2; right column: steps 3 to 6, the DAC adjustment controls
// and the readout rows.
//
// Nothing it drives outlives it: every way out (its close box, the program's quit, a
// lost link) ends a running collector-current point and sends a last block with the
// run stopped and the high voltage off.
#pragma once
#include <cstdint>
#include <string>

#include "tracer/calibration/trx_cal_values.h"

constexpr int64_t kTrxCalWindow = 2409;
// Fixed control numbers (also the autocalibration's action codes).
constexpr int64_t kTrxCalEraseButton = 1605;
constexpr int64_t kTrxCalUploadButton = 1606;
constexpr int64_t kTrxCalCreateButton = 1607;
constexpr int64_t kTrxCalEraseTick = 1608;
constexpr int64_t kTrxCalUploadTick = 1609;
constexpr int64_t kTrxCalCreateTick = 1610;
constexpr int64_t kTrxCalAdjustSteps[6] = {250, 25, 1, -1, -25, -250};

// Numbers of the open window's controls (0 before the window was first built).
struct TrxCalControls {
  int64_t existingValues = 0, defaultValues = 0;
  int64_t valueField[kTrxCalValueCount] = {};   // the field of each calibration value
  // steps 1 and 2, by row of kTrxManualCalPoints
  int64_t output[kTrxManualRows] = {}, outputTick[kTrxManualRows] = {};
  int64_t cal[kTrxManualRows] = {}, calTick[kTrxManualRows] = {};
  // step 3: +10V, -10V
  int64_t vcOutput[2] = {}, vcOutputTick[2] = {}, vcCal[2] = {}, vcCalTick[2] = {};
  // step 4, by point of kTrxIcCalPoints
  int64_t icCal[kTrxIcPoints] = {}, icTick[kTrxIcPoints] = {}, icClock[kTrxIcPoints] = {};
  int64_t adjust[6] = {};                       // by kTrxCalAdjustSteps
  int64_t progress = 0;                         // the upload's progress bar, 0..1023
  // readout rows: "DAC/ADC RAW:", "ADC AVERAGE:", "ADC (Cal'd):"; fields 1..5 as 0..4
  int64_t raw[5] = {}, average[5] = {}, calibrated[5] = {};
};

// Layout of the window's rows: controls stand in rows 25 pixels apart; in a row texts
// sit 13 below its top, buttons and fields 10, ticks 5. Helpers that place one control
// of the window at a row top, each returning its new number.
constexpr int kTrxCalRowPitch = 25;
int64_t TRX_CalText(int x, int rowTop, int w, const std::string& text, unsigned flags = 0);
int64_t TRX_CalHeading(int x, int rowTop, int w, const std::string& text, int64_t colour);
int64_t TRX_CalButton(int x, int rowTop, int w, const std::string& text, int64_t number = -1);
int64_t TRX_CalField(int x, int rowTop, int w, const std::string& text, bool readOnly);
int64_t TRX_CalTick(int x, int rowTop, int64_t number = -1);   // hidden
int64_t TRX_CalClock(int x, int rowTop);                       // hidden
// "N" + text for the next instruction number, which then advances.
std::string TRX_CalInstruction(int* instruction, const std::string& text);
constexpr int64_t kTrxCalYellow = 0x00FFFF;   // heading background, 0x00BBGGRR

// The controls of the window open now (or opened last). Main thread.
const TrxCalControls& TRX_CalWindowControls();

// Opens the window and runs its loop until it closes; refuses (after an "Info" report)
// when no instrument is connected, and reports when the window cannot open. Main
// thread, blocks its caller. Returns 0.
int64_t TRX_CalibrationWindow();
