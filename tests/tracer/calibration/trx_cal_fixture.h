// Fixture of the calibration window's tests: the curve-tracer fixture, with either the
// simulated instrument connected as the program's tick connects it (its service thread
// decoding every frame), or a link that only says it is up (no port: nothing is sent,
// the test sets the decoded values itself). A window is driven by a script that is
// queued once the window has been built, from its control numbers.
#pragma once
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tracer/trx_fixture.h"
#include "links/links_state.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "tracer/calibration/trx_cal_window.h"
#include "tracer/trx_state.h"

namespace trxtest {

using Block = std::array<uint32_t, 32>;

class CalWindowTest : public TracerTest {
 protected:
  void TearDown() override {
    status_USB = 0;
    TracerTest::TearDown();
  }

  // The simulated instrument, connected and idling; the calibration in force is the
  // instrument's image (1 mV per Vc code, 2e-8 A per Ic code on range 0).
  void ConnectSim() {
    StartSim();
    ConnectRequestFlag = 1;
    ASSERT_TRUE(PassUntil([] { return InstrumentState == 2; }));
    // The idle block must be in before the test counts its own blocks.
    ASSERT_TRUE(WaitFor([&] { return peer_->Blocks() >= 1; }));
    peer_->Peer().ClearFrames();
  }

  // The link up without an instrument.
  static void FakeLink() { status_USB = 1; }

  // Queues `steps` to run once the window is built; they queue the window's script from
  // its control numbers.
  static void Script(std::function<void(const TrxCalControls&)> steps) {
    plat::ScriptRunForTest([steps = std::move(steps)] { steps(TRX_CalWindowControls()); });
  }
  // A check (or any work of the test) at this point of the script.
  static void At(std::function<void()> step) { plat::ScriptRunForTest(std::move(step)); }
  // Holds the script until the condition holds (false after limitMs: a failure).
  static void WaitUntil(std::function<bool()> condition, int64_t limitMs = 10000) {
    plat::ScriptWaitForTest(std::move(condition), limitMs);
  }
  static void Close() { plat::ScriptCloseWindow(kTrxCalWindow); }

  // The register blocks that reached the instrument since the last ClearFrames, in
  // order (a block is complete when register 0 is written).
  std::vector<Block> BlocksSent() const {
    return peer_->Peer().RegisterBlocks();
  }

  // Waits for the instrument to have taken `count` blocks since the last ClearFrames.
  bool WaitForBlocks(size_t count) const {
    return WaitFor([&] { return BlocksSent().size() >= count; });
  }

  static bool Bit(uint32_t word, int bit) { return ((word >> bit) & 1u) != 0; }

  static std::vector<std::string> Titles() {
    std::vector<std::string> out;
    for (const auto& d : plat::ShownDialogs()) out.push_back(d.title);
    return out;
  }
};

// The reloaded base and collector-voltage converters and the four collector-current
// ranges against the bench's, computed by hand; `baseTolerance` for the base converter,
// whose readings each road averages differently.
inline void ExpectBenchConverters(const sim::TrxBench& bench, double baseTolerance) {
  const auto near = [](double got, double want, double rel) { EXPECT_NEAR(got, want, std::fabs(want) * rel); };
  near(TRX_CalBaseAdcGain, bench.vbGain, baseTolerance);
  EXPECT_NEAR(TRX_CalBaseAdcOffset, bench.vbOffset, baseTolerance);
  near(TRX_CalCoefficient1, bench.vcGain, 1e-3);
  EXPECT_NEAR(TRX_CalOffset1, bench.vcOffset, 2e-3);
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE("collector range " + std::to_string(r));
    const double gains[] = {TRX_CalIcRange0Gain, TRX_CalIcRange1Gain, TRX_CalIcRange2Gain, TRX_CalIcRange3Gain};
    const double offsets[] = {TRX_CalIcRange0Offset, TRX_CalIcRange1Offset, TRX_CalIcRange2Offset,
                              TRX_CalIcRange3Offset};
    near(gains[r], bench.icGain[r], 1e-2);
    EXPECT_NEAR(offsets[r], bench.icOffset[r], 2e-4 * 25.0 / bench.rangeOhms[r]);
  }
}

}  // namespace trxtest
