// Start-up of the program for the benchmarks that run it whole against a simulated
// instrument, and what its own threads spend meanwhile.
#pragma once

#include <functional>
#include <set>
#include <string>

namespace benchsupport {

// Writes `systemSettings` (JSON) as the program's system settings in the current
// program folder and starts the program. False, having said why on stderr, when the
// start-up fails. Main thread.
bool StartProgramWithSettings(const std::string& systemSettings);

// Runs main-loop passes until `done` holds or `limit` seconds of wall time passed.
// Returns the passes run. Main thread.
long RunPassesUntil(const std::function<bool()>& done, double limit);

// What the program's threads spent between two readings: wall and CPU seconds (the
// simulator's threads left out) and wake-ups (voluntary context switches).
struct Usage {
  double wall = 0, cpu = 0;
  long wakeups = 0;
};

// Reads Usage for the program's threads `ours`, leaving out the simulator's `sim`.
// Any thread.
class ProgramMeter {
 public:
  ProgramMeter(std::set<std::string> ours, std::set<std::string> sim);
  void Start();
  Usage Read() const;

 private:
  Usage Now() const;
  std::set<std::string> ours_, sim_;
  Usage start_;
};

}  // namespace benchsupport
