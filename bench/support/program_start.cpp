/*
 * Starts the program on given settings, drives its main loop, and meters its use as the difference
 * between two snapshots.
 */
#include "support/program_start.h"

#include <cstdio>
#include <fstream>
#include <utility>

#include "app/main_loop.h"
#include "app/startup.h"
#include "support/process_usage.h"

namespace benchsupport {

bool StartProgramWithSettings(const std::string& systemSettings) {
  // The temporary stream closes at the end of this statement, so the file is complete before
  // start-up.
  std::ofstream("settings/system_settings.json") << systemSettings;
  if (ALL_StartProgram() != 0) return true;
  std::fprintf(stderr, "start-up failed\n");
  return false;
}

long RunPassesUntil(const std::function<bool()>& done, double limit) {
  long passes = 0;
  const double end = WallSeconds() + limit;
  // A condition already met runs no pass; the limit is checked between passes, so one may overrun
  // it.
  while (!done() && WallSeconds() < end) {
    ALL_RunMainLoopPass();
    ++passes;
  }
  return passes;
}

ProgramMeter::ProgramMeter(std::set<std::string> ours, std::set<std::string> sim)
    : ours_(std::move(ours)), sim_(std::move(sim)) {}

void ProgramMeter::Start() { start_ = Now(); }

Usage ProgramMeter::Read() const {
  const Usage now = Now();
  return {now.wall - start_.wall, now.cpu - start_.cpu, now.wakeups - start_.wakeups};
}

Usage ProgramMeter::Now() const {
  // Simulator threads must outlive the measurement: an ended one's time stays in the process total
  // but is no longer subtracted.
  return {WallSeconds(), ProcessCpuSeconds() - ThreadsCpuSeconds(sim_), ThreadsWakeups(ours_)};
}

}  // namespace benchsupport
