// When the curve tracer's periodic procedure has to run. A connected TRX803 streams
// status frames at up to 360 a second, idle or not; most of them repeat the one before.
// The decoder sorts each frame by what it brings the periodic procedure: something it
// acts on at once (a change of run state, high voltage, stop code or calibration
// download, every frame while a run waits for its next step), something the display
// shows (a changed reading, a stored sample) or nothing. The serial service thread
// wakes the main loop at once for the first kind and, for the second, at most once per
// frame of the display; the main loop itself sleeps until the tick's own deadlines.
#pragma once
#include <cstdint>

// The display shows a new frame only when more than 16 ms passed since the last one:
// news for the display alone is handed to the main loop no more often than this.
constexpr int64_t kTrxDisplayFollowMs = 17;

enum class TrxNews : int { kNone = 0, kDisplay = 1, kAtOnce = 2 };

// What the periodic procedure acts on or shows of one decoded frame.
struct TrxFrameFacts {
  uint16_t status = 0;      // status word as sent
  int32_t sums[4] = {};     // IC, VC, VR, VB sums
  int64_t calStatus = 0;    // TRX_CalStatusCode once the frame's word was taken
};

// What the frame `now` brings after the frame `before`; `fresh` when it is the first of
// a link. At once: the first frame, a changed run state, high-voltage bit, stop code or
// download status, and any frame while `instrumentState` is 4 (a run waits for the
// frame that lets its step start, and acknowledges each one that still holds a code).
// Display: a changed sum, or a ramping frame (its sample is stored). Else nothing. Pure.
TrxNews TRX_FrameNews(const TrxFrameFacts& before, const TrxFrameFacts& now, bool fresh,
                      int64_t instrumentState);

// Adds a decoded frame's news to what the main loop has not been told yet.
// Service thread (the decoder), CommsMutex held.
void TRX_NoteDecodedFrame(const TrxFrameFacts& facts);

// The next frame is the first of a new link (it is news whatever it holds).
// Main thread (connect), CommsMutex held.
void TRX_ForgetDecodedFrames();

// The link profile's wake-up of the main loop, ms of the program's clock: `now` when
// the untold news must be told now (at once, or for the display more than
// kTrxDisplayFollowMs after the last wake-up), which then counts as told; the later
// moment when display news waits for its turn; kNothingDue with nothing untold.
// Service thread, CommsMutex held.
int64_t TRX_MainLoopDue(int64_t now);

// What the periodic procedure's own deadline depends on; times are ms of the clock.
struct TrxPassFacts {
  int64_t now = 0;
  int64_t state = 0;          // InstrumentState
  int64_t passState = 0;      // InstrumentState when the last pass began
  bool request = false;       // Connect, high voltage, Run or halt requested
  bool linkUp = false;        // status_USB 1
  int64_t rateTimerStart = 0; // RateTimerStart
  int64_t readoutsDue = 0;    // the smoothed read-outs' next step (TRX_LiveReadoutsDue)
};

// While the instrument idles (states 2 and 3), the service thread lets its frames
// gather for this long and reads them in one pass: nothing in an idle frame must reach
// the tick sooner than the display shows it. A run reads each frame as it comes.
constexpr int64_t kTrxIdleReadGapMs = 16;

// The link profile's read gap: kTrxIdleReadGapMs while idling with nothing untold that
// is acted on at once, else 0. Service thread, CommsMutex held.
int64_t TRX_ReadGapMs();

// The next pass's deadline: now for a request and for a state entered since the last
// pass began (its actions and its status text; the passing states 5, 7, 8, 9 and 10
// always move on); nothing while disconnected; else the data rates' next second and
// the smoothed read-outs' next step. Frames, a dropped link and clicks wake the loop
// themselves. Pure.
int64_t TRX_ChoosePassDue(const TrxPassFacts& f);
