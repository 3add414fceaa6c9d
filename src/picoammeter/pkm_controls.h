// The picoammeters' control state: clamping the choices, deriving their labels and
// values, and the tables behind them.
//
//   range index  label    full scale  readout unit      sample-rate index  Hz  label
//   0            200 pA   2e-10 A     pA                0                  2   "2 Hz"
//   1            2 nA     2e-9        nA                1                  10  "10 Hz"
//   2            20 nA    2e-8        nA                2                  20  "20 Hz"
//   3            200 nA   2e-7        nA
//   4            2 µA     2e-6        µA                averaging index 0..9: N = 1, 2,
//   5            20 µA    2e-5        µA                4, 8, 10, 16, 20, 32, 40, 64
//   6            200 µA   2e-4        µA
//   7            2 mA     2e-3        mA
#pragma once
#include <cstdint>
#include <string>

constexpr double kPkmFullScale[8] = {2e-10, 2e-9, 2e-8, 2e-7, 2e-6, 2e-5, 2e-4, 2e-3};
constexpr int64_t kPkmMaxRangeIndex = 7;
constexpr int64_t kPkmMaxRateIndex = 2;
constexpr int64_t kPkmMaxAveragingIndex = 9;
constexpr int64_t kPkmMaxTimebaseIndex = 12;
constexpr int64_t kPkmMaxYScaleIndex = 27;
constexpr float kPkmMaxSourceVolts = 40.0f;

// The entry every changer of the control state calls: PKM_ApplyControlValues.
// Main thread. Returns 0.
int64_t PKM_UpdateControls();

// Holds every choice in its range (range indices, sample rate, averaging, time base, Y
// scale, source voltages), derives the labels, full scales, counts and spans, hands
// the decoder its inputs, and sends the settings while InstrumentState is 1.
// Main thread. Returns 0.
int64_t PKM_ApplyControlValues();

// Fills PKM_RangeFullScale with the full scale of each range index. Main thread.
// Returns 0.
int64_t PKM_InitRangeTable();

// The value in the unit of the range index (pA, nA, µA, mA; any other index: A,
// unscaled) with exactly `decimals` decimals (0..20), a blank and the unit:
// (1.5e-9, 2, 4) -> "1.5000 nA". Reads MicroSign. Main thread.
std::string PKM_FormatCurrent(double value, int64_t rangeIndex, int64_t decimals);

// The sample-rate index nearest to a stored sample-rate value; -1 for a value that
// is not a number. Pure.
int64_t PKM_RateIndexOf(double rateValue);

// Copies the control values that the packet decoder reads (range indices, averaging
// counts, autoRunOnConnect, IsRecording) into PKM_DecoderInputs. Main thread.
void PKM_PublishDecoderInputs();

// True when the active model has two input channels (its row names the dual channel
// table). Main thread.
bool PKM_IsDualChannelModel();
