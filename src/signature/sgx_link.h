// Connection of a signature analyser through the FTDI layer of links: open, the check
// of the EEPROM descriptor against the chosen model, the enable bit, the flush of the
// receive queue, the calibration load and the first generator settings; the close;
// and the tracker that notices a change of the link state.
#pragma once
#include <cstdint>

constexpr int64_t kSgxEnableBit = 0x2;        // register 1 bit 1: the instrument's enable
constexpr int64_t kSgxFlushWaitMs = 50;       // before and after the flush
constexpr int64_t kSgxGeneratorWaitMs = 250;  // after each of the two first settings
constexpr int64_t kSgxFlushPieceLimit = 64;   // flush reads of at most 16384 bytes each

// Opens the FTDI device and checks its descriptor. Accepted: the enable bit goes out
// alone (register 1), the receive queue is emptied, the calibration is loaded and the
// generator is set to 400 mV and then 200 mV; SGX_SendSettingsRequest asks for the
// user's settings. A failed open ("SGX #0061") or a wrong descriptor ("SGX #0059",
// "SGX #0060"; the device is closed again, nothing written) leaves the link down with
// SGX_CommsHold and SGX_CommsThreadState cleared. SGX_CommsCommandFlag holds the comms
// thread aside throughout. Main thread. Returns 0.
int64_t SGX_StartConnection();

// Writes "SGX_StopConnection()" to the log; when the link is up, closes the device
// (under FtdiMutex) and asks for a panel redraw. Main thread or the comms thread (its
// time-out), without FtdiMutex held. Returns 0.
int64_t SGX_StopConnection();

// Copies status_USB into SGX_LastPortState when they differ and then sets
// SGX_ScopeRedrawFlag, so the scopes are redrawn once per link change. Main thread.
int64_t SGX_TrackPortState();

// Hook of the signature analysers' control refresh; does nothing. Returns 0.
int64_t SGX_EmptyHookA();
