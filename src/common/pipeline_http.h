// HTTP push of streamed samples: each flush turns the buffer into one compact JSON
// document left in a single slot (PipelinePayload, a newer one replaces an unsent
// one); a worker thread wakes every 500 ms, takes what waits and POSTs it with
// "Content-Type: application/json" and, when a token is set, "Authorization: Bearer
// " + token. No retry; the last status is kept for the Settings window.
#pragma once
#include <cstdint>
#include <string>

#include "common/common_state.h"

// The push document of count buffered samples: version, instrument (of the first
// sample), pushTime (local "%yyyy-%mm-%dd %hh:%ii:%ss"), sampleCount, status
// {recording} and one object per sample, the channel-2 members only when the first
// sample is of a two-channel instrument (dual). Compact; reals with 16 digits, NaN
// null. Pure.
std::string ALL_ComposePushDocument(const PipelineSample* samples, int64_t count,
                                    int64_t recording, const std::string& pushTime);

// Composes the document of the buffered samples into the slot together with the
// httpURL and httpAuthToken of this moment, and starts the push thread when it does
// not run (an ended one is joined first). Nothing when the pipeline is not started or
// the buffer is empty. Main thread, StreamBufferMutex not held. Returns 0.
int64_t ALL_PipelineQueueJson();

// Tells the push thread whether HTTP output is on; it ends at its next pass when it
// is off. Main thread (the tick passes httpEnabled each pass).
void ALL_PipelineSetHttpOn(bool on);

// Ends the push thread and joins it within ms milliseconds (a POST under way is
// aborted); true when it ended. Main thread.
bool ALL_PipelineEndHttpThread(int64_t ms);

// The push thread's body: runs while HTTP output is on and no end was asked for.
// Push thread only.
void ALL_PipelineHttpThread();

// POSTs body to url with the JSON content type and, when token is not empty, the
// bearer token; at most 30 s in all, TLS peers verified, only http and https. Puts the
// response's status into status; false when no exchange took place (no connection,
// time-out, abort). Any thread.
bool ALL_HttpPostJson(const std::string& url, const std::string& token, const std::string& body,
                      int64_t& status);
