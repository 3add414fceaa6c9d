// The live ADC averaging of the PWX70: raw codes summed as result messages bring them,
// means formed per period. The sums are guarded by PWX_AdcSumMutex (pwx_state.h).
#pragma once
#include <cstdint>

// Adds one reading's raw voltage and current codes to the period's sums. Service
// thread (and tests). Takes PWX_AdcSumMutex.
void PWX_AddRawAdcReading(double voltageCode, double currentCode);

// When at least periodMs have passed since the period's start: the means of the
// period's readings into PWX_VoltageAdc and PWX_CurrentAdcAverage (kept as they were
// when it had none), then sums and count 0 and a new period from `now`. Main thread.
// True when a period was closed.
bool PWX_TakeAdcAverages(int64_t now, int64_t periodMs);

// When the current averaging period of periodMs ends (ms of the clock): the time at
// which PWX_TakeAdcAverages closes it. Any thread. Takes PWX_AdcSumMutex.
int64_t PWX_AdcPeriodEnd(int64_t periodMs);

// Drops the readings summed so far and starts a new period at `now`. Main thread.
void PWX_RestartAdcAveraging(int64_t now);
