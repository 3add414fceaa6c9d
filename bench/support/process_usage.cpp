// Process usage read from the kernel's resource counters.
#include "support/process_usage.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace benchsupport {

namespace {

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

}  // namespace

double WallSeconds() {
  using Clock = std::chrono::steady_clock;
  // Initialised once, by whichever call comes first, even with threads racing, so readings count
  // from that call and only differences between them matter.
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

long ThreadWakeups() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  // Involuntary switches (preemption) are counted in a separate field and left out here.
  return usage.ru_nvcsw;
}

std::set<std::string> ThreadIds() {
  std::set<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.insert(entry.path().filename().string());
  }
  return ids;
}

std::set<std::string> ThreadsWithout(const std::set<std::string>& all, const std::set<std::string>& some) {
  std::set<std::string> out;
  for (const std::string& id : all) {
    // Given the ids taken after and before a start-up, this leaves the threads it added.
    if (some.count(id) == 0) out.insert(id);
  }
  return out;
}

double ThreadsCpuSeconds(const std::set<std::string>& tids) {
  double total = 0;
  for (const std::string& tid : tids) {
    std::ifstream in("/proc/self/task/" + tid + "/schedstat");
    double ns = 0;
    // The first field of schedstat is time on the CPU in nanoseconds; an ended thread has no file,
    // so the read fails and its earlier time drops out of the total.
    if (in >> ns) total += ns / 1e9;
  }
  return total;
}

long ThreadsWakeups(const std::set<std::string>& tids) {
  long total = 0;
  for (const std::string& tid : tids) {
    std::ifstream status("/proc/self/task/" + tid + "/status");
    std::string line;
    while (std::getline(status, line)) {
      // Matching at position 0 keeps out the "nonvoluntary_ctxt_switches:" line; 24 is the label's
      // length, and atol skips the blank after it.
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::atol(line.c_str() + 24);
    }
  }
  return total;
}

}  // namespace benchsupport
