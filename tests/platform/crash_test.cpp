// Crash hook: the signal-safe text and time helpers, and real crashes in child
// processes, each checked through what the installed handler wrote to a file.
#include "platform/crash.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/program_folder.h"

namespace {

// Seconds of the clock the crash stamps are read from. Not time(): that reads a coarse
// copy of it, which can still show the previous second when the stamp already shows
// the next one.
time_t RealtimeSeconds() {
  struct timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

// Builds one text through fill and returns it by its counted length, after checking that a
// terminator sits exactly there. The parameter is a plain function pointer, so only lambdas
// without captures fit.
std::string TextOf(void (*fill)(plat::CrashText&)) {
  plat::CrashText t;
  t.Add("");
  fill(t);
  EXPECT_EQ(t.data[t.length], '\0');
  return std::string(t.data, t.length);
}

TEST(CrashText, FormatsNumbersWithoutAllocation) {
  struct Case {
    void (*fill)(plat::CrashText&);
    const char* expected;
  };
  // The edges matter here: INT64_MIN has no positive counterpart in 64 bits, so it cannot simply
  // be negated before its digits are taken. The width of AddPadded is a minimum that leaves out
  // the sign: 123 at width 2 stays "123", and -3 becomes "-03". Adding a null pointer adds
  // nothing.
  const Case cases[] = {
      {[](plat::CrashText& t) { t.AddInt(0); }, "0"},
      {[](plat::CrashText& t) { t.AddInt(-5); }, "-5"},
      {[](plat::CrashText& t) { t.AddInt(1234567890123); }, "1234567890123"},
      {[](plat::CrashText& t) { t.AddInt(INT64_MIN); }, "-9223372036854775808"},
      {[](plat::CrashText& t) { t.AddInt(INT64_MAX); }, "9223372036854775807"},
      {[](plat::CrashText& t) { t.AddUnsigned(UINT64_MAX); }, "18446744073709551615"},
      {[](plat::CrashText& t) { t.AddUnsigned(3221225477u); }, "3221225477"},
      {[](plat::CrashText& t) { t.AddPadded(7, 2); }, "07"},
      {[](plat::CrashText& t) { t.AddPadded(0, 2); }, "00"},
      {[](plat::CrashText& t) { t.AddPadded(59, 2); }, "59"},
      {[](plat::CrashText& t) { t.AddPadded(123, 2); }, "123"},
      {[](plat::CrashText& t) { t.AddPadded(987, 4); }, "0987"},
      {[](plat::CrashText& t) { t.AddPadded(-3, 2); }, "-03"},
      {[](plat::CrashText& t) { t.Add("a"); t.Add(nullptr); t.AddInt(-1); t.Add("b"); }, "a-1b"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextOf(c.fill), c.expected);
}

TEST(CrashText, CutsAtItsCapacity) {
  plat::CrashText t;
  const std::string chunk(1000, 'x');
  // Offers 10,000 characters, and the number below six more. The length check therefore holds only
  // while data has at most 10,007 bytes, its last one being the terminator.
  for (int i = 0; i < 10; ++i) t.Add(chunk.c_str());
  t.AddInt(-12345);
  EXPECT_EQ(t.length, sizeof(t.data) - 1);
  EXPECT_EQ(t.data[t.length], '\0');
}

TEST(CrashTime, CivilTimeMatchesTheCalendar) {
  struct Case {
    int64_t seconds;
    plat::CrashTime expected;
  };
  // Second -1 needs division that rounds down, or the day and time would come out negative instead
  // of 23:59:59 on the day before. 2000 is a leap year and 2100 is not, which tests both century
  // rules, and 2147483648 is one past the signed 32-bit range.
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}},
      {-1, {1969, 12, 31, 23, 59, 59}},
      {951782400, {2000, 2, 29, 0, 0, 0}},
      {4107587696, {2100, 3, 1, 12, 34, 56}},
      {2147483648, {2038, 1, 19, 3, 14, 8}},
      {-11676096000, {1600, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const plat::CrashTime t = plat::CrashCivilTime(c.seconds);
    EXPECT_EQ(t.year, c.expected.year) << c.seconds;
    EXPECT_EQ(t.month, c.expected.month) << c.seconds;
    EXPECT_EQ(t.day, c.expected.day) << c.seconds;
    EXPECT_EQ(t.hour, c.expected.hour) << c.seconds;
    EXPECT_EQ(t.minute, c.expected.minute) << c.seconds;
    EXPECT_EQ(t.second, c.expected.second) << c.seconds;
  }
  // A sweep over three centuries, against the C library's own conversion.
  int mismatches = 0;
  // Runs from 1900 up to 2200. The step is 3 days plus 1:01:01, so the time of day shifts along
  // with the date over some 36,000 samples. Five mismatches end the sweep, to keep a broken
  // conversion from flooding the log.
  for (int64_t s = -2208988800; s < 7258118400 && mismatches < 5; s += 86400 * 3 + 3661) {
    const time_t tt = static_cast<time_t>(s);
    struct tm g{};
    ASSERT_NE(gmtime_r(&tt, &g), nullptr);
    const plat::CrashTime t = plat::CrashCivilTime(s);
    if (t.year != g.tm_year + 1900 || t.month != g.tm_mon + 1 || t.day != g.tm_mday ||
        t.hour != g.tm_hour || t.minute != g.tm_min || t.second != g.tm_sec) {
      ADD_FAILURE() << "seconds " << s;
      ++mismatches;
    }
  }
}

TEST(CrashFile, AppendsAndCreates) {
  testsupport::ProgramFolder folder;
  EXPECT_TRUE(plat::CrashAppendFile("out.txt", "ab\r\n", 4));
  EXPECT_TRUE(plat::CrashAppendFile("out.txt", "cd", 2));
  EXPECT_EQ(testsupport::ReadAll(folder.Path() + "out.txt"), "ab\r\ncd");
  // Opening a directory for writing fails, and a missing parent folder is not created; both must
  // come back as false.
  ASSERT_EQ(mkdir("a-folder", 0700), 0);
  EXPECT_FALSE(plat::CrashAppendFile("a-folder", "x", 1));
  EXPECT_FALSE(plat::CrashAppendFile("missing/out.txt", "x", 1));
}

// --- real crashes in child processes

using testsupport::ChildEnd;
using testsupport::RunChild;

// Handler of the child processes: writes the description to "info.txt" and returns,
// so the hook's own end (status 3) is also checked.
void RecordCrash(const plat::CrashInfo& info) {
  // Runs inside a signal handler, where heap allocation and stdio are not async-signal-safe, hence
  // the fixed text and the direct append. Code and stack addresses differ from run to run, so only
  // whether they are nonzero is written.
  plat::CrashText t;
  t.Add(info.message);
  t.Add("|");
  t.AddInt(info.code);
  t.Add("|");
  t.AddUnsigned(info.targetAddress);
  t.Add("|");
  t.AddInt(info.sourceLine);
  t.Add("|");
  t.Add(info.sourceFile);
  t.Add("|");
  t.Add(info.codeAddress != 0 ? "pc" : "no-pc");
  t.Add("|");
  t.Add(info.rsp != 0 ? "sp" : "no-sp");
  plat::CrashAppendFile("info.txt", t.data, t.length);
}

// Reads address 16; the address is kept from the compiler so that it emits the read.
void DereferenceSixteen() {
  volatile uintptr_t address = 16;
  (void)*reinterpret_cast<volatile int*>(address);
}

// Handler that crashes itself after leaving a mark.
void CrashAgain(const plat::CrashInfo&) {
  // Written before the second fault, so the file proves that the handler was entered; "|survived"
  // would appear only if execution got past that fault.
  plat::CrashAppendFile("info.txt", "entered", 7);
  DereferenceSixteen();
  plat::CrashAppendFile("info.txt", "|survived", 9);
}

// With the undefined-behaviour sanitizer on, its own check would step in ahead of the hardware
// fault, so it is disabled here. The volatile operands keep the compiler from working out the
// division itself.
__attribute__((no_sanitize("undefined"))) void DivideByZero() {
  volatile int zero = 0;
  volatile int result = 7 / zero;
  (void)result;
}

// Recurses until the stack is gone; the frame's array keeps it from being a loop.
// The volatile flag is never cleared: it only hides the endless recursion from the
// compiler's warning.
volatile bool gKeepRecursing = true;
// Must stay a real call with its own frame: inlining is forbidden, and the addition after the
// recursive call keeps it from being a tail call. Each level uses at least the 512 bytes of the
// array.
__attribute__((noinline)) int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (!gKeepRecursing) return frame[0];
  return Recurse(depth + 1) + frame[0];
}

// One way to crash and the start of the line RecordCrash must write for it. The expected text
// stops after the source line's separator because the file name is empty; the test appends
// "|pc|sp".
struct CrashCase {
  const char* name;
  void (*crash)();
  const char* expected;  // message|code|target|line|file (pc and sp follow)
};

TEST(CrashHook, DescribesEachFatalSignal) {
  // The codes are above 2147483647, so they would print as negative numbers if they passed through
  // a signed 32-bit int. Only the real bad read has a target address, 16; the other cases must
  // report 0.
  const CrashCase cases[] = {
      {"invalid access", DereferenceSixteen, "Invalid memory access|3221225477|16|-1|"},
      // Sent by a process: the sender's id is no address.
      {"access signal sent", [] { raise(SIGSEGV); }, "Invalid memory access|3221225477|0|-1|"},
      {"integer division", DivideByZero, "Division by zero|3221225620|0|-1|"},
      {"other arithmetic", [] { raise(SIGFPE); }, "Floating point error|3221225616|0|-1|"},
      {"illegal instruction", [] { __builtin_trap(); }, "Illegal instruction|3221225501|0|-1|"},
      {"bus error", [] { raise(SIGBUS); }, "Bus error|2147483650|0|-1|"},
      {"abort", [] { abort(); }, "Program aborted|3221226505|0|-1|"},
  };
  for (const CrashCase& c : cases) {
    testsupport::ProgramFolder folder;
    // The crash and the environment change happen in the child, so the test process survives both.
    // The folder exists before the child starts and outlives it, which lets the parent read
    // info.txt afterwards.
    const ChildEnd end = RunChild([&] {
      setenv("ZELO_NO_CRASH_BOX", "1", 1);
      plat::InstallCrashHook(&RecordCrash);
      c.crash();
    });
    // RecordCrash returns, so the hook itself has to end the process. A normal exit with its
    // status shows that the signal was not left to kill the child.
    EXPECT_TRUE(end.exited) << c.name << ": ended by signal " << end.status;
    EXPECT_EQ(end.status, plat::kCrashExitStatus) << c.name;
    EXPECT_EQ(testsupport::ReadAll(folder.Path() + "info.txt"), std::string(c.expected) + "|pc|sp")
        << c.name;
  }
}

TEST(CrashHook, CrashInsideTheHandlerEndsAtOnce) {
  testsupport::ProgramFolder folder;
  const ChildEnd end = RunChild([] {
    setenv("ZELO_NO_CRASH_BOX", "1", 1);
    plat::InstallCrashHook(&CrashAgain);
    DereferenceSixteen();
  });
  EXPECT_TRUE(end.exited) << "ended by signal " << end.status;
  EXPECT_EQ(end.status, plat::kCrashExitStatus);
  // Only the first mark is there: the second fault neither returned into the handler nor started
  // it again, and the exit status is still the hook's own.
  EXPECT_EQ(testsupport::ReadAll(folder.Path() + "info.txt"), "entered");
}

TEST(CrashHook, WorkerStackOverflowIsReportedOnItsOwnStack) {
  testsupport::ProgramFolder folder;
  const ChildEnd end = RunChild([] {
    setenv("ZELO_NO_CRASH_BOX", "1", 1);
    plat::InstallCrashHook(&RecordCrash);
    std::thread worker([] {
      // Alternate signal stacks belong to a single thread, so the worker has to prepare its own.
      // Without one, a handler would have no room left to run once the recursion has used up the
      // thread's stack.
      plat::PrepareThreadForCrashHook();
      plat::PrepareThreadForCrashHook();  // a second call changes nothing
      Recurse(0);
    });
    worker.join();
  });
  EXPECT_TRUE(end.exited) << "ended by signal " << end.status;
  EXPECT_EQ(end.status, plat::kCrashExitStatus);
  const std::string info = testsupport::ReadAll(folder.Path() + "info.txt");
  // Only the beginning is compared, because the address that overflowed depends on where the
  // thread's stack was placed.
  EXPECT_EQ(info.rfind("Invalid memory access|3221225477|", 0), 0u) << info;
}

TEST(CrashHook, PreparedThreadsEndNormally) {
  // Threads that prepared a stack and ended leave the process able to report.
  testsupport::ProgramFolder folder;
  const ChildEnd end = RunChild([] {
    setenv("ZELO_NO_CRASH_BOX", "1", 1);
    plat::InstallCrashHook(&RecordCrash);
    for (int i = 0; i < 20; ++i) {
      std::thread worker([] { plat::PrepareThreadForCrashHook(); });
      worker.join();
    }
    // Raised on the main thread after all twenty workers have been joined, so whatever they
    // released on ending must not have disturbed the main thread's handler.
    raise(SIGBUS);
  });
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(testsupport::ReadAll(folder.Path() + "info.txt"), "Bus error|2147483650|0|-1||pc|sp");
}

// A stand-in for the box helper that records its two arguments.
std::string WriteBoxRecorder(const std::string& folder) {
  const std::string path = folder + "record-box.sh";
  // Each call appends its two arguments as one "title|text" line. Passing them through %s keeps
  // their characters as they are, including the carriage return in "one\rtwo".
  testsupport::WriteAll(path, "#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" >> \"" + folder +
                                  "boxes.txt\"\n");
  // The script is started as a program, so it needs its execute permission.
  chmod(path.c_str(), 0755);
  return path;
}

void ShowTwoBoxes(const plat::CrashInfo&) {
  plat::CrashShowBox("First", "one\rtwo");
  plat::CrashShowBox("Second", "");
  // Ends the child from within the handler. Status 5 instead of the hook's usual one shows that a
  // handler can choose the exit status.
  plat::CrashExit(5);
}

TEST(CrashHook, ShowsBoxesThroughTheHelperUnlessSwitchedOff) {
  for (const bool switchedOff : {false, true}) {
    testsupport::ProgramFolder folder;
    const std::string recorder = WriteBoxRecorder(folder.Path());
    const ChildEnd end = RunChild([&] {
      // Both branches set the state explicitly, since the child could otherwise inherit the
      // variable from the environment the tests run in.
      if (switchedOff) setenv("ZELO_NO_CRASH_BOX", "1", 1);
      else unsetenv("ZELO_NO_CRASH_BOX");
      plat::SetCrashBoxProgramForTest(recorder.c_str());
      plat::InstallCrashHook(&ShowTwoBoxes);
      raise(SIGILL);
    });
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 5);
    // The order of the lines, and both being present once the child has ended, depend on each
    // helper finishing before the next box or the exit. When switched off, the recorder never runs
    // and the text read is empty.
    EXPECT_EQ(testsupport::ReadAll(folder.Path() + "boxes.txt"),
              switchedOff ? "" : "First|one\rtwo\nSecond|\n");
  }
}

TEST(CrashHook, LocalTimeUsesTheOffsetAtInstall) {
  testsupport::ProgramFolder folder;
  // The child reads the clock somewhere between this reading and the one after it ends, so any
  // second in that span is accepted below.
  const time_t before = RealtimeSeconds();
  const ChildEnd end = RunChild([] {
    // The zone has to be set before the hook is installed, because the offset is taken then. As
    // POSIX reverses the sign, "-5:30" is 5:30 ahead of UTC.
    setenv("TZ", "<+0530>-5:30", 1);
    tzset();
    plat::InstallCrashHook(&RecordCrash);
    const plat::CrashTime t = plat::CrashLocalTime();
    plat::CrashText text;
    text.AddPadded(t.year, 4);
    text.AddPadded(t.month, 2);
    text.AddPadded(t.day, 2);
    text.AddPadded(t.hour, 2);
    text.AddPadded(t.minute, 2);
    text.AddPadded(t.second, 2);
    plat::CrashAppendFile("time.txt", text.data, text.length);
    plat::CrashExit(0);
  });
  const time_t after = RealtimeSeconds();
  ASSERT_TRUE(end.exited);
  const std::string got = testsupport::ReadAll(folder.Path() + "time.txt");
  bool matched = false;
  for (time_t t = before; t <= after && !matched; ++t) {
    // Adding the offset, 19,800 seconds, and converting as UTC gives the child's local time
    // without touching the time zone of the test process.
    const time_t local = t + 5 * 3600 + 30 * 60;
    struct tm g{};
    gmtime_r(&local, &g);
    char expected[32];
    strftime(expected, sizeof(expected), "%Y%m%d%H%M%S", &g);
    matched = got == expected;
  }
  EXPECT_TRUE(matched) << got;
}

}  // namespace
