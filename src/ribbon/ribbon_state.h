// State of the ribbon and the command dispatcher that lives for the whole run.
// Given its initial value by ALL_InitialiseGlobals. Main thread only.
#pragma once
#include <cstdint>
#include <string>

constexpr int64_t kRibbonShownSlots = 6001;   // customisation ids 0..6000

// 1 = the ribbon button with this customisation id is shown, 0 = hidden. Set by the
// per-model set-up, the customisation panel and restored setup files; initial all 0.
extern int64_t RibbonShown[kRibbonShownSlots];

// Help topic 0..23 of the control used last; written only by the dispatcher.
extern int64_t HelpTopic;
// HelpTopic at the end of the previous dispatch; written only by the dispatcher.
extern int64_t LastHelpTopic;

// Where the recorder's Run/Stop and Pause stand: 0 idle, 1 recording, 2 paused. Written
// only by them; initial 0.
extern int64_t RecordingState;

// Clock value (ms) until which the Run/Stop button shows its stopped look, 0 = none.
// Set by the curve tracer's halt handling and the recorder's Stop (main thread;
// initial 0).
extern int64_t TRX_HaltTime;

// Gives every global of this header its initial value (0, 0.0 or empty). Main thread.
void ALL_ResetRibbonState();

// --- the connection: the Connect request and what the comms tile shows (main thread;
// initial 0 or empty). The families' periodic procedures write the texts and rates.
extern int64_t ConnectRequestFlag;        // 1 = connect, or disconnect when the link is up
extern std::string ConnectionStatusText;  // e.g. "Disconnected", "Connecting..."
extern std::string CalDownloadStatus;     // calibration download text ("Cal:Init" ..), "" = none
extern double CommsTxRate;                // kB/s sent in the last rate interval
extern double CommsRxRate;                // kB/s received in the last rate interval
extern int64_t RateTimerStart;            // clock of the last rate update, ms

// States of ribbon buttons carried by setup files (main thread; initial 0).
extern int64_t KeyOrder;              // key-order toggle 0/1; 1 lists the cursor table last step first

// Bit-step toggle 0/1 of the curve tracer's bit-step button: 1 makes its step sizes
// counts of the base/gate DAC (main thread; initial 0).
extern int64_t BitStepMode;

// --- the measurement buttons' toggles, read by the curve tracer's cursor read-outs
// (main thread; initial 0).
extern int64_t TRX_HfeGmOn;           // 1 = hFE/gm measurement shown
extern int64_t TRX_EarlyOn;           // 1 = Early voltage and output resistance shown

// 1 while the customisation column (the Advanced button's panel) is open; the
// Advanced button keeps SmorgasbordLayout.Shown equal to it (main thread; initial 0).
extern int64_t AdvancedFlag;

// --- the flow layout of buttons, tiles and group headings (pixels of the image being
// drawn; main thread; initial 0). Each drawer sets the cursor to its area's corner
// before its first item; each item copies Next.. back into the cursor when done.
extern int64_t RibbonCursorX;     // where the next item goes
extern int64_t RibbonCursorY;
extern int64_t RibbonNextX;       // where the item after the current one goes
extern int64_t RibbonNextY;
extern int64_t RibbonItemGap;     // pixels after each item and each wrapped row
extern int64_t RibbonRowHeight;   // tallest item since the drawer last set it to 0

// Busy deadlines of buttons, clock values in ms: the button shows its busy look while
// the clock has not passed its entry. Entries 0 PNG capture, 1 CSV export, 2 Save
// Setup, 3 Load Setup, 4 session save, 5 session load (main thread; initial 0).
constexpr int64_t kRibbonButtonStateSlots = 6;
constexpr int64_t kBusyPng = 0;
constexpr int64_t kBusyCsv = 1;
constexpr int64_t kBusySaveSetup = 2;
constexpr int64_t kBusyLoadSetup = 3;
constexpr int64_t kBusySessionSave = 4;
constexpr int64_t kBusySessionLoad = 5;
extern int64_t RibbonButtonState[kRibbonButtonStateSlots];

// --- the power analyser's panel rectangles copied from the placed display areas by
// every PWX70 composition (pixels of the composed display; main thread; initial 0).
extern int64_t TopRibbonX;            // the top ribbon
extern int64_t TopRibbonY;
extern int64_t TopRibbonWidth;
extern int64_t TopRibbonHeight;
extern int64_t SideRectX;             // the bottom strip (the panel layout's side rectangle)
extern int64_t SideRectY;
extern int64_t SideRectW;
extern int64_t SideRectH;
extern int64_t GraphAreaCentreX;      // centre of the graph area, truncated
extern int64_t GraphAreaCentreY;
extern int64_t SubGraphAreaCentreX;   // centre of the sub-graph area, truncated
extern int64_t SubGraphAreaCentreY;
