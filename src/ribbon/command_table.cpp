// The loop over a command table.
#include "ribbon/command_table.h"

#include "ribbon/ribbon_state.h"

// Entries are tried in table order, so where ranges overlap the earlier one wins; the action's own
// result is dropped.
int64_t ALL_RunCommandTable(std::span<const CommandEntry> table, int64_t hitId) {
  for (const CommandEntry& entry : table) {
    if (hitId < entry.firstId || hitId > entry.lastId) continue;
    if (entry.topic != -1) HelpTopic = entry.topic;
    if (entry.action != nullptr) entry.action(hitId);
    return 1;
  }
  return 0;
}
