// The PWX70's recording: each new result message feeds the value table's history and
// the running 100 ms period; every period stores its means of Urms and Irms with the
// local time of day as one session sample while a recording runs, and a recording of
// 1,000,000 samples is saved as a part of a chain (written on a worker thread) and
// goes on in a fresh part. Main thread unless said otherwise.
#pragma once
#include <cstdint>

// A result message the main thread has not taken yet (PWX_ResultPacketCount moved):
// one history entry (Urms, Irms, frequency, P, S; none once the history is full) and
// Urms and Irms added to the period's sums. Returns 0.
int64_t PWX70_TakeResult();

// The 100 ms recording step of every PWX70 pass: when a period has ended, its means
// (when it saw results) are kept and, while recording and not paused, stored as the
// next sample; at 1,000,000 samples the part is saved and the chain moves on. Reports a
// part that could not be written. Returns 0.
int64_t PWX70_RecordStep();

// Waits (at most 30 s) until a part being written is in place; true when none is
// being written any more. Called before every session save and at the end.
bool PWX_FinishPartWrite();

// The end of the program or of the model: the part writer is joined with a bound.
// Returns 0.
int64_t PWX_EndThreads();
