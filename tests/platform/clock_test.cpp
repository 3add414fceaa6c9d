/*
 * Checks the platform clock: the mask-driven date formatter, the month abbreviations, the
 * elapsed-millisecond counter, and local against UTC calendar time. Two tests change state shared
 * by the whole process, the replaceable time sources and the TZ variable, and each puts it back
 * before ending so that later tests read the real clock. Expectations on real time are bounds
 * rather than exact values, because sleeps and scheduling vary.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/clock.h"

namespace {

TEST(Clock, FormatDateMasks) {
  plat::DateTime t;
  t.year = 2024;
  t.month = 3;
  t.day = 5;
  t.hour = 7;
  t.minute = 8;
  t.second = 9;
  t.millisecond = 123;
  // Keeps 5 March and second 9 from t. The year 2005 makes %yy show its zero padding: "05", not
  // "5".
  plat::DateTime y2k5 = t;
  y2k5.year = 2005;
  y2k5.hour = 23;
  y2k5.minute = 59;
  const struct {
    const char* mask;
    const plat::DateTime& t;
    const char* out;
  } cases[] = {
      {"%yyyy-%mm-%ddT%hh:%ii:%ss", t, "2024-03-05T07:08:09"},
      {"%yyyy-%mm-%dd_%hh%ii%ss", t, "2024-03-05_070809"},
      {"%yyyy%mm%dd_%hh%ii%ss", y2k5, "20050305_235909"},
      {"[%dd.%mm.%yy]", y2k5, "[05.03.05]"},
      {"%yyy", t, "24y"},                  // longest mask first, then the rest is text
      {"100% %x %", t, "100% %x %"},      // unknown masks are copied
      {"%%yyyy", t, "%2024"},
      {"", t, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::FormatDate(c.mask, c.t), c.out) << c.mask;
}

TEST(Clock, MonthAbbrevIsEnglishAndBounded) {
  const char* expected[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 1; m <= 12; ++m) EXPECT_STREQ(plat::MonthAbbrev(m), expected[m - 1]);
  EXPECT_STREQ(plat::MonthAbbrev(0), "");
  EXPECT_STREQ(plat::MonthAbbrev(13), "");
}

TEST(Clock, ElapsedMsIsMonotonicAndFollowsSleep) {
  const int64_t t0 = plat::ElapsedMs();
  EXPECT_GE(t0, 0);
  plat::SleepMs(25);
  const int64_t t1 = plat::ElapsedMs();
  EXPECT_GE(t1 - t0, 25);
  EXPECT_LT(t1 - t0, 5000);
  plat::SleepMs(-5);  // returns at once
}

TEST(Clock, TestHooksReplaceTheSources) {
  int64_t fake = 1000;
  plat::SetElapsedMsSourceForTest([&fake] { return fake; });
  EXPECT_EQ(plat::ElapsedMs(), 1000);
  fake = 1500;
  EXPECT_EQ(plat::ElapsedMs(), 1500);
  // The installed source refers to the local variable fake, so it has to be removed before this
  // test returns.
  plat::SetElapsedMsSourceForTest(nullptr);
  EXPECT_LT(plat::ElapsedMs(), 1000 * 3600 * 24);  // the real clock again

  plat::DateTime fixed;
  fixed.year = 2001;
  fixed.month = 2;
  fixed.day = 3;
  plat::SetLocalTimeSourceForTest([fixed] { return fixed; });
  EXPECT_EQ(plat::FormatDate("%yyyy-%mm-%dd", plat::LocalNow()), "2001-02-03");
  EXPECT_GE(plat::UtcNow().year, 2020);  // UTC has no hook
  plat::SetLocalTimeSourceForTest(nullptr);
  EXPECT_GE(plat::LocalNow().year, 2020);
}

// Local time follows TZ and UTC does not: with a zone 5:30 ahead of UTC the clocks
// differ by 330 minutes.
TEST(Clock, LocalAndUtcCalendarTime) {
  const char* oldTz = std::getenv("TZ");
  // Copied at once, since the setenv below may invalidate the pointer getenv returned.
  const std::string saved = oldTz ? oldTz : "";
  // POSIX reverses the sign in TZ: "-05:30" means 5:30 ahead of UTC.
  setenv("TZ", "ZZZ-05:30", 1);
  tzset();
  int diff = -1;
  for (int attempt = 0; attempt < 3 && diff != 330; ++attempt) {  // retry across a minute change
    const plat::DateTime utc = plat::UtcNow();
    const plat::DateTime local = plat::LocalNow();
    EXPECT_GE(utc.millisecond, 0);
    EXPECT_LE(utc.millisecond, 999);
    EXPECT_GE(utc.month, 1);
    EXPECT_LE(utc.month, 12);
    // Adding a day before the modulo handles a local date already past midnight: UTC 20:00 and
    // local 01:30 give 90 - 1200 + 1440 = 330.
    diff = ((local.hour * 60 + local.minute) - (utc.hour * 60 + utc.minute) + 1440) % 1440;
  }
  EXPECT_EQ(diff, 330);

  const std::time_t now = std::time(nullptr);
  std::tm g{};
  gmtime_r(&now, &g);
  EXPECT_EQ(plat::UtcNow().year, g.tm_year + 1900);

  if (oldTz) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
