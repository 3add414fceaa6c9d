// Generator settings of the signature analysers and their register writes.
#include "signature/sgx_generator.h"

#include "core/core_state.h"
#include "links/links_state.h"
#include "links/register_frames.h"
#include "signature/calibration/sgx_calibration.h"

namespace {

// Translates the applied generator settings into RegisterImage and sends it over the FTDI link.
// Three lookups, for level, resistor and frequency, report whether a value is listed and leave
// their outputs alone when it is not. SGX_SendGeneratorSettings then keeps the earlier codes,
// scale or factors, fills the image completely and only afterwards writes it.
constexpr int64_t kModeBits = 0x4 | 0x8;           // register 1 bits 2 and 3
constexpr int64_t kHighRangeBit = 0x20;            // register 1 bit 5: 2000 mV and more
constexpr int64_t kLowRangeTopMv = 1000;
constexpr int64_t kRequestBits = 0xE000;           // register 1 bits 13..15
constexpr int64_t kLow28Bits = 0x0FFFFFFF;         // register 1 without bits 28..31
constexpr int64_t kPoints = 64;
constexpr int64_t kRegister23 = 5;

// The value is held as a pointer, so a resistor global changed later counts from the next
// selection on.
struct Resistor {
  int64_t ohms;
  float* value;
  bool smallModels;   // offered by SGX400 and SGX401A too
};
const Resistor kResistors[] = {
    {50, &SGX_Resistor50ohm, false},   {100, &SGX_Resistor100ohm, true},
    {200, &SGX_CalResistor200, false}, {500, &SGX_Resistor500ohm, false},
    {1000, &SGX_CalResistor1k, true},  {2000, &SGX_Resistor2Kohm, false},
    {5000, &SGX_Resistor5Kohm, false}, {10000, &SGX_CalResistor10k, true},
};

struct FrequencyRow {
  int64_t hz, factorA, factorB;
};
// In each row hz times factorA is 1000, as in 50 x 20 or 200 x 5.
constexpr FrequencyRow kFrequencies[] = {{10, 100, 1}, {20, 50, 2},  {50, 20, 4},  {100, 10, 8},
                                         {200, 5, 16}, {500, 2, 40}, {1000, 1, 80}};

bool IsSmallModel(std::string_view model) { return model == "SGX400" || model == "SGX401A"; }
bool IsLargeModel(std::string_view model) {
  return model == "SGX500" || model == "SGX540" || model == "SGX540B" || model == "SGX580";
}

}  // namespace

bool SGX_FindLevelRow(int64_t amplitudeMv, SgxLevelRow* row) {
  for (const SgxLevelRow& entry : SgxGeneratorLevelTable) {
    if (entry.amplitudeMv == amplitudeMv) {
      *row = entry;
      return true;
    }
  }
  return false;
}

bool SGX_SelectResistor(std::string_view model, int64_t ohms, float* value) {
  const bool small = IsSmallModel(model);
  if (!small && !IsLargeModel(model)) return false;
  for (const Resistor& r : kResistors) {
    // A small model needs the row's flag, a large one takes any row: 500 ohms is refused for
    // SGX400 and found for SGX500.
    if (r.ohms == ohms && (r.smallModels || !small)) {
      *value = *r.value;
      return true;
    }
  }
  return false;
}

bool SGX_FrequencyFactors(int64_t hz, int64_t* factorA, int64_t* factorB) {
  for (const FrequencyRow& row : kFrequencies) {
    if (row.hz == hz) {
      *factorA = row.factorA;
      *factorB = row.factorB;
      return true;
    }
  }
  return false;
}

int64_t SGX_SendGeneratorSettings() {
  if (status_USB != 1) return 0;
  // A reference into the image: every change to control below changes register 1 itself.
  int64_t& control = RegisterImage[1];
  control &= ~kModeBits;

  const int64_t amplitude = SGX_RoundNearest(SGX_AppliedAmplitude);
  SgxLevelRow row{};
  // An amplitude without a row leaves registers 4 and 5 and the range bit as they were, though
  // register 6 still receives it. Of the listed ones, 1000 clears the bit and 2000 sets it.
  if (SGX_FindLevelRow(amplitude, &row)) {
    RegisterImage[4] = row.level;
    RegisterImage[5] = row.zero;
    if (amplitude <= kLowRangeTopMv) {
      control &= ~kHighRangeBit;
    } else {
      control |= kHighRangeBit;
    }
  }
  RegisterImage[6] = amplitude;

  const int64_t ohms = SGX_RoundNearest(SGX_AppliedSourceResistance);
  float resistor = 0;
  if (SGX_SelectResistor(activeInstrument, ohms, &resistor)) {
    // The scale comes from the resistor's stored value, while register 8 carries the nominal size:
    // a 100 ohm resistor stored as 101.8 gives a scale of 102 and a register value of 100.
    SGX_SignatureScale = SGX_RoundNearest(resistor);
  }
  RegisterImage[8] = ohms;

  const int64_t hz = SGX_RoundNearest(SGX_AppliedFrequency);
  int64_t factorA = 0, factorB = 0;
  if (SGX_FrequencyFactors(hz, &factorA, &factorB)) {
    SGX_PointCount = kPoints;
    SGX_FreqFactorA = factorA;
    SGX_FreqFactorB = factorB;
  }

  // These come from the globals and not from the lookup, so an unlisted frequency sends the
  // previous points and factors.
  RegisterImage[10] = SGX_PointCount;
  RegisterImage[11] = SGX_FreqFactorA;
  RegisterImage[12] = SGX_FreqFactorB;
  RegisterImage[14] = hz;
  RegisterImage[16] = SGX_SigNumber;
  RegisterImage[17] = SGX_ComNumber;
  // At zero bias the formula reduces to the midpoint, the same code that register 21 carries.
  RegisterImage[20] = SGX_RoundNearest(SGX_DcBias * DCBIAS_gain + DCBIAS_midpoint);
  RegisterImage[21] = SGX_RoundNearest(DCBIAS_midpoint);
  RegisterImage[22] = SGX_GeneratorSetting;
  RegisterImage[23] = kRegister23;

  constexpr int64_t kFtdi = 0;
  // The arguments are first register and count, so 30, 2 covers 30 and 31, and 7, 9 covers 7 to
  // 15.
  ALL_WriteRegisters(30, 2, kFtdi);
  ALL_WriteRegisters(0, 6, kFtdi);
  ALL_WriteRegisters(6, 1, kFtdi);
  ALL_WriteRegisters(7, 9, kFtdi);
  ALL_WriteRegisters(16, 8, kFtdi);

  // Request bits placed in register 1 before the call go out with this write only.
  control &= kLow28Bits;
  control &= ~kRequestBits;
  return 0;
}
