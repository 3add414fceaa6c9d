// The picoammeters' recording of samples: the newest decoded packet taken whole into
// the record while a recording runs, the peaks and resistances kept beside it, every
// recorded sample streamed, and the split of a full record into chained session
// parts. The record itself is declared in pkm_state.h.
#pragma once
#include <cstdint>

#include "picoammeter/pkm_state.h"

// Publishes one decoded packet's values as one snapshot and raises PKM_NewSampleFlag.
// Service thread (the decoder); any thread in tests.
void PKM_PublishSample(const PkmSample& sample);

// Once per pass of the periodic procedure: forms the null-corrected readings, follows
// the peaks, stores the newest packet (once) while recording and not paused, streams
// it, splits the record when it holds the split size, and derives the resistances.
// A split hands the record's storage to the part writer (pkm_session_parts.h),
// advances the chain and goes on at once in fresh storage. Main thread. Returns 0.
int64_t PKM_RecordSample();

// The peak a MAXIMUM box shows restarts from the channel's averaged reading without
// the null: channel 1 or 2, positive (true) or negative peak. Main thread.
void PKM_ResetPeak(int channel, bool positive);
