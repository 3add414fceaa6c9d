// Crash report: the exact block written to "bugreport.txt", and real crashes of child
// processes that append to it and show their boxes.
#include "core/crash_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/log.h"
#include "support/child_process.h"
#include "support/program_folder.h"

namespace {

const std::string kPleaseEmail = "Please email both 'bugreport.txt' and 'log.txt' to ";

std::string Built(const plat::CrashInfo& info, const plat::CrashTime& when) {
  plat::CrashText out;
  const size_t start = ALL_BuildBugReport(info, when, out);
  EXPECT_LE(start, out.length);
  const std::string block(out.data, out.length);
  // The offset must point at the report text.
  EXPECT_EQ(block.substr(start, 37), "Sorry! A program error was detected:\r");
  return block;
}

plat::CrashInfo SampleInfo() {
  plat::CrashInfo info{};
  info.message = "Invalid memory access";
  info.code = plat::kCrashAccessViolation;
  info.codeAddress = 140737488347136u;
  info.targetAddress = 16;
  info.sourceLine = -1;
  info.sourceFile = "";
  info.rax = 1;
  info.rbx = -2;
  info.rcx = 0;
  info.rdx = 9223372036854775807;
  info.rbp = -9223372036854775807 - 1;
  info.rsi = 42;
  info.rdi = 7;
  info.rsp = 140737488346000;
  return info;
}

// The report's end, from the empty line after the source line on; the support
// address is a setting of the build, so it is taken from the report itself.
std::string Tail(const std::string& contact) {
  return
    "\r"
    "Register content:\r"
    "RAX = 1\r"
    "RBX = -2\r"
    "RCX = 0\r"
    "RDX = 9223372036854775807\r"
    "RBP = -9223372036854775808\r"
    "RSI = 42\r"
    "RDI = 7\r"
    "RSP = 140737488346000\r"
    "Display of registers R8-R15 skipped.\r"
    "\r"
    + kPleaseEmail + contact + "\r"
    "We will attempt to fix this bug ASAP. Thank you again for your help!\r"
    "\r\n";
}

// The support address as the report prints it; it must be a plain one-line text.
std::string ContactIn(const std::string& block) {
  const size_t at = block.find(kPleaseEmail);
  if (at == std::string::npos) return "";
  const size_t from = at + kPleaseEmail.size();
  const std::string contact = block.substr(from, block.find('\r', from) - from);
  EXPECT_FALSE(contact.empty());
  return contact;
}

TEST(CrashReport, AccessViolationBlockIsExact) {
  const std::string expected =
      "***************************\r\n"
      "*** 05/03/2024 07:08:09 ***\r\n"
      "Sorry! A program error was detected:\r"
      "\r"
      "Error Message:   Invalid memory access\r"
      "Error Code:      3221225477\r"
      "Code Address:    140737488347136\r"
      "Target Address:  16\r"
      "Sourcecode line: Enable OnError lines support to get code line information.\r";
  const std::string block = Built(SampleInfo(), {2024, 3, 5, 7, 8, 9});
  EXPECT_EQ(block, expected + Tail(ContactIn(block)));
}

TEST(CrashReport, OtherCodesHaveNoTargetAddress) {
  plat::CrashInfo info = SampleInfo();
  info.message = "Division by zero";
  info.code = 3221225620;
  info.targetAddress = 99;  // ignored for anything but an access violation
  info.sourceLine = 1234;
  info.sourceFile = "signature/analyser.cpp";
  const std::string expected =
      "***************************\r\n"
      "*** 31/12/1999 23:59:59 ***\r\n"
      "Sorry! A program error was detected:\r"
      "\r"
      "Error Message:   Division by zero\r"
      "Error Code:      3221225620\r"
      "Code Address:    140737488347136\r"
      "Sourcecode line: 1234\r"
      "Sourcecode file: signature/analyser.cpp\r";
  const std::string block = Built(info, {1999, 12, 31, 23, 59, 59});
  EXPECT_EQ(block, expected + Tail(ContactIn(block)));
}

// --- real crashes in child processes

using testsupport::ChildEnd;
using testsupport::RunChild;

// Reads address 16; the address is kept from the compiler so that it emits the read.
void AccessSixteen() {
  volatile uintptr_t address = 16;
  (void)*reinterpret_cast<volatile int*>(address);
}

__attribute__((no_sanitize("undefined"))) void DivideByZero() {
  volatile int zero = 0;
  volatile int result = 7 / zero;
  (void)result;
}

// Crashes a child with the crash report installed and boxes switched off.
ChildEnd CrashChild(void (*crash)()) {
  return RunChild([crash] {
    setenv("ZELO_NO_CRASH_BOX", "1", 1);
    ALL_InstallCrashReport();
    crash();
  });
}

// Splits bugreport.txt into its blocks (each starting with the asterisk line).
std::vector<std::string> Blocks(const std::string& file) {
  std::vector<std::string> blocks;
  const std::string mark = "***************************\r\n";
  size_t at = file.find(mark);
  while (at != std::string::npos) {
    const size_t next = file.find(mark, at + mark.size());
    blocks.push_back(file.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return blocks;
}

// Seconds of the clock the crash stamps are read from. Not time(): that reads a coarse
// copy of it, which can still show the previous second when the stamp already shows
// the next one.
time_t RealtimeSeconds() {
  struct timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

// True when line 2 of the block is "*** dd/mm/yyyy hh:ii:ss ***" for a moment of
// [from, to] in the local time zone.
bool StampedBetween(const std::string& block, time_t from, time_t to) {
  for (time_t t = from; t <= to; ++t) {
    struct tm local{};
    localtime_r(&t, &local);
    char line[64];
    strftime(line, sizeof(line), "*** %d/%m/%Y %H:%M:%S ***\r\n", &local);
    if (block.compare(29, std::string(line).size(), line) == 0) return true;
  }
  return false;
}

TEST(CrashReport, LogEntryHasTheLogsOwnForm) {
  const plat::CrashInfo info = SampleInfo();
  plat::CrashText out;
  ALL_BuildCrashLogEntry(info, {2025, 12, 31, 23, 59, 59}, out);
  plat::DateTime when;
  when.year = 2025;
  when.month = 12;
  when.day = 31;
  when.hour = 23;
  when.minute = 59;
  when.second = 59;
  EXPECT_EQ(std::string(out.data, out.length),
            ALL_FormatLogEntry(when, "Program error: Invalid memory access (code 3221225477), "
                                     "report in bugreport.txt"));
}

TEST(CrashReport, RealCrashesAppendBlocksOldestFirst) {
  testsupport::ProgramFolder folder;
  const std::string report = folder.Path() + "bugreport.txt";

  const time_t before = RealtimeSeconds();
  const ChildEnd first = CrashChild(AccessSixteen);
  EXPECT_TRUE(first.exited) << "ended by signal " << first.status;
  EXPECT_EQ(first.status, plat::kCrashExitStatus);
  const ChildEnd second = CrashChild(DivideByZero);
  EXPECT_TRUE(second.exited) << "ended by signal " << second.status;
  EXPECT_EQ(second.status, plat::kCrashExitStatus);
  const time_t after = RealtimeSeconds();

  const std::string file = testsupport::ReadAll(report);
  const std::vector<std::string> blocks = Blocks(file);
  ASSERT_EQ(blocks.size(), 2u) << file;
  EXPECT_EQ(file.rfind("***************************\r\n", 0), 0u);
  for (const std::string& block : blocks) {
    EXPECT_TRUE(StampedBetween(block, before, after)) << block;
    // Line feeds only end the block's three parts; report lines end with CR alone.
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 3) << block;
    EXPECT_EQ(block.substr(block.size() - 3), "\r\r\n");
    EXPECT_NE(block.find("Sourcecode line: Enable OnError lines support to get code line "
                         "information.\r"),
              std::string::npos);
  }
  EXPECT_NE(blocks[0].find("Error Message:   Invalid memory access\r"
                           "Error Code:      3221225477\r"
                           "Code Address:    "),
            std::string::npos)
      << blocks[0];
  EXPECT_NE(blocks[0].find("\rTarget Address:  16\r"), std::string::npos) << blocks[0];
  EXPECT_NE(blocks[1].find("Error Message:   Division by zero\r"
                           "Error Code:      3221225620\r"),
            std::string::npos)
      << blocks[1];
  EXPECT_EQ(blocks[1].find("Target Address"), std::string::npos) << blocks[1];

  // The report asks for "log.txt" too: each crash left its entry there.
  const std::string log = testsupport::ReadAll(folder.Path() + "log.txt");
  const size_t firstEntry = log.find("] Program error: Invalid memory access (code 3221225477)");
  const size_t secondEntry = log.find("] Program error: Division by zero (code 3221225620)");
  EXPECT_NE(firstEntry, std::string::npos) << log;
  EXPECT_NE(secondEntry, std::string::npos) << log;
  EXPECT_LT(firstEntry, secondEntry) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

// A stand-in for the box helper that records each box as "title|text" + LF.
std::string WriteBoxRecorder(const std::string& folder) {
  const std::string path = folder + "record-box.sh";
  testsupport::WriteAll(path, "#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" >> \"" + folder +
                                  "boxes.txt\"\n");
  chmod(path.c_str(), 0755);
  return path;
}

ChildEnd CrashChildWithBoxes(const std::string& recorder) {
  return RunChild([&recorder] {
    unsetenv("ZELO_NO_CRASH_BOX");
    plat::SetCrashBoxProgramForTest(recorder.c_str());
    ALL_InstallCrashReport();
    AccessSixteen();
  });
}

TEST(CrashReport, ShowsTheReportTextInItsBox) {
  testsupport::ProgramFolder folder;
  const ChildEnd end = CrashChildWithBoxes(WriteBoxRecorder(folder.Path()));
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, plat::kCrashExitStatus);
  const std::vector<std::string> blocks = Blocks(testsupport::ReadAll(folder.Path() + "bugreport.txt"));
  ASSERT_EQ(blocks.size(), 1u);
  // The box text is the block less its two header lines and its final CR LF.
  const std::string text = blocks[0].substr(58, blocks[0].size() - 58 - 2);
  EXPECT_EQ(text.rfind("Sorry! A program error was detected:\r", 0), 0u) << text;
  EXPECT_EQ(testsupport::ReadAll(folder.Path() + "boxes.txt"), "OnError Handler|" + text + "\n");
}

TEST(CrashReport, UnwritableFileIsAnnouncedBeforeTheReport) {
  testsupport::ProgramFolder folder;
  // A folder in the file's place cannot be opened for writing, even by root.
  ASSERT_EQ(mkdir((folder.Path() + "bugreport.txt").c_str(), 0700), 0);
  const ChildEnd end = CrashChildWithBoxes(WriteBoxRecorder(folder.Path()));
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, plat::kCrashExitStatus);
  const std::string boxes = testsupport::ReadAll(folder.Path() + "boxes.txt");
  const std::string first = "Cannot write to file|Cannot write to 'bugreport.txt' file.\n";
  ASSERT_EQ(boxes.rfind(first, 0), 0u) << boxes;
  EXPECT_EQ(boxes.find("OnError Handler|Sorry! A program error was detected:\r"), first.size())
      << boxes;
  EXPECT_NE(boxes.find("Target Address:  16\r"), std::string::npos);
}

}  // namespace
