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

// Gives RibbonShown, HelpTopic and the values above their initial value 0. Main thread.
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

// 1 while the advanced controls (the customisation column) are on; kept by the Advanced
// button (main thread; initial 0).
extern int64_t AdvancedFlag;

// Bit-step toggle 0/1 of the curve tracer's bit-step button: 1 makes its step sizes
// counts of the base/gate DAC (main thread; initial 0).
extern int64_t BitStepMode;
