// The signal generator of the signature analysers: the applied amplitude, source
// resistance, frequency, DC bias and Sig/Com numbers become register values that go to
// the instrument, and set the point scaling of the next signatures.
//
//   register  content
//   1         bits 2, 3 cleared; bit 5 set for 2000 mV and more, cleared for 0..1000 mV;
//             bits 13..15 and 28..31 cleared in the image after the send
//   4, 5      level and zero code of the amplitude's row of SgxGeneratorLevelTable
//   6         amplitude, mV        8   source resistance, ohms
//   10        points per signature (64)
//   11, 12    SGX_FreqFactorA, SGX_FreqFactorB        14   frequency, Hz
//   16, 17    SGX_SigNumber, SGX_ComNumber
//   20        DC-bias DAC code of SGX_DcBias          21   DC-bias DAC code of 0 V
//   22        SGX_GeneratorSetting                    23   the constant 5
//
// Registers 0, 2, 3, 7, 9, 13, 15, 18, 19, 30 and 31 go out as they stand.
#pragma once
#include <cstdint>
#include <string_view>

#include "signature/sgx_state.h"

// The level table's row of an amplitude (mV); false when it has none. Main thread.
bool SGX_FindLevelRow(int64_t amplitudeMv, SgxLevelRow* row);

// The source resistor that a model selects for a resistance in ohms: its value (from
// the resistor globals); false when the model has no resistor of that size.
// SGX400 and SGX401A offer 100, 1000 and 10000; SGX500, SGX540, SGX540B and SGX580 also
// 50, 200, 500, 2000 and 5000. Main thread.
bool SGX_SelectResistor(std::string_view model, int64_t ohms, float* value);

// Divisor parts of a frequency in Hz (10, 20, 50, 100, 200, 500, 1000); false for any
// other frequency. Pure.
bool SGX_FrequencyFactors(int64_t hz, int64_t* factorA, int64_t* factorB);

// When status_USB is 1: fills the generator's registers from the applied values and
// writes them over the FTDI link in five writes (30-31, 0-5, 6, 7-15, 16-23), and sets
// SGX_SignatureScale, SGX_PointCount and the frequency factors for the listed values
// (others leave them). Without a link nothing changes, not even the image. Main
// thread. Returns 0.
int64_t SGX_SendGeneratorSettings();
