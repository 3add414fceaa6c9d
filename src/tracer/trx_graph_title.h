// The graph title of the curve tracer's run shown: the dialog that changes it and the
// rewrite of the title cell of the stored run record. Main thread only.
#pragma once
#include <cstdint>
#include <string_view>

// Runs the graph-title dialog for the TRX803: Update makes the new title graphTitle and
// writes it into the GraphTitle cell of "sampleruns_TRX/" + the run file of
// TRX_SampleRunNumber. Without that file (no stored run) nothing more happens; a file
// that cannot take the title is reported. Main thread. Returns 0.
int64_t TRX803_GraphTitleWindow();

// Replaces cell [row][the header's first cell equal to `column`] of a comma-separated
// file (row 0 being the header) with `value`, quoting the cells of that line that hold
// a comma or a double quote, and writes every line back with CR LF, replacing the file
// atomically. 1 when written; 0 (file unchanged) when the file cannot be read, has no
// such line, column or cell, or cannot be written. `why` gets the reason of a 0. Any
// thread.
int64_t TRX_RewriteRunGraphTitle(std::string_view file, std::string_view column, int64_t row,
                                 std::string_view value, std::string* why = nullptr);
