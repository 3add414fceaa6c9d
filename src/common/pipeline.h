// The data-streaming pipeline of picoammeter samples: buffered samples written as CSV
// files and posted over HTTP. The main loop drives it.
#pragma once
#include <cstdint>

// First call only: creates the stream-buffer and payload locks and stamps the last
// flush with the millisecond clock; later calls do nothing. Main thread. Returns 0.
int64_t ALL_PipelineInit();

// Once per main-loop pass: nothing while CSV, HTTP and MQTT streaming are all off; in
// time mode flushes the buffered samples when the set interval has passed since the
// last flush. Main thread. Returns 0.
int64_t ALL_PipelineTick();

// Writes the buffered samples to a new CSV file in the stream folder and empties the
// buffer, under the stream-buffer lock; returns at once when the stream was never
// initialised or holds no samples. Main thread. Returns 0.
int64_t ALL_PipelineWriteCsv();

// Final flush at exit: ALL_PipelineWriteCsv. Main thread. Returns 0.
int64_t ALL_PipelineStop();
