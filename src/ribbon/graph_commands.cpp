// The graph's cursor commands.
#include "ribbon/graph_commands.h"

#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/hit_ids.h"
#include "ribbon/ribbon_state.h"
#include "ribbon/value_request.h"

namespace {

// Turns presses on the graph's cursor grips and labels into changes of a cursor's value or drag
// flag. A hit id is first resolved to a cursor, its step and its prompt texts; the nudge and label
// actions work only from that result, so both accept an empty one. The crosshair switch needs no
// lookup.
constexpr int64_t kCursorsTopic = 10;
constexpr int64_t kGraphModeTopic = 2;

struct CursorRow {
  CursorHitIds ids;
  DragCursor* cursor;
  bool alongX;
  const char* title;
  const char* prompt;
};

const CursorRow kCursorRows[] = {
    {kHitCursorXA, &CursorXA, true, "Cursor XA", "Enter value for XA:"},
    {kHitCursorXB, &CursorXB, true, "Cursor XB", "Enter value for XB:"},
    {kHitCursorYA, &CursorYA, false, "Cursor YA", "Enter value for YA:"},
    {kHitCursorYB, &CursorYB, false, "Cursor YB", "Enter value for YB:"},
};

}  // namespace

GraphCursorCommand ALL_FindGraphCursorCommand(int64_t hitId) {
  for (const CursorRow& row : kCursorRows) {
    // Matches the whole id range of a cursor, first row first, so the ranges of two cursors must
    // not overlap.
    if (hitId >= row.ids.nudgeDown() && hitId <= row.ids.label()) {
      return {row.cursor, row.alongX ? GraphXUnitsPerPixel : GraphYUnitsPerPixel, row.title,
              row.prompt};
    }
  }
  return {};
}

int64_t ALL_NudgeGraphCursor(const GraphCursorCommand& command, int64_t direction) {
  HelpTopic = kCursorsTopic;
  if (command.cursor != nullptr) {
    // At 0.5 units per pixel, direction -1 takes a Value of 10 to 9.5.
    command.cursor->Value += static_cast<double>(direction) * command.step;
  }
  return 0;
}

int64_t ALL_PressGraphCursorLabel(const GraphCursorCommand& command) {
  if (command.cursor == nullptr) return 0;
  if (MouseDoubleClickFlag != 1) {
    command.cursor->Dragging = 1;
    return 0;
  }
  double value = 0.0;
  // Any result other than 1 leaves the cursor's Value as it was.
  if (ALL_RequestReal("ALL_PressGraphCursorLabel", command.title, command.prompt,
                      command.cursor->Value, &value) == 1) {
    command.cursor->Value = value;
  }
  return 0;
}

int64_t ALL_ToggleCrosshair() {
  HelpTopic = kGraphModeTopic;
  CrosshairOn = CrosshairOn == 0 ? 1 : 0;
  return 0;
}
