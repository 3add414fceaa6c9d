// The dispatcher's actions for what is drawn on and around the graph: the four
// cursors' nudge grips and labels, the drag grips of the overview markers and the
// sub-graph splitter, and the crosshair switch. They change cursor values and drag
// flags; the next composition shows the result. Main thread only.
#pragma once
#include <cstdint>

struct DragCursor;

// Which of the four graph cursors a hit id belongs to, and what it asks for.
struct GraphCursorCommand {
  DragCursor* cursor = nullptr;  // nullptr: the id is no cursor grip or label
  double step = 0.0;             // graph units per pixel of the cursor's axis
  const char* title = "";        // the value prompt's title, e.g. "Cursor XA"
  const char* prompt = "";       // e.g. "Enter value for XA:"
};

// The cursor command of a nudge grip or label id (the ids of kHitCursorXA .. YB).
GraphCursorCommand ALL_FindGraphCursorCommand(int64_t hitId);

// Nudge: the cursor's Value moves by one pixel of the axis's current scale (direction
// -1 or +1); no bound is applied here. Sets help topic 10. Returns 0.
int64_t ALL_NudgeGraphCursor(const GraphCursorCommand& command, int64_t direction);

// Label pressed: a single press starts dragging the cursor; the press of a double click
// (MouseDoubleClickFlag 1) asks for its value instead (ALL_RequestReal). The help topic
// stays. Returns 0.
int64_t ALL_PressGraphCursorLabel(const GraphCursorCommand& command);

// The crosshair switch: help topic 2, CrosshairOn flipped. Returns 0.
int64_t ALL_ToggleCrosshair();
