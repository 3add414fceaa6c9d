// Test hooks of the signature analysers. Not for program code.
#pragma once
#include <cstdint>

// Replaces the waits of the connection sequence (flush and generator settings) by
// `wait`, which gets the milliseconds asked for; nullptr restores real sleeping.
// Main thread.
void SGX_SetConnectionWaitForTest(void (*wait)(int64_t ms));

// One pass of the comms thread without its 1 ms sleep: poll, time-out check, packet
// reading and the reconnection probe, under the same conditions as the thread.
// For tests that run no comms thread.
void SGX_RunCommsPassForTest();
