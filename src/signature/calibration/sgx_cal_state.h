// State of the signature analysers' calibration: the bench multimeter that the wizard
// reads over SCPI (its own connection, apart from the links' multimeter client, as the
// wizard connects it itself). Main thread only. Every global gets its initial value in
// SGX_ResetCalibrationState (called by SGX_ResetState).
#pragma once
#include <cstdint>
#include <string>

constexpr int64_t kSgxDmmResponseBytes = 65536;

// TCP connection to the multimeter (a plat TCP connection id), 0 while none is open.
// Written by the wizard's Connect and by SGX_MeasureWithDmm when the meter has closed it.
extern int64_t DmmScpiConnection;
// Range text of the current reading request (a copy of the argument).
extern std::string SGX_CalDmmRange;
// Range text last configured on the meter; "" until the first configuration and after
// the connection was lost (the next reading configures again).
extern std::string DmmScpiConfiguredRange;
// Receive block of the meter's replies (bytes).
extern uint8_t DmmResponseBuffer[kSgxDmmResponseBytes];
// The last reply, one character per received byte.
extern std::string DmmScpiResponse;
// The last value read, volts or amperes; keeps its value when a reading fails.
extern double DmmScpiReading;
// 1 when DmmScpiReading is the answer to the last reading asked for; 0 at start-up and
// after a reading without connection, without reply or with a reply out of the form.
extern int64_t DmmScpiReadingValid;

// Initial values of the globals above. Main thread.
void SGX_ResetCalibrationState();
