// The placeholders' log line: once per name, whichever thread calls first and however
// many call at once.
#include "core/not_built.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/program_folder.h"

namespace {

// Moves on by one character after a hit, so overlapping hits count: "aa" occurs twice in "aaa".
// The part must not be empty.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The second call for the same name still returns its own failure value; only the log line is left
// out.
TEST(NotBuilt, LogsEachNameOnceAndReturnsTheFailureValue) {
  testsupport::ProgramFolder folder;
  EXPECT_EQ(ALL_NotBuilt("NotBuiltTest_A", int64_t{0}), 0);
  EXPECT_EQ(ALL_NotBuilt("NotBuiltTest_A", -1), -1);
  std::vector<std::thread> callers;
  for (int t = 0; t < 8; ++t) {
    // 800 calls compete for the first one, and a single line may result.
    callers.emplace_back([] {
      for (int i = 0; i < 100; ++i) ALL_LogNotBuilt("NotBuiltTest_B");
    });
  }
  for (std::thread& t : callers) t.join();
  const std::string log = testsupport::ReadAll("log.txt");
  EXPECT_EQ(Count(log, "not built: NotBuiltTest_A\r\n"), 1u) << log;
  EXPECT_EQ(Count(log, "not built: NotBuiltTest_B\r\n"), 1u) << log;
}

}  // namespace
