// What a benchmark process has spent: wall time, CPU time and wake-ups, for the
// benchmarks that measure an idle or lightly loaded program rather than one call.
#pragma once

namespace benchsupport {

// Seconds of the steady clock since the first call in this process. Any thread.
double WallSeconds();
// User and system CPU time of the whole process so far, seconds. Any thread.
double ProcessCpuSeconds();
// Voluntary context switches of the calling thread so far: each one is a wake-up
// after a wait. Call it on the thread measured.
long ThreadWakeups();

}  // namespace benchsupport
