// What a benchmark process has spent: wall time, CPU time and wake-ups, for the
// benchmarks that measure an idle or lightly loaded program rather than one call.
#pragma once

#include <set>
#include <string>

namespace benchsupport {

// Seconds of the steady clock since the first call in this process. Any thread.
double WallSeconds();
// User and system CPU time of the whole process so far, seconds. Any thread.
double ProcessCpuSeconds();
// Voluntary context switches of the calling thread so far: each one is a wake-up
// after a wait. Call it on the thread measured.
long ThreadWakeups();

// The ids of this process's threads now (as named under /proc/self/task). Any thread.
std::set<std::string> ThreadIds();
// The ids in `all` that are not in `some`. Pure.
std::set<std::string> ThreadsWithout(const std::set<std::string>& all, const std::set<std::string>& some);
// CPU seconds and voluntary context switches (wake-ups after a wait) of the given
// threads of this process so far; a thread that has ended counts nothing. Any thread.
double ThreadsCpuSeconds(const std::set<std::string>& tids);
long ThreadsWakeups(const std::set<std::string>& tids);

}  // namespace benchsupport
