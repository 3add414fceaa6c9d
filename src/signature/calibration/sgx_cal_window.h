// The signature analysers' calibration wizard (window 5433, "Calibrate <model> ADC/DAC"):
// numbered steps that set the main output to +10, +1, 0, -1 and -10 V (and, on the
// DC-bias models, the BLUE socket to +10 and -10 V), adjust the DAC codes until the
// multimeter shows the target, capture the codes and the two ADC averages, and store
// them in "SGX_cal.txt" and the instrument's EEPROM. A factory section shows the values,
// reads a network multimeter and runs the automatic sequence.
//
// Modal, with its own event loop; it closes only on its own close box or the program's
// quit, and every way out puts the generator back to the user's settings before the
// link is ended, so that no calibration output outlives it.
#pragma once
#include <cstdint>

#include "signature/calibration/sgx_cal_sequence.h"

constexpr int64_t kSgxCalWindow = 5433;
constexpr int64_t kSgxCalDacField = 5402;        // the code last sent in register 3
constexpr int64_t kSgxCalAdc0Live = 5423, kSgxCalAdc1Live = 5427;
constexpr int64_t kSgxCalBiasSetPlus10 = 5631, kSgxCalBiasSetMinus10 = 5639;
constexpr int64_t kSgxCalBiasCalibratePlus10 = 5638, kSgxCalBiasCalibrateMinus10 = 5646;
constexpr int64_t kSgxCalBiasPlus10Field = 5647, kSgxCalBiasMinus10Field = 5648;
// First number of each output's six adjust buttons, in the order +10, +1, 0, -1, -10 V,
// DC bias +10 V, -10 V; within a group the numbers go from "++Course Adj." (+500) to
// "--Course Adj." (-500).
constexpr int64_t kSgxCalAdjustFirst[7] = {5372, 5378, 5384, 5390, 5396, 5632, 5640};
constexpr int64_t kSgxCalAdjustSteps[6] = {500, 25, 1, -1, -25, -500};

// Numbers the window system gave the step labels and the multimeter and sequence rows'
// controls.
struct SgxCalControls {
  int64_t firstStep = 0, blueStep = 0, storeStep = 0;   // labels of steps 1, 12 and the last
  int64_t address = 0, connect = 0, range = 0, measure = 0, reading = 0;
  int64_t go = 0, status = 0, countdown = 0;
};

// The controls of the window open now (or opened last). Main thread.
const SgxCalControls& SGX_CalWindowControls();
// The working codes of the window open now. Main thread.
const SgxCalCodes& SGX_CalWorkingCodes();

// Opens the wizard for activeInstrument and runs it until it closes. Without a
// connected instrument: "Info" / "SGX #0056", nothing opened for longer than the report.
// Window not opened: "Error" / "SGX #0057". Main thread, blocks its caller. Returns 0.
int64_t SGX_CalibrationWindow();
