// Picoammeter state shared with the ribbon, the graph and the setup files.
// Given its initial value by ALL_InitialiseGlobals. Main thread only.
#pragma once
#include <cstdint>
#include <string>

extern std::string pkmGraphTitle;          // graph title; initial "Current vs Time"
extern double pkmSampleRate;               // samples per second; initial 1.0
extern std::string PKM_Ch1SourcePolarity;  // "Positive" or "Negative"
extern std::string PKM_Ch2SourcePolarity;  // "Positive" or "Negative"
extern std::string PKM_SourceOnOffCh1;     // channel-1 source output, "On" or "Off"
extern std::string PKM_Ch2SourceOnOff;     // channel-2 source output, "On" or "Off"
extern std::string PKM_SourceOutputState;  // run switch request, "On" or "Off"
extern int64_t PKM_Ch1RangeIndex;          // channel-1 input range; 7 = 2 mA
extern int64_t PKM_Ch2RangeIndex;          // channel-2 input range; 7 = 2 mA
extern int64_t modeChanOne;                // channel 1: 1 = auto-range on
extern int64_t modeChanTwo;                // channel 2: 1 = auto-range on
extern int64_t timebaseIndex;              // time-per-division choice; initial 5

// Gives every picoammeter global above its initial value (as noted). Main thread.
void PKM_ResetState();

// Display choices carried by setup files (main thread; initial 0).
extern int64_t yScaleIndex;                // Y-scale choice 0..27; 0 = automatic
extern int64_t yAxisMode;                  // Y-axis mode 0..3
