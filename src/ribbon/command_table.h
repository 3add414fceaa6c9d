// Command tables: the hit ids of a set of controls, the help topic each sets and the
// action it runs, walked by one loop. The families keep their own commands in such a
// table and reach the dispatcher through it.
#pragma once
#include <cstdint>
#include <span>

// One command: the hit ids firstId..lastId (inclusive) run action with the id that was
// pressed, after HelpTopic was set to topic (-1 leaves the topic as it is).
struct CommandEntry {
  int64_t firstId = 0;
  int64_t lastId = 0;
  int64_t topic = -1;
  int64_t (*action)(int64_t hitId) = nullptr;
};

// Runs the first entry of table whose id range holds hitId: sets its help topic, then
// calls its action (an entry without an action only sets the topic). Returns 1 when an
// entry took the id, 0 when none did (nothing changes then). Main thread.
int64_t ALL_RunCommandTable(std::span<const CommandEntry> table, int64_t hitId);
