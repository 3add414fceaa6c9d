#include "core/crash_report.h"

#include "platform/clock.h"

namespace {

constexpr const char* kBugReportFile = "bugreport.txt";
constexpr const char* kLogFile = "log.txt";
constexpr const char* kLineEnd = "\r";        // inside the report text
constexpr const char* kBlockLineEnd = "\r\n";  // after each of the block's three parts

// Blocks are built in static storage: the handler runs on a small alternate stack,
// and only one report is ever made (the crash hook lets one thread in).
plat::CrashText gBlock;
plat::CrashText gReportText;
plat::CrashText gLogEntry;

void AddLine(plat::CrashText& out, const char* label, const char* value) {
  out.Add(label);
  out.Add(value);
  out.Add(kLineEnd);
}

void AddIntLine(plat::CrashText& out, const char* label, int64_t value) {
  out.Add(label);
  out.AddInt(value);
  out.Add(kLineEnd);
}

void AddUnsignedLine(plat::CrashText& out, const char* label, uint64_t value) {
  out.Add(label);
  out.AddUnsigned(value);
  out.Add(kLineEnd);
}

// The date's separator and order differ between the report and the log entry; the
// clock after it does not: " hh:mm:ss".
void AddClock(const plat::CrashTime& when, plat::CrashText& out) {
  out.Add(" ");
  out.AddPadded(when.hour, 2);
  out.Add(":");
  out.AddPadded(when.minute, 2);
  out.Add(":");
  out.AddPadded(when.second, 2);
}

// The report text: lines ended by CR.
void AddReportText(const plat::CrashInfo& info, plat::CrashText& out) {
  AddLine(out, "Sorry! A program error was detected:", "");
  AddLine(out, "", "");
  // Labels padded to 17 characters so that the values line up.
  AddLine(out, "Error Message:   ", info.message);
  AddIntLine(out, "Error Code:      ", info.code);
  AddUnsignedLine(out, "Code Address:    ", info.codeAddress);
  if (info.code == plat::kCrashAccessViolation) {
    AddUnsignedLine(out, "Target Address:  ", info.targetAddress);
  }
  if (info.sourceLine == -1) {
    AddLine(out, "Sourcecode line: Enable OnError lines support to get code line information.", "");
  } else {
    AddIntLine(out, "Sourcecode line: ", info.sourceLine);
    AddLine(out, "Sourcecode file: ", info.sourceFile);
  }
  AddLine(out, "", "");
  AddLine(out, "Register content:", "");
  AddIntLine(out, "RAX = ", info.rax);
  AddIntLine(out, "RBX = ", info.rbx);
  AddIntLine(out, "RCX = ", info.rcx);
  AddIntLine(out, "RDX = ", info.rdx);
  AddIntLine(out, "RBP = ", info.rbp);
  AddIntLine(out, "RSI = ", info.rsi);
  AddIntLine(out, "RDI = ", info.rdi);
  AddIntLine(out, "RSP = ", info.rsp);
  AddLine(out, "Display of registers R8-R15 skipped.", "");
  AddLine(out, "", "");
  AddLine(out, "Please email both 'bugreport.txt' and 'log.txt' to ", ZELO_SUPPORT_CONTACT);
  AddLine(out, "We will attempt to fix this bug ASAP. Thank you again for your help!", "");
}

void OnCrash(const plat::CrashInfo& info) { ALL_OnErrorBugReport(info); }

}  // namespace

size_t ALL_BuildBugReport(const plat::CrashInfo& info, const plat::CrashTime& when,
                          plat::CrashText& out) {
  out.length = 0;
  out.Add("***************************");
  out.Add(kBlockLineEnd);
  out.Add("*** ");
  out.AddPadded(when.day, 2);
  out.Add("/");
  out.AddPadded(when.month, 2);
  out.Add("/");
  out.AddPadded(when.year, 4);
  AddClock(when, out);
  out.Add(" ***");
  out.Add(kBlockLineEnd);
  const size_t textStart = out.length;
  AddReportText(info, out);
  out.Add(kBlockLineEnd);
  return textStart;
}

void ALL_BuildCrashLogEntry(const plat::CrashInfo& info, const plat::CrashTime& when,
                            plat::CrashText& out) {
  out.length = 0;
  out.data[0] = '\0';
  out.Add("[");
  out.AddPadded(when.day, 2);
  out.Add("-");
  out.Add(plat::MonthAbbrev(when.month));
  out.Add("-");
  out.AddPadded(when.year, 4);
  AddClock(when, out);
  out.Add("] Program error: ");
  out.Add(info.message);
  out.Add(" (code ");
  out.AddInt(info.code);
  out.Add("), report in bugreport.txt");
  out.Add(kBlockLineEnd);
}

void ALL_OnErrorBugReport(const plat::CrashInfo& info) {
  // The date and time are read once, for the block's header and the log entry.
  const plat::CrashTime when = plat::CrashLocalTime();
  const size_t textStart = ALL_BuildBugReport(info, when, gBlock);
  if (!plat::CrashAppendFile(kBugReportFile, gBlock.data, gBlock.length)) {
    plat::CrashShowBox("Cannot write to file", "Cannot write to 'bugreport.txt' file.");
  }
  // The report asks for "log.txt" too: the log says what happened last, and so exists.
  ALL_BuildCrashLogEntry(info, when, gLogEntry);
  plat::CrashAppendFile(kLogFile, gLogEntry.data, gLogEntry.length);
  // The box shows the report text alone: the block without its header and last CR LF.
  size_t n = 0;
  for (size_t i = textStart; i + 2 < gBlock.length && n + 1 < sizeof(gReportText.data); ++i) {
    gReportText.data[n++] = gBlock.data[i];
  }
  gReportText.data[n] = '\0';
  gReportText.length = n;
  plat::CrashShowBox("OnError Handler", gReportText.data);
  plat::CrashExit(plat::kCrashExitStatus);
}

void ALL_InstallCrashReport() { plat::InstallCrashHook(&OnCrash); }
