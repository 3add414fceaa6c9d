// When the curve tracer's periodic procedure has to run: the news of decoded frames and
// the deadlines of the tick.
#include "tracer/trx_wake.h"

#include <algorithm>

#include "core/family_ops.h"
#include "links/links_state.h"
#include "ribbon/tick_housekeeping.h"
#include "tracer/trx_decode.h"

namespace {

// The run state, high voltage and stop code: the bits the state machine acts on.
constexpr uint16_t kActedOnBits = kTrxRunStateMask | kTrxHvOnBit | kTrxStopCodeMask;
// InstrumentState (trx_tick.h): idling with the high voltage off or on, run requested.
constexpr int64_t kIdleHvOff = 2;
constexpr int64_t kIdleHvOn = 3;
constexpr int64_t kRunRequested = 4;

// The decoder's side, under CommsMutex: the last frame decoded, whether the next one
// opens a link, the news not told yet and when the main loop was last woken.
struct FrameWatch {
  TrxFrameFacts last;
  bool fresh = true;
  TrxNews untold = TrxNews::kNone;
  int64_t lastWake = 0;
};
FrameWatch gWatch;

bool SameSums(const TrxFrameFacts& a, const TrxFrameFacts& b) { return std::equal(a.sums, a.sums + 4, b.sums); }

}  // namespace

TrxNews TRX_FrameNews(const TrxFrameFacts& before, const TrxFrameFacts& now, bool fresh,
                      int64_t instrumentState) {
  if (fresh || instrumentState == kRunRequested) return TrxNews::kAtOnce;
  if ((before.status & kActedOnBits) != (now.status & kActedOnBits)) return TrxNews::kAtOnce;
  if (before.calStatus != now.calStatus) return TrxNews::kAtOnce;
  if ((now.status & kTrxRunStateMask) == kTrxRamping || !SameSums(before, now)) return TrxNews::kDisplay;
  return TrxNews::kNone;
}

void TRX_NoteDecodedFrame(const TrxFrameFacts& facts) {
  const TrxNews news = TRX_FrameNews(gWatch.last, facts, gWatch.fresh, InstrumentState);
  gWatch.last = facts;
  gWatch.fresh = false;
  gWatch.untold = std::max(gWatch.untold, news);
}

void TRX_ForgetDecodedFrames() { gWatch.fresh = true; }

int64_t TRX_MainLoopDue(int64_t now) {
  if (gWatch.untold == TrxNews::kNone) return kNothingDue;
  const int64_t due = gWatch.untold == TrxNews::kAtOnce ? now : gWatch.lastWake + kTrxDisplayFollowMs;
  if (due > now) return due;
  gWatch.untold = TrxNews::kNone;
  gWatch.lastWake = now;
  return now;
}

int64_t TRX_ReadGapMs() {
  const int64_t state = InstrumentState;
  const bool idling = state == kIdleHvOff || state == kIdleHvOn;
  return idling && gWatch.untold != TrxNews::kAtOnce ? kTrxIdleReadGapMs : 0;
}

int64_t TRX_ChoosePassDue(const TrxPassFacts& f) {
  if (f.request || f.state != f.passState) return f.now;
  if (!f.linkUp && f.state == 0) return kNothingDue;
  return std::min(f.rateTimerStart + kDataRateIntervalMs, f.readoutsDue);
}
