// The graph-title dialog (window 2407) shared by the models: the user types a new
// title for the main graph. What the new title changes (a stored run record, a model's
// title) is the caller's. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int64_t kGraphTitleWindow = 2407;
inline constexpr int64_t kGraphTitleField = 2412;
inline constexpr int64_t kGraphTitleCancel = 2413;
inline constexpr int64_t kGraphTitleUpdate = 2414;

// Shows the dialog with `title` in its field and `note` (already translated) under the
// heading, runs its own event loop and closes it. 1 when the user pressed Update (the
// field's text is then in `title`); 0 for Cancel, the close box, a click on another
// window (the dialog loses the activation) or another window's close box (which is
// queued again for the main loop). A dialog that cannot be opened is reported as
// `reportName` + " won't start" and gives 0. Main thread.
int64_t ALL_RunGraphTitleDialog(std::string_view note, std::string_view reportName, std::string& title);
