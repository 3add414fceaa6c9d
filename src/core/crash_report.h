// The crash report: describes a fatal processor error, appends the description to
// "bugreport.txt", shows it and ends the program. It runs inside the crash hook's
// signal handler, so it only uses the hook's async-signal-safe helpers.
#pragma once
#include <cstddef>

#include "platform/crash.h"

// Builds one "bugreport.txt" block into out (emptied first): the 27-asterisk line,
// the "*** dd/mm/yyyy hh:ii:ss ***" line, each ended by CR LF, then the report text
// (lines ended by CR) and a final CR LF. Returns the offset of the report text in
// out; the text ends two bytes before out.length. Pure; any thread; no allocation.
size_t ALL_BuildBugReport(const plat::CrashInfo& info, const plat::CrashTime& when,
                          plat::CrashText& out);

// One "log.txt" entry of a crash, in the log's own form: "[dd-Mon-yyyy hh:ii:ss]
// Program error: " + message + " (code " + code + "), report in bugreport.txt" and
// CR LF. Pure; any thread; no allocation.
void ALL_BuildCrashLogEntry(const plat::CrashInfo& info, const plat::CrashTime& when,
                            plat::CrashText& out);

// The crash-report routine: appends the report to "bugreport.txt" in the working
// folder (announcing a file that cannot be opened with the "Cannot write to file"
// box) and its entry to "log.txt" (which the report asks the user to send), shows
// the report in the "OnError Handler" box, then ends the process at once with status
// plat::kCrashExitStatus, saving nothing. Runs on the thread that failed.
[[noreturn]] void ALL_OnErrorBugReport(const plat::CrashInfo& info);

// Makes ALL_OnErrorBugReport the program's crash handler. Main thread, once, early in
// start-up (the handler is never removed).
void ALL_InstallCrashReport();
