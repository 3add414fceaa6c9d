// Test hooks of the test-plan commands. Not for program code.
#pragma once
#include <cstdint>

// Replaces the 150 ms wait after a Good or Bad mark by `wait`, which gets the
// milliseconds asked for; nullptr restores real sleeping. Main thread.
void SGX_SetMarkWaitForTest(void (*wait)(int64_t ms));
