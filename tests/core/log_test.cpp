/*
 * Drives the log functions and reads back the log.txt they leave, with the clock and the message
 * boxes under the tests' control where a result depends on them. The formatting test passes its
 * own time and needs no fixture; the others run in LogTest. An answer is queued before the call
 * that should show a box, and the list of shown boxes is cleared between steps so that a count
 * covers one step only. Where the real clock stamps the lines, HasShape replaces an exact
 * comparison.
 */
#include "core/log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"

namespace {

// True when text has the shape of mask: "9" stands for a digit, "A" for an upper-case
// and "a" for a lower-case letter, "+" for one or more digits; other characters stand
// for themselves.
bool HasShape(std::string_view text, std::string_view mask) {
  // t walks the text while the loop walks the mask. "entry 12" fits "entry +": the "+" takes both
  // digits and leaves t at 8, the end.
  size_t t = 0;
  for (const char m : mask) {
    // Past the end c is 0, which is no digit or letter, so a short text fails without a read
    // beyond the view. The cast matters because the cctype functions are undefined for negative
    // char values.
    const auto c = t < text.size() ? static_cast<unsigned char>(text[t]) : 0;
    if (m == '+') {
      // One digit is required before the greedy run, so a "9" directly after "+" could not match.
      if (!std::isdigit(c)) return false;
      while (t < text.size() && std::isdigit(static_cast<unsigned char>(text[t]))) ++t;
      continue;
    }
    const bool ok = m == '9' ? std::isdigit(c) != 0
                    : m == 'A' ? std::isupper(c) != 0
                    : m == 'a' ? std::islower(c) != 0
                               : c == static_cast<unsigned char>(m);
    // The length test matters for a mask that itself holds a NUL, which the 0 used past the end
    // would equal.
    if (!ok || t >= text.size()) return false;
    ++t;
  }
  // Text left over is a mismatch too: mask "9" rejects "12".
  return t == text.size();
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::BeginScriptedUi();
  }
  void TearDown() override {
    // The time source outlives a single test, so the real clock is put back here even when a test
    // stopped at an ASSERT.
    plat::SetLocalTimeSourceForTest(nullptr);
    testsupport::EndScriptedUi();
  }
  testsupport::ProgramFolder folder_;
};

TEST(LogFormat, StampHasDayMonthYearAndTime) {
  // The day is padded to two digits, and milliseconds neither show nor round up: 23:59:59 with 999
  // ms stays 23:59:59.
  struct Case {
    plat::DateTime when;
    const char* text;
    const char* expected;
  } cases[] = {
      {{2025, 3, 5, 14, 7, 9, 0}, "hello", "[05-Mar-2025 14:07:09] hello\r\n"},
      {{2024, 12, 31, 23, 59, 59, 999}, "last", "[31-Dec-2024 23:59:59] last\r\n"},
      {{2026, 1, 1, 0, 0, 0, 0}, "a,b,c", "[01-Jan-2026 00:00:00] a,b,c\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ALL_FormatLogEntry(c.when, c.text), c.expected);
}

TEST_F(LogTest, AppendsToExistingLogWithTheLocalTime) {
  testsupport::WriteAll("log.txt", "earlier line\r\n");
  plat::SetLocalTimeSourceForTest([] { return plat::DateTime{2025, 3, 5, 14, 7, 9, 0}; });
  ALL_WriteLog("first");
  ALL_WriteLog("second");
  EXPECT_EQ(testsupport::ReadAll("log.txt"),
            "earlier line\r\n[05-Mar-2025 14:07:09] first\r\n[05-Mar-2025 14:07:09] second\r\n");
}

TEST_F(LogTest, ConcurrentWritersNeverInterleave) {
  // 8 threads with 200 entries each must give 1600 lines. The mask used below has a single digit
  // for the thread, so it holds for at most ten threads.
  constexpr int kThreads = 8, kEntries = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEntries; ++i) ALL_WriteLog("thread " + std::to_string(t) + " entry " + std::to_string(i));
    });
  }
  for (auto& th : threads) th.join();
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadTextLines("log.txt", lines));
  // The count finds lost or merged entries; the shape check then finds lines whose text was mixed.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kEntries));
  for (const auto& line : lines) {
    EXPECT_TRUE(HasShape(line, "[99-Aaa-9999 99:99:99] thread 9 entry +")) << line;
  }
  // The CR LF line ends survive too: one CR per line.
  const std::string raw = testsupport::ReadAll("log.txt");
  EXPECT_EQ(std::count(raw.begin(), raw.end(), '\r'), kThreads * kEntries);
}

TEST_F(LogTest, ReportLogsAndShowsABoxForTheThreeKnownKinds) {
  struct Case {
    const char* kind;
    const char* code;
    bool box;
    plat::MessageIcon icon;
  } cases[] = {
      {"ERROR", "USB/COM service unable to start", true, plat::MessageIcon::Error},
      {"Error", "", true, plat::MessageIcon::Error},
      {"info", "DMM", true, plat::MessageIcon::Info},
      {"Warning", "SGX #0055", true, plat::MessageIcon::Warning},
      {"Debug", "X", false, plat::MessageIcon::None},
      {"", "", false, plat::MessageIcon::None},
  };
  for (const Case& c : cases) {
    plat::ClearShownDialogs();
    // An answer is queued only where a box is expected, so none is left over for the next case.
    if (c.box) plat::ScriptAnswerMessage(plat::kAnswerOk);
    ALL_Report(c.kind, c.code, "text, with commas");
    const auto& shown = plat::ShownDialogs();
    if (!c.box) {
      EXPECT_TRUE(shown.empty()) << c.kind;
      continue;
    }
    ASSERT_EQ(shown.size(), 1u) << c.kind;
    EXPECT_EQ(shown[0].title, std::string(c.kind) + " - " + c.code);
    EXPECT_EQ(shown[0].text, "text, with commas");
    EXPECT_EQ(shown[0].icon, c.icon);
    EXPECT_FALSE(shown[0].unexpected);
  }
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadTextLines("log.txt", lines));
  // Kinds without a box are still logged, one line per case, so lines[i] belongs to cases[i].
  // Empty kind and code keep their commas, as lines[5] shows.
  ASSERT_EQ(lines.size(), std::size(cases));
  EXPECT_NE(lines[0].find("] ERROR,USB/COM service unable to start,text, with commas"), std::string::npos);
  EXPECT_NE(lines[1].find("] Error,,text, with commas"), std::string::npos);
  EXPECT_NE(lines[5].find("] ,,text, with commas"), std::string::npos);
}

TEST_F(LogTest, UnwritableLogWarnsOnTheMainThreadAndOnceForWorkers) {
  ASSERT_TRUE(plat::CreateFolder("log.txt"));  // a folder cannot be appended to

  plat::ScriptAnswerMessage(plat::kAnswerOk);
  ALL_WriteLog("lost on the main thread");
  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  EXPECT_EQ(plat::ShownDialogs()[0].title, "Warning #xxxx");
  EXPECT_EQ(plat::ShownDialogs()[0].text, "cannot write to log.txt");
  EXPECT_EQ(plat::ShownDialogs()[0].icon, plat::MessageIcon::Warning);

  plat::ClearShownDialogs();
  // Two entries are lost here, yet the pending warning below must appear once, not once per entry.
  std::thread worker([] {
    ALL_WriteLog("lost on a worker");
    ALL_WriteLog("lost again");
  });
  worker.join();
  EXPECT_TRUE(plat::ShownDialogs().empty());  // a worker never shows a dialog
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  ALL_ShowPendingLogWarning();
  ALL_ShowPendingLogWarning();
  EXPECT_EQ(plat::ShownDialogs().size(), 1u);
}

}  // namespace
