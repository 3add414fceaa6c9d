// The curve tracer's read-outs: the live read-out texts and the help viewer opened at
// a topic (the run status box is declared with the display, trx_display.h). Main
// thread only.
#pragma once
#include <cstdint>

// Brings the live read-out texts (TRX_CollectorVoltageText, TRX_DutTileText2,
// TRX_CollectorCurrentText, TRX_DutTileText) up to date in the liveReadings mode:
// "realtime" the last frame's readings (3 decimals, V, V, mA, V; the base voltage
// beyond +-1.5 V as ">+1.50 V" / "<-1.50 V"), "smoothed" their running average over
// the passes, "raw" the last frame's ADC codes per sample; "-" each without a link.
// Takes CommsMutex itself: call without it held. Returns 0.
int64_t TRX_UpdateLiveReadouts();

// Opens the help viewer on the curve tracer's manual at the topic (0..23). Returns 0.
int64_t TRX_OpenHelpTopic(int64_t topic);
