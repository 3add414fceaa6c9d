// The picoammeters' pause markers: a dashed line where a paused recording resumed
// and, on the strip chart in the time-of-day label modes, each pause as a gap with
// its duration and any range change written across it. Main thread.
#pragma once
#include <cstdint>
#include <string>

// "RECORDING PAUSED FOR " + the duration between the last sample before a pause and
// the first after it (PKM_DurationText). Pure.
std::string PKM_PauseText(int64_t beforeMs, int64_t afterMs);

// The range change over pause k: "RANGE: old -> new" (PKM600) or "CH1 RANGE: ..." and,
// joined by "  |  ", "CH2 RANGE: ..." (PKM620), for each channel whose labels are both
// set and differ; "" without a change. Main thread (reads the segments).
std::string PKM_PauseRangeText(int64_t k, bool dual);

// Marks the pauses inside the plot rectangle of image output: wholeRecord 1 spans the
// whole record (overview strip: dashed lines only), 0 the strip chart's window (in
// the LOCAL and UTC label modes also the gaps with their texts); drawingOpen 1: the
// caller holds the drawing pass. Returns 0.
int64_t PKM_DrawPauseMarkers(int64_t output, int64_t left, int64_t top, int64_t width, int64_t height,
                             int64_t wholeRecord, int64_t drawingOpen);
