// The housekeeping of every family's periodic procedure.
#include "ribbon/tick_housekeeping.h"

#include "core/core_state.h"
#include "graph/mouse.h"
#include "graph/screen.h"
#include "links/links_state.h"
#include "platform/clock.h"
#include "ribbon/ribbon_state.h"

namespace {

// Runs the shared part of a periodic pass in a fixed order, so the mouse is handled only after a
// pending resize has been dealt with.
constexpr double kBytesPerKilobyte = 1024.0;

void FollowResize(const TickHousekeeping& h) {
  if (ResizePendingFlag != 1) return;
  // Cleared before the screen is redone, so a request raised during that work stays pending for
  // the next pass.
  ResizePendingFlag = 0;
  if (h.relayout != nullptr) {
    h.relayout();
    return;
  }
  ALL_CloseDrawingScreen();
  ALL_OpenDrawingScreen();
}

}  // namespace

void ALL_UpdateDataRates() {
  const int64_t now = plat::ElapsedMs();
  if (now - RateTimerStart < kDataRateIntervalMs) return;
  // exchange reads and clears in one step, so bytes counted meanwhile go to the next interval.
  CommsTxRate = static_cast<double>(TxByteCount.exchange(0)) / kBytesPerKilobyte;
  CommsRxRate = static_cast<double>(RxByteCount.exchange(0)) / kBytesPerKilobyte;
  RateTimerStart = now;
}

int64_t ALL_RunTickHousekeeping(const TickHousekeeping& h) {
  FollowResize(h);
  if (h.mouseHeld == nullptr || !h.mouseHeld()) ALL_HandleMouseInput();
  if (!h.ownRates) ALL_UpdateDataRates();
  return 0;
}
