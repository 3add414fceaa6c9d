// Gadget numbers of the picoammeter calibration window (window 3000) and the facts of
// its rows, written once for the window, its actions, its refresh and the file save.
//
//   Source DAC rows (channel c, point + or -):  code  Set  "Read DMM"  volts
//     channel 1  +40 V                          3016  3017   3018      3019
//     channel 1  -40 V                          3021  3022   3023      3024
//     channel 2  +40 V                          3026  3027   3028      3029
//     channel 2  -40 V                          3031  3032   3033      3034
//   ADC range rows: range k (1..8) has the block base(k) = 3050 + 37 (k - 1); a row
//   starts at base + 0 (channel 1 +), 9 (channel 1 -), 19 (channel 2 +), 28 (channel 2 -)
//   and holds, from its start r:
//     r + 0 set range   r + 1 "Read DMM"   r + 2 volts   r + 3 ohms   r + 4 "I=V/R"
//     r + 5 current     r + 6 calibrate    r + 7 tick    r + 8 ADC value
//   except the channel-1 - row, whose ADC value is r + 9 (base + 18; base + 17 unused).
#pragma once
#include <cstdint>

constexpr int64_t kPkmCalWindow = 3000;
constexpr int64_t kPkmCalMainWindow = 26;

constexpr int64_t kPkmCalEraseButton = 3002;
constexpr int64_t kPkmCalStoreButton = 3003;
constexpr int64_t kPkmCalSerialField = 3006;
constexpr int64_t kPkmCalProductField = 3007;
constexpr int64_t kPkmCalCertField = 3008;
constexpr int64_t kPkmCalProtocolField = 3009;
constexpr int64_t kPkmCalCreateButton = 3010;
constexpr int64_t kPkmCalLoadButton = 3013;

constexpr int64_t kPkmCalStatusField[2] = {3378, 3379};
constexpr int64_t kPkmCalLiveField[2] = {3381, 3382};
constexpr int64_t kPkmCalAverageField[2] = {3385, 3386};
constexpr int64_t kPkmCalStabilityField[2] = {3387, 3388};

constexpr int64_t kPkmCalDmmAddress = 3415;
constexpr int64_t kPkmCalDmmConnect = 3416;
constexpr int64_t kPkmCalDmmMeasure = 3418;
constexpr int64_t kPkmCalDmmRange = 3419;
constexpr int64_t kPkmCalDmmReading = 3420;

// The six adjust buttons 1611 .. 1616 and the step of each.
constexpr int64_t kPkmCalFirstAdjust = 1611;
constexpr int64_t kPkmCalAdjustSteps[6] = {25, 5, 1, -1, -5, -25};

// Channels 1 and 2 (index 0, 1).
constexpr int64_t kPkmCalAutoAdjustButton[2] = {3025, 3035};
constexpr int64_t kPkmCalAutoAdjustTick[2] = {3043, 3045};

// One source DAC row.
struct PkmCalDacRow {
  int64_t code, set, read, volts;
};
// [channel][0 = +40 V, 1 = -40 V]
constexpr PkmCalDacRow kPkmCalDacRows[2][2] = {{{3016, 3017, 3018, 3019}, {3021, 3022, 3023, 3024}},
                                               {{3026, 3027, 3028, 3029}, {3031, 3032, 3033, 3034}}};

// One ADC range row's gadgets.
struct PkmCalRangeRow {
  int64_t set, read, volts, ohms, divide, amps, calibrate, tick, adc;
};

constexpr int64_t kPkmCalRangeBase = 3050;
constexpr int64_t kPkmCalRangeBlock = 37;
// Start of a row within its range's block, by [channel][sign: 0 = +, 1 = -].
constexpr int64_t kPkmCalRowStart[2][2] = {{0, 9}, {19, 28}};

// The row of range k (1..8), channel 0 or 1, sign 0 (+) or 1 (-).
constexpr PkmCalRangeRow PKM_CalRangeRow(int64_t range, int64_t channel, int64_t sign) {
  const int64_t r = kPkmCalRangeBase + kPkmCalRangeBlock * (range - 1) + kPkmCalRowStart[channel][sign];
  const int64_t adc = (channel == 0 && sign == 1) ? r + 9 : r + 8;
  return {r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6, r + 7, adc};
}
static_assert(PKM_CalRangeRow(1, 0, 0).volts == 3052 && PKM_CalRangeRow(1, 0, 1).adc == 3068);
static_assert(PKM_CalRangeRow(8, 1, 1).adc == 3345 && PKM_CalRangeRow(8, 1, 0).volts == 3330);
static_assert(PKM_CalRangeRow(8, 1, 1).adc < kPkmCalStatusField[0], "the range rows end before the readouts");

// What the window knows of each range ("Range1" .. "Range8", index 0 .. 7).
struct PkmCalRangeFacts {
  int64_t rangeIndex;        // the control's input range index
  const char* status;        // text of the status readout after its range button
  const char* plusCaption;   // range buttons of the + and - rows
  const char* minusCaption;
  const char* plusVolts;     // initial voltage fields
  const char* minusVolts;
  const char* ohms;          // initial resistance field
  const char* ohmsUnit;      // unit labels
  const char* ampsUnit;
  const char* meterRange;    // multimeter range of "Read DMM"
  double ohmsFactor;         // field unit -> ohms (a multiplication)
  double ampsFactor;         // field unit -> amperes
  double ohmsShown;          // ohms -> field unit (a multiplication, not a division)
  double ampsShown;          // amperes -> field unit
  double k;                  // "I=V/R": I = V / (R x 1000) x k in the field's unit
};

constexpr PkmCalRangeFacts kPkmCalRangeFacts[8] = {
    {7, "2mA (RL0/PGA1), 2Hz, avrgr=10x", "+2mA (20V)", "-2mA (-20V)", "20", "-20", "10", " k Ohms", " mA", "100V",
     1e3, 1e-3, 1e-3, 1e3, 1e3},
    {6, "200uA (RL0/PGA8), 2Hz, avrgr=10x", "+200uA (2V)", "-200uA (-2V)", "2", "-2", "10", " k Ohms", " uA",
     "10V", 1e3, 1e-6, 1e-3, 1e6, 1e6},
    {5, "20uA (RL1/PGA1), 2Hz, avrgr=10x", "+20uA (20V)", "-20uA (-20V)", "20", "-20", "1", " M Ohms", " uA",
     "100V", 1e6, 1e-6, 1e-6, 1e6, 1e3},
    {4, "2uA (RL1/PGA8), 2Hz, avrgr=10x", "+2uA (2V)", "-2uA (-2V)", "2", "-2", "1", " M Ohms", " uA", "10V", 1e6,
     1e-6, 1e-6, 1e6, 1e3},
    {3, "200nA (RL2/PGA1), 2Hz, avrgr=10x", "+200nA (0.2V)", "-200nA (-0.2V)", "0.2", "-0.2", "1", " M Ohms",
     " nA", "1V", 1e6, 1e-9, 1e-6, 1e9, 1e6},
    {2, "20nA (RL2/PGA8), 2Hz, avrgr=10x", "+20nA (20V)", "-20nA (-20V)", "20", "-20", "1", " G Ohms", " nA",
     "100V", 1e9, 1e-9, 1e-9, 1e9, 1e3},
    {1, "2nA (RL3/PGA1), 2Hz, avrgr=10x", "+2nA (2V)", "-2nA (-2V)", "2", "-2", "1", " G Ohms", " nA", "10V", 1e9,
     1e-9, 1e-9, 1e9, 1e3},
    {0, "200pA (RL3/PGA8), 2Hz, avrgr=10x", "+200pA (0.2V)", "-200pA (-0.2V)", "0.2", "-0.2", "1", " G Ohms",
     " pA", "1V", 1e9, 1e-12, 1e-9, 1e12, 1e6},
};
