// Globals of the signature analysers' calibration.
#include "signature/calibration/sgx_cal_state.h"

#include <cstring>

// Defines the multimeter state that the wizard shares with the reading code. The reset forgets the
// connection id without closing the connection, and marks the last reading as not valid.
int64_t DmmScpiConnection;
std::string SGX_CalDmmRange;
std::string DmmScpiConfiguredRange;
uint8_t DmmResponseBuffer[kSgxDmmResponseBytes];
std::string DmmScpiResponse;
double DmmScpiReading;
int64_t DmmScpiReadingValid;

void SGX_ResetCalibrationState() {
  DmmScpiConnection = 0;
  SGX_CalDmmRange.clear();
  DmmScpiConfiguredRange.clear();
  std::memset(DmmResponseBuffer, 0, sizeof DmmResponseBuffer);
  DmmScpiResponse.clear();
  DmmScpiReading = 0.0;
  DmmScpiReadingValid = 0;
}
