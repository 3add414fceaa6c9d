// State of the calibration bench's network devices, the multimeter client and the
// relay fixture (main thread: the calibration windows). Reset by ALL_ResetDmmState
// (through ALL_ResetLinkState).
#pragma once
#include <cstdint>
#include <string>

constexpr int64_t kDmmReceiveBytes = 65536;

// Receive block of the multimeter's replies (bytes).
extern uint8_t DmmReceiveBuffer[kDmmReceiveBytes];
// Last value read from the multimeter, in the range's base unit (V, A or ohm).
extern double DmmReading;
// Connection to the multimeter (a plat TCP connection id), 0 when there is none.
extern int64_t DmmConnection;
// Range text last configured on the multimeter, "" until the first reading.
extern std::string DmmLastCommand;
// 1 when DmmReading holds the answer to the last reading asked for; 0 at start-up and
// after a reading that got no reply, an unparsable reply or no connection.
extern int64_t DmmReadingValid;
// Connection to the relay fixture (a plat TCP connection id), 0 when there is none.
// Kept open when the calibration window closes.
extern int64_t FixtureConnection;

// Initial values of the globals above. Main thread.
void ALL_ResetDmmState();
