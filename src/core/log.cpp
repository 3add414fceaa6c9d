/*
 * Stamps entries with the local time and appends them to the log file under one mutex, from
 * whichever thread calls. The report routines log first and then show a box, on the main thread
 * only. When an append fails on a worker, a flag carries the warning over to the main thread,
 * which shows it on its next check.
 */
#include "core/log.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "core/text.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

constexpr const char* kLogFile = "log.txt";

// One entry at a time, any thread, under any other lock: near the end of the lock order
// (core/locks_and_threads.h).
std::mutex gLogMutex;
std::atomic<bool> gLogWarningPending{false};    // set by workers, shown by main thread
const std::thread::id gMainThread = std::this_thread::get_id();  // static init runs on main

// Keeps the last two decimal digits with a leading zero: 7 gives "07". Expects v not to be
// negative.
void AppendTwoDigits(std::string& out, int v) {
  out += static_cast<char>('0' + (v / 10) % 10);
  out += static_cast<char>('0' + v % 10);
}

void ShowLogWarning() {
  plat::MessageBox("Warning #xxxx", "cannot write to log.txt", plat::MessageIcon::Warning);
}

}  // namespace

bool ALL_IsMainThread() { return std::this_thread::get_id() == gMainThread; }

std::string ALL_FormatLogEntry(const plat::DateTime& t, std::string_view text) {
  std::string line = "[";
  AppendTwoDigits(line, t.day);
  line += '-';
  line += plat::MonthAbbrev(t.month);
  line += '-';
  line += std::to_string(t.year);
  line += ' ';
  AppendTwoDigits(line, t.hour);
  line += ':';
  AppendTwoDigits(line, t.minute);
  line += ':';
  AppendTwoDigits(line, t.second);
  line += "] ";
  line += text;
  line += "\r\n";
  return line;
}

void ALL_WriteLog(std::string_view text) {
  bool written;
  {
    // The time is read under the lock too, so entries reach the file in the order they were
    // stamped. The block ends before any warning: a modal box shown under the lock would stall
    // every other thread that logs.
    std::lock_guard<std::mutex> lock(gLogMutex);
    written = plat::AppendFile(kLogFile, ALL_FormatLogEntry(plat::LocalNow(), text));
  }
  if (written) return;
  if (ALL_IsMainThread()) {
    ShowLogWarning();
  } else {
    gLogWarningPending = true;  // a worker never shows a dialog
  }
}

void ALL_ShowPendingLogWarning() {
  if (!ALL_IsMainThread()) return;
  // Reads and clears the flag in one step, so a failure that a worker flags while the box is open
  // is kept for the next call.
  if (gLogWarningPending.exchange(false)) ShowLogWarning();
}

void ALL_ReportSaveFailure(std::string_view procedure, std::string_view file) {
  const std::string text = "Failed to save file: " + std::string(file);
  ALL_WriteLog("Error ('" + std::string(procedure) + "') - " + text);
  if (ALL_IsMainThread()) plat::MessageBox("Error", text, plat::MessageIcon::Error);
}

void ALL_Report(std::string_view kind, std::string_view code, std::string_view text) {
  std::string line;
  line.reserve(kind.size() + code.size() + text.size() + 2);
  line.append(kind).append(",").append(code).append(",").append(text);
  // If this append fails on the main thread, the log warning appears before the report's own box.
  ALL_WriteLog(line);
  if (!ALL_IsMainThread()) return;

  const std::string lower = ALL_LowerCase(kind);
  plat::MessageIcon icon;
  if (lower == "info") {
    icon = plat::MessageIcon::Info;
  } else if (lower == "warning") {
    icon = plat::MessageIcon::Warning;
  } else if (lower == "error") {
    icon = plat::MessageIcon::Error;
  } else {
    return;
  }
  // The title keeps the caller's letter case; the lower-case copy only selects the icon.
  std::string title(kind);
  title.append(" - ").append(code);
  plat::MessageBox(title, text, icon);
}
