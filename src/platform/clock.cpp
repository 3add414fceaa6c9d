// Time: a monotonic millisecond clock counted from program start, sleeping, calendar
// time with milliseconds, date masks and month names. Test hooks can replace the
// monotonic clock and the local calendar time.
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

namespace plat {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Start stamp: taken on first use, and forced at static initialisation below so that
// "program start" does not drift to the first caller.
SteadyClock::time_point StartStamp() {
  static const SteadyClock::time_point start = SteadyClock::now();
  return start;
}
[[maybe_unused]] const SteadyClock::time_point g_startAtInit = StartStamp();

// A replaceable source. The flag keeps the normal path free of the lock; the function
// itself is copied out under the lock so that a hook may be reset while another thread
// is inside it.
template <typename T>
struct Hook {
  std::atomic<bool> set{false};  // written by the test thread that installs the hook
  std::mutex mutex;              // guards fn
  std::shared_ptr<std::function<T()>> fn;

  void Install(std::function<T()> source) {
    std::lock_guard<std::mutex> lock(mutex);
    if (source) {
      fn = std::make_shared<std::function<T()>>(std::move(source));
      set.store(true, std::memory_order_release);
    } else {
      fn.reset();
      set.store(false, std::memory_order_release);
    }
  }
  std::shared_ptr<std::function<T()>> Get() {
    if (!set.load(std::memory_order_acquire)) return nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    return fn;
  }
};

Hook<int64_t>& ElapsedHook() {
  static Hook<int64_t> hook;
  return hook;
}
Hook<DateTime>& LocalTimeHook() {
  static Hook<DateTime> hook;
  return hook;
}
Hook<DateTime>& UtcTimeHook() {
  static Hook<DateTime> hook;
  return hook;
}

DateTime FromSystemClock(bool local) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  int64_t secs = ms / 1000;
  int64_t milli = ms % 1000;
  if (milli < 0) {  // before 1970: keep the milliseconds in 0..999
    milli += 1000;
    secs -= 1;
  }
  const std::time_t tt = static_cast<std::time_t>(secs);
  std::tm tmv{};
  const bool ok = local ? (localtime_r(&tt, &tmv) != nullptr) : (gmtime_r(&tt, &tmv) != nullptr);
  DateTime t;
  if (!ok) return t;
  t.year = tmv.tm_year + 1900;
  t.month = tmv.tm_mon + 1;
  t.day = tmv.tm_mday;
  t.hour = tmv.tm_hour;
  t.minute = tmv.tm_min;
  t.second = tmv.tm_sec;
  t.millisecond = static_cast<int>(milli);
  return t;
}

void AppendPadded(std::string& out, int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  out += buf;
}

}  // namespace

int64_t ElapsedMs() {
  if (auto hook = ElapsedHook().Get()) return (*hook)();
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - StartStamp())
      .count();
}

void SleepMs(int64_t ms) {
  if (ms <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DateTime LocalNow() {
  if (auto hook = LocalTimeHook().Get()) return (*hook)();
  return FromSystemClock(true);
}

DateTime UtcNow() {
  if (auto hook = UtcTimeHook().Get()) return (*hook)();
  return FromSystemClock(false);
}

DateTime CivilFromSeconds(int64_t seconds) {
  const std::time_t tt = static_cast<std::time_t>(seconds);
  std::tm tmv{};
  DateTime t;
  if (gmtime_r(&tt, &tmv) == nullptr) return t;
  t.year = tmv.tm_year + 1900;
  t.month = tmv.tm_mon + 1;
  t.day = tmv.tm_mday;
  t.hour = tmv.tm_hour;
  t.minute = tmv.tm_min;
  t.second = tmv.tm_sec;
  return t;
}

int64_t UtcOffsetAtLocalSeconds(int64_t localSeconds) {
  const std::time_t asUtc = static_cast<std::time_t>(localSeconds);
  std::tm wall{};
  if (gmtime_r(&asUtc, &wall) == nullptr) return 0;
  wall.tm_isdst = -1;   // let the zone's rules say whether summer time applies
  const std::time_t real = std::mktime(&wall);
  if (real == static_cast<std::time_t>(-1)) return 0;
  return localSeconds - static_cast<int64_t>(real);
}

std::string FormatDate(std::string_view mask, const DateTime& t) {
  struct Field {
    std::string_view code;  // the mask text after "%"
    int value;
    int width;
  };
  // "yyyy" must be tried before "yy".
  const Field fields[] = {
      {"yyyy", t.year, 4},         {"yy", ((t.year % 100) + 100) % 100, 2},
      {"mm", t.month, 2},          {"dd", t.day, 2},
      {"hh", t.hour, 2},           {"ii", t.minute, 2},
      {"ss", t.second, 2},
  };
  std::string out;
  out.reserve(mask.size() + 8);
  size_t i = 0;
  while (i < mask.size()) {
    bool expanded = false;
    if (mask[i] == '%') {
      std::string_view rest = mask.substr(i + 1);
      for (const Field& f : fields) {
        if (rest.substr(0, f.code.size()) == f.code) {
          AppendPadded(out, f.value, f.width);
          i += 1 + f.code.size();
          expanded = true;
          break;
        }
      }
    }
    if (!expanded) out += mask[i++];
  }
  return out;
}

const char* MonthAbbrev(int month) {
  static const char* const kNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (month < 1 || month > 12) return "";
  return kNames[month - 1];
}

void SetElapsedMsSourceForTest(std::function<int64_t()> source) {
  ElapsedHook().Install(std::move(source));
}

void SetLocalTimeSourceForTest(std::function<DateTime()> source) {
  LocalTimeHook().Install(std::move(source));
}

void SetUtcTimeSourceForTest(std::function<DateTime()> source) {
  UtcTimeHook().Install(std::move(source));
}

}  // namespace plat
