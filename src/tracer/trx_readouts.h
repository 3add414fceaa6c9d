// The curve tracer's small read-outs: the live read-out texts, the settings summary of
// the shown run, the framed run status box and the help viewer opened at a topic. Main
// thread only.
#pragma once
#include <cstdint>

// Brings the live read-out texts (TRX_CollectorVoltageText, TRX_DutTileText2,
// TRX_CollectorCurrentText, TRX_DutTileText) up to date in the liveReadings mode:
// "realtime" the last frame's readings (3 decimals, V, V, mA, V; the base voltage
// beyond +-1.5 V as ">+1.50 V" / "<-1.50 V"), "smoothed" their running average over
// time (each millisecond takes a sixteenth of the way to the reading, whether or not
// a call falls in it), "raw" the last frame's ADC codes per sample; "-" each without
// a link. Takes CommsMutex itself: call without it held. Returns 0.
int64_t TRX_UpdateLiveReadouts();

// When the smoothed read-outs next move on their own, ms of the clock: a display frame
// after their last update while they still approach the reading they had then;
// kNothingDue once they show it (or in the other modes, or without a link; a new
// reading wakes the main loop itself). Main thread.
int64_t TRX_LiveReadoutsDue();

// Opens the help viewer on the curve tracer's manual at the topic (0..23). Returns 0.
int64_t TRX_OpenHelpTopic(int64_t topic);

// Builds the settings summary of the shown run for the graph's information line. Main
// thread. Returns 0.
int64_t TRX_FormatRunSettingsSummary();

// The run status box: frame, paper, the status and stop-reason lines and the four
// live readings from HitAreaText[baseId + 1 .. + 6]; registers baseId over the box.
// Returns 0.
int64_t TRX_DrawRunStatusBox(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height,
                             int64_t baseId, int64_t textColour, int64_t paperColour,
                             int64_t frameColour);
