// Time: one monotonic millisecond clock started with the program, sleeping, local and
// UTC calendar time, the program's date masks and English month names.
// All functions are safe on any thread.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// Milliseconds since the program started, from a monotonic clock.
int64_t ElapsedMs();
void SleepMs(int64_t ms);

struct DateTime {
  int year = 1970, month = 1, day = 1;          // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0;         // 24-hour clock
  int millisecond = 0;
};

DateTime LocalNow();
DateTime UtcNow();

// Expands the date masks %yyyy (4-digit year), %yy (2-digit year), %mm, %dd, %hh,
// %ii (minutes) and %ss, each zero-padded; every other character is copied.
std::string FormatDate(std::string_view mask, const DateTime& t);

// Calendar date and time of a count of seconds since 1970-01-01 00:00:00, taken as
// it stands (no time zone is applied); the proleptic Gregorian calendar.
DateTime CivilFromSeconds(int64_t seconds);

// Offset of local time from UTC, in seconds (local = UTC + offset), in force at the
// local wall-clock time given as seconds since 1970-01-01 counted as if it were UTC;
// summer time included, from the system's time-zone rules (TZ). A local time that
// falls twice (the hour summer time ends) takes the first; one that does not exist,
// the offset after the change.
int64_t UtcOffsetAtLocalSeconds(int64_t localSeconds);

// "Jan" .. "Dec" for 1..12, whatever the locale; "" outside that range.
const char* MonthAbbrev(int month);

// Test hooks: replace the clocks until reset with nullptr. Not for program code.
void SetElapsedMsSourceForTest(std::function<int64_t()> source);
void SetLocalTimeSourceForTest(std::function<DateTime()> source);
void SetUtcTimeSourceForTest(std::function<DateTime()> source);

}  // namespace plat
