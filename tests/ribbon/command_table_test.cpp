// The command-table loop: which entry takes an id, the topic it sets, the id it passes.
#include "ribbon/command_table.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ribbon/ribbon_state.h"

namespace {

std::vector<int64_t> g_calls;

int64_t RecordA(int64_t id) {
  g_calls.push_back(id);
  return 0;
}
int64_t RecordB(int64_t id) {
  g_calls.push_back(-id);
  return 0;
}

// Overlapping ranges: the first entry that holds the id wins; an entry without an
// action only sets the topic.
constexpr std::array<CommandEntry, 4> kTable{{
    {.firstId = 10, .lastId = 10, .topic = 3, .action = RecordA},
    {.firstId = 10, .lastId = 20, .topic = 4, .action = RecordB},
    {.firstId = 30, .lastId = 39, .topic = -1, .action = RecordA},
    {.firstId = 40, .lastId = 40, .topic = 7, .action = nullptr},
}};

TEST(CommandTable, FirstMatchingEntryRunsWithThePressedId) {
  struct Case {
    int64_t id;
    int64_t taken;
    int64_t topic;  // HelpTopic afterwards, starting from 99
    std::vector<int64_t> calls;
  };
  const Case cases[] = {
      {10, 1, 3, {10}},   // the narrow first entry, not the wider second
      {11, 1, 4, {-11}},  // inside the second range
      {20, 1, 4, {-20}},  // inclusive upper bound
      {35, 1, 99, {35}},  // topic -1 leaves the topic
      {40, 1, 7, {}},     // topic only
      {9, 0, 99, {}},     // below every range: nothing changes
      {21, 0, 99, {}},    // in a gap
      {0, 0, 99, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    g_calls.clear();
    HelpTopic = 99;
    EXPECT_EQ(ALL_RunCommandTable(kTable, c.id), c.taken);
    EXPECT_EQ(HelpTopic, c.topic);
    EXPECT_EQ(g_calls, c.calls);
  }
}

TEST(CommandTable, EmptyTableTakesNothing) {
  HelpTopic = 5;
  EXPECT_EQ(ALL_RunCommandTable({}, 10), 0);
  EXPECT_EQ(HelpTopic, 5);
}

}  // namespace
