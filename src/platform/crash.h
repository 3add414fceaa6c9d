// Crash hook: catches fatal processor errors (invalid memory access, arithmetic error,
// illegal instruction, bus error, abort) on any thread and hands their description to
// the program's crash handler. The handler runs inside a signal handler: it may only
// use the async-signal-safe helpers below (no allocation, no locks).
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

// Exception code of an invalid memory access, as the crash report prints it.
constexpr int64_t kCrashAccessViolation = 3221225477;  // 0xC0000005

struct CrashInfo {
  const char* message;     // description of the error, e.g. "Invalid memory access"
  int64_t code;            // kCrashAccessViolation for SIGSEGV, others as crash.cpp maps
  uint64_t codeAddress;    // address of the failing instruction
  uint64_t targetAddress;  // address whose access failed (access violations only; 0
                           // for one sent as a signal by a process)
  int64_t sourceLine;      // -1: not known
  const char* sourceFile;  // "" when not known
  int64_t rax, rbx, rcx, rdx, rbp, rsi, rdi, rsp;
};

using CrashHandler = void (*)(const CrashInfo& info);

// Exit status of a process ended by the crash hook.
constexpr int kCrashExitStatus = 3;

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on an
// alternate stack of the calling thread (call it on the main thread, early). A second
// crash inside the handler on the same thread ends the process at once; a crash on
// another thread while a report is being made waits for that report's end. Also
// captures, for the handler, the local time offset, the folder of the crash box helper
// and ZELO_NO_CRASH_BOX. Call from one thread; calling again replaces the handler.
void InstallCrashHook(CrashHandler handler);

// Gives the calling thread its own alternate signal stack, so that a crash there (a
// stack overflow included) is still reported. Threads that do not call it report
// their crashes on their own stack, which works for every error but a stack overflow.
// The stack is freed when the thread ends. Any thread; harmless when called twice.
void PrepareThreadForCrashHook();

// --- async-signal-safe helpers for the handler
struct CrashText {        // fixed-size text buffer, no allocation
  char data[8192];        // always ends in a NUL after Add*; text past the end is cut
  size_t length = 0;
  void Add(const char* s);
  void AddInt(int64_t v);   // decimal, with "-" for negatives
  void AddUnsigned(uint64_t v);
  void AddPadded(int v, int width);  // zero-padded decimal
};
struct CrashTime { int year, month, day, hour, minute, second; };
// Local time without locks, from the UTC offset captured by InstallCrashHook (UTC
// before it); a change of summer time after the install is not followed.
CrashTime CrashLocalTime();
// Calendar date and time of a count of seconds since 1970-01-01 00:00:00 (the local
// offset already added); the proleptic Gregorian calendar, no leap seconds.
CrashTime CrashCivilTime(int64_t seconds);
// Appends data to a file, creating it (0644) when missing; false when it cannot be
// opened or not all was written.
bool CrashAppendFile(const char* path, const char* data, size_t length);
// Shows a message box from the helper program "zelo-crashbox" of the program folder
// and waits until it is closed; best effort. Returns at once when ZELO_NO_CRASH_BOX
// was set at install time.
void CrashShowBox(const char* title, const char* text);
[[noreturn]] void CrashExit(int status);  // ends the process at once (_exit)

// Test hook: the program CrashShowBox runs (with title and text as its two
// arguments) instead of the helper, from now on (InstallCrashHook keeps it). Call it
// before any crash, outside the handler. Not for program code.
void SetCrashBoxProgramForTest(const char* path);

}  // namespace plat
