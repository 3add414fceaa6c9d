// Crash hook on Linux: one signal handler for the fatal signals, run on an alternate
// stack, that turns the signal into the program's error description (Windows-style
// exception codes, as the crash report prints them) and calls the program's handler.
//
// Everything the handler needs is prepared by InstallCrashHook: the alternate stack, the
// local time offset, the path of the box helper and the no-box switch. Inside the handler
// only async-signal-safe calls are made: no allocation, no locks, no stdio.
//
// Alternate stacks are per thread. The installing thread gets one; other threads get one
// by calling PrepareThreadForCrashHook. A thread without one reports its crashes on its
// own stack, which works for everything but a stack overflow (the kernel then cannot
// deliver the signal and the process ends without a report).
#include "platform/crash.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace plat {
namespace {

// Windows exception codes reported for each kind of signal.
constexpr int64_t kCodeMisalignment = 2147483650;   // 0x80000002, SIGBUS
constexpr int64_t kCodeIntDivideByZero = 3221225620;  // 0xC0000094, SIGFPE integer /0
constexpr int64_t kCodeFloatError = 3221225616;     // 0xC0000090, other SIGFPE
constexpr int64_t kCodeIllegalInstruction = 3221225501;  // 0xC000001D, SIGILL
constexpr int64_t kCodeAborted = 3221226505;        // 0xC0000409, SIGABRT

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Bytes of each alternate stack: room for the handler, the report and the sanitizers'
// larger frames, plus one guard page below it so that an overflow faults.
constexpr size_t kAltStackBytes = 256 * 1024;

constexpr char kBoxProgramName[] = "zelo-crashbox";

// The program's handler; written by InstallCrashHook, read by the signal handler.
std::atomic<CrashHandler> g_handler{nullptr};
// Thread id of the thread making a report, 0 when none; written by the signal handler.
std::atomic<pid_t> g_reportingThread{0};
// Local time minus UTC in seconds, captured by InstallCrashHook.
std::atomic<long> g_utcOffsetSeconds{0};
// True when ZELO_NO_CRASH_BOX was set at install time.
std::atomic<bool> g_noBox{false};
// Full path of the box helper, NUL-terminated; "" when unknown. Written by
// InstallCrashHook or the test hook before any crash, read by the signal handler.
char g_boxProgram[PATH_MAX + sizeof(kBoxProgramName) + 1] = "";
std::atomic<bool> g_boxProgramForTest{false};
// Alternate stack of the installing thread, made once and kept for the process.
std::atomic<bool> g_mainAltStackMade{false};

// Maps a fresh stack with a guard page below it; nullptr when memory is short.
// *mapped receives the whole mapping's size for munmap.
char* MapAltStack(size_t* mapped) {
  const long page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
  *mapped = kAltStackBytes + static_cast<size_t>(page);
  void* base = mmap(nullptr, *mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  mprotect(base, static_cast<size_t>(page), PROT_NONE);  // the stack grows down into it
  return static_cast<char*>(base);
}

// Makes [base + guard, base + mapped) the calling thread's alternate stack; the
// previous one is stored in *old when old is not null.
bool UseAltStack(char* base, size_t mapped, stack_t* old) {
  const size_t guard = mapped - kAltStackBytes;
  stack_t ss{};
  ss.ss_sp = base + guard;
  ss.ss_size = kAltStackBytes;
  ss.ss_flags = 0;
  return sigaltstack(&ss, old) == 0;
}

// A worker thread's own alternate stack; on thread end the previous one (for example
// a sanitizer's) is put back before this one is unmapped.
struct ThreadAltStack {
  char* base = nullptr;
  size_t mapped = 0;
  stack_t previous{};
  ~ThreadAltStack() {
    if (!base) return;
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_ONSTACK) != 0) return;
    if ((previous.ss_flags & SS_DISABLE) != 0 || previous.ss_sp == nullptr) {
      stack_t off{};
      off.ss_flags = SS_DISABLE;
      sigaltstack(&off, nullptr);
    } else {
      sigaltstack(&previous, nullptr);
    }
    munmap(base, mapped);
  }
};
thread_local ThreadAltStack t_altStack;

void Describe(int signal, const siginfo_t* si, CrashInfo& info) {
  switch (signal) {
    case SIGSEGV:
      info.message = "Invalid memory access";
      info.code = kCrashAccessViolation;
      // Only a fault carries an address; a signal sent by a process (si_code 0 or
      // below) holds the sender's id in the same place.
      info.targetAddress = si != nullptr && si->si_code > 0 ? reinterpret_cast<uint64_t>(si->si_addr) : 0;
      break;
    case SIGBUS:
      info.message = "Bus error";
      info.code = kCodeMisalignment;
      break;
    case SIGFPE:
      if (si && si->si_code == FPE_INTDIV) {
        info.message = "Division by zero";
        info.code = kCodeIntDivideByZero;
      } else {
        info.message = "Floating point error";
        info.code = kCodeFloatError;
      }
      break;
    case SIGILL:
      info.message = "Illegal instruction";
      info.code = kCodeIllegalInstruction;
      break;
    default:
      info.message = "Program aborted";
      info.code = kCodeAborted;
      break;
  }
}

void ReadRegisters(const void* context, CrashInfo& info) {
  if (!context) return;
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  const greg_t* r = uc->uc_mcontext.gregs;
  info.codeAddress = static_cast<uint64_t>(r[REG_RIP]);
  info.rax = r[REG_RAX];
  info.rbx = r[REG_RBX];
  info.rcx = r[REG_RCX];
  info.rdx = r[REG_RDX];
  info.rbp = r[REG_RBP];
  info.rsi = r[REG_RSI];
  info.rdi = r[REG_RDI];
  info.rsp = r[REG_RSP];
#elif defined(__aarch64__)
  // No x86 registers here: the program counter and the stack pointer only.
  info.codeAddress = static_cast<uint64_t>(uc->uc_mcontext.pc);
  info.rsp = static_cast<int64_t>(uc->uc_mcontext.sp);
#else
  (void)uc;
#endif
}

void OnCrashSignal(int signal, siginfo_t* si, void* context) {
  const pid_t self = gettid();
  pid_t none = 0;
  if (!g_reportingThread.compare_exchange_strong(none, self)) {
    // `none` now holds the reporting thread. The same thread: the report itself
    // crashed, so give up at once. Another thread: let the first report finish; its
    // end ends the process.
    if (none == self) _exit(kCrashExitStatus);
    for (;;) pause();
  }
  CrashInfo info{};
  info.message = "";
  info.sourceLine = -1;
  info.sourceFile = "";
  Describe(signal, si, info);
  ReadRegisters(context, info);
  const CrashHandler handler = g_handler.load();
  if (handler) handler(info);
  _exit(kCrashExitStatus);  // the handler should not return; end here when it does
}

// Path of the box helper beside the running executable; "" when unknown.
void FindBoxProgram() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  g_boxProgram[0] = '\0';
  if (n <= 0) return;
  exe[n] = '\0';
  char* slash = std::strrchr(exe, '/');
  if (!slash) return;
  slash[1] = '\0';
  if (std::strlen(exe) + sizeof(kBoxProgramName) > sizeof(g_boxProgram)) return;
  std::strcpy(g_boxProgram, exe);
  std::strcat(g_boxProgram, kBoxProgramName);
}

}  // namespace

void InstallCrashHook(CrashHandler handler) {
  g_handler.store(handler);

  const time_t now = time(nullptr);
  struct tm local{};
  if (localtime_r(&now, &local)) g_utcOffsetSeconds.store(local.tm_gmtoff);
  g_noBox.store(std::getenv("ZELO_NO_CRASH_BOX") != nullptr);
  if (!g_boxProgramForTest.load()) FindBoxProgram();

  if (!g_mainAltStackMade.exchange(true)) {
    size_t mapped = 0;
    if (char* base = MapAltStack(&mapped)) UseAltStack(base, mapped, nullptr);
  }

  struct sigaction action{};
  action.sa_sigaction = OnCrashSignal;
  // SA_NODEFER: a crash inside the handler enters it again (and ends the process)
  // instead of being blocked, which would make the kernel kill the process silently.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal : kCrashSignals) sigaction(signal, &action, nullptr);
}

void PrepareThreadForCrashHook() {
  if (t_altStack.base) return;
  size_t mapped = 0;
  char* base = MapAltStack(&mapped);
  if (!base) return;
  if (!UseAltStack(base, mapped, &t_altStack.previous)) {
    munmap(base, mapped);
    return;
  }
  t_altStack.base = base;
  t_altStack.mapped = mapped;
}

void CrashText::Add(const char* s) {
  if (!s) s = "";
  const size_t capacity = sizeof(data) - 1;
  while (*s && length < capacity) data[length++] = *s++;
  data[length] = '\0';
}

void CrashText::AddUnsigned(uint64_t v) {
  char digits[24];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  char text[24];
  for (size_t i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n] = '\0';
  Add(text);
}

void CrashText::AddInt(int64_t v) {
  if (v < 0) {
    Add("-");
    // Negating in unsigned arithmetic also covers the most negative value.
    AddUnsigned(0 - static_cast<uint64_t>(v));
  } else {
    AddUnsigned(static_cast<uint64_t>(v));
  }
}

void CrashText::AddPadded(int v, int width) {
  uint64_t magnitude = static_cast<uint64_t>(v);
  if (v < 0) {
    Add("-");
    magnitude = 0 - magnitude;
  }
  int digits = 1;
  for (uint64_t rest = magnitude / 10; rest != 0; rest /= 10) ++digits;
  for (int i = digits; i < width && i < 32; ++i) Add("0");
  AddUnsigned(magnitude);
}

CrashTime CrashCivilTime(int64_t seconds) {
  constexpr int64_t kDay = 86400;
  int64_t days = seconds / kDay;
  int64_t rest = seconds % kDay;
  if (rest < 0) {
    rest += kDay;
    --days;
  }
  // Days since 1970-01-01 to year, month, day in the proleptic Gregorian calendar,
  // counted in 400-year eras that start on 0000-03-01.
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;                                  // 0..146096
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // from March 1
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;                   // 0..11
  const int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  CrashTime t{};
  t.year = static_cast<int>(year);
  t.month = static_cast<int>(month);
  t.day = static_cast<int>(day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

CrashTime CrashLocalTime() {
  struct timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return CrashCivilTime(static_cast<int64_t>(now.tv_sec) + g_utcOffsetSeconds.load());
}

bool CrashAppendFile(const char* path, const char* data, size_t length) {
  int fd;
  do {
    fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  bool ok = true;
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
  close(fd);
  return ok;
}

void CrashShowBox(const char* title, const char* text) {
  if (g_noBox.load() || g_boxProgram[0] == '\0') return;
  char* const argv[] = {g_boxProgram, const_cast<char*>(title ? title : ""),
                        const_cast<char*>(text ? text : ""), nullptr};
  // _Fork, unlike fork, runs no fork handlers (which may take locks held by the
  // thread that crashed).
  const pid_t child = _Fork();
  if (child < 0) return;
  if (child == 0) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(g_boxProgram, argv, environ);
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

void CrashExit(int status) { _exit(status); }

void SetCrashBoxProgramForTest(const char* path) {
  g_boxProgram[0] = '\0';
  if (path && std::strlen(path) < sizeof(g_boxProgram)) std::strcpy(g_boxProgram, path);
  g_boxProgramForTest.store(true);
}

}  // namespace plat
