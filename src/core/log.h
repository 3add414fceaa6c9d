// The program log "log.txt" and the report routine that logs an event and shows it.
#pragma once
#include <string>
#include <string_view>

#include "platform/clock.h"

// One log entry as written: "[dd-Mon-yyyy hh:ii:ss] " + text + CR LF. Pure.
std::string ALL_FormatLogEntry(const plat::DateTime& when, std::string_view text);

// Appends one entry to "log.txt" in the working folder, creating the file when
// missing. Any thread; entries never interleave. When the file cannot be opened the
// entry is lost and the user is warned ("Warning #xxxx" / "cannot write to log.txt"):
// at once on the main thread, later (once) by ALL_ShowPendingLogWarning otherwise.
void ALL_WriteLog(std::string_view text);

// Logs kind + "," + code + "," + text, then for the kinds "info", "warning" and
// "error" (any letter case) shows a modal box titled kind + " - " + code with the
// kind's icon. Other kinds are only logged. Main thread only: a call from another
// thread only logs.
void ALL_Report(std::string_view kind, std::string_view code, std::string_view text);

// A file the user asked for (an export, a setup) could not be written: logs
// "Error ('" + procedure + "') - Failed to save file: " + file and, on the main thread,
// shows "Failed to save file: " + file in an "Error" box with the error icon. Any
// thread (others only log).
void ALL_ReportSaveFailure(std::string_view procedure, std::string_view file);

// Main thread, once per main-loop pass: shows the log warning that a worker thread
// left behind, once however many entries were lost.
void ALL_ShowPendingLogWarning();

// True on the thread that started the program.
bool ALL_IsMainThread();
