// The picoammeter's calibration download: its steps on hand-made packets, then whole
// downloads from the simulated instrument through the service thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/calibration/pkm_download.h"
#include "picoammeter/pkm_fixture.h"
#include "picoammeter/pkm_state.h"
#include "picoammeter/pkm_tick.h"
#include "platform/files.h"
#include "ribbon/ribbon_state.h"

namespace {

using pkmtest::PkmTest;

// The machine and its two copies, fed packet by packet.
struct Machine {
  PkmDownloadStep step;
  std::vector<int64_t> a = std::vector<int64_t>(kPkmDownloadSlots, 0);
  std::vector<int64_t> b = std::vector<int64_t>(kPkmDownloadSlots, 0);
  std::vector<PkmDownloadAction> actions;

  void Feed(bool stream, bool sync, int64_t word = 0) {
    actions.push_back(PKM_DownloadTransition(&step, a.data(), b.data(), stream, sync, word));
  }
  // One streamed copy of words base, base + 1, ...: sync on the first.
  void FeedCopy(int64_t base, int64_t changedWord = -1) {
    for (int64_t w = 0; w < 250; ++w) Feed(true, w == 0, base + w + (w == changedWord ? 1 : 0));
  }
  std::string Suffix() const { return PKM_CalSuffixText(step.status); }
  std::string Tile() const { return PKM_CalTileText(step.status); }
};

TEST(PkmDownloadSteps, TwoEqualCopiesAreSavedAndLoaded) {
  Machine m;
  m.Feed(true, true, 7);  // states 0 and 1 take the first two packets, whatever they hold
  EXPECT_EQ(m.Suffix(), " (CAL#0)");
  m.Feed(true, true, 7);
  EXPECT_EQ(m.Suffix(), " (CAL#1)");
  EXPECT_EQ(m.actions.back(), PkmDownloadAction::kLoadFile);
  EXPECT_EQ(m.a[0], 0);
  m.Feed(true, false, 5);  // no sync yet
  EXPECT_EQ(m.Suffix(), " (CAL#2-WAIT 1ST SYNC)");
  EXPECT_EQ(m.Tile(), "Cal:Sync");

  m.Feed(true, true, 1000);
  EXPECT_EQ(m.Suffix(), " (CAL#2)");
  m.Feed(false, false, 99);  // no stream bit: ignored
  m.Feed(true, true, 98);    // a sync inside the copy: ignored
  EXPECT_EQ(m.step.index, 2);
  for (int64_t w = 1; w < 250; ++w) {
    m.Feed(true, false, 1000 + w);
    if (w == 1) {
      EXPECT_EQ(m.Suffix(), " (CAL#3-2)");
    }
  }
  EXPECT_EQ(m.Suffix(), " (CAL#3-498)");
  EXPECT_EQ(m.Tile(), "Cal:DL1");
  EXPECT_EQ(m.step.state, 4);
  m.Feed(false, false);
  EXPECT_EQ(m.Suffix(), " (CAL#4-WAIT 2ND SYNC)");
  m.FeedCopy(1000);
  EXPECT_EQ(m.Tile(), "Cal:DL2");
  EXPECT_EQ(m.step.state, 6);
  EXPECT_EQ(m.a[498], 1249);
  EXPECT_EQ(m.b[498], 1249);
  EXPECT_EQ(m.a[1], 0);  // odd slots stay empty

  const char* texts[] = {"Cal:Chk", "Cal:Save", "Cal:Load", "Cal:OK"};
  const PkmDownloadAction actions[] = {PkmDownloadAction::kNone, PkmDownloadAction::kSaveFile,
                                       PkmDownloadAction::kReloadFile, PkmDownloadAction::kNone};
  for (int k = 0; k < 4; ++k) {
    m.Feed(false, false);  // four consecutive packets, whatever they hold
    EXPECT_EQ(m.Tile(), texts[k]);
    EXPECT_EQ(m.actions.back(), actions[k]);
  }
  EXPECT_EQ(m.Suffix(), " (CAL#9-DONE)");
}

TEST(PkmDownloadSteps, AMismatchRetriesFromTheNextSync) {
  Machine m;
  m.Feed(false, false);
  m.Feed(false, false);
  m.FeedCopy(0);
  m.Feed(true, true, 0);  // copy B starts at once
  EXPECT_EQ(m.Suffix(), " (CAL#4-500)");
  for (int64_t w = 1; w < 250; ++w) m.Feed(true, false, w + (w == 137 ? 1 : 0));
  m.Feed(true, false);
  EXPECT_EQ(m.Tile(), "Cal:Retry");
  EXPECT_EQ(m.Suffix(), " (CAL#6-MISMATCH, RETRY)");
  EXPECT_EQ(m.step.state, 2);
  m.Feed(true, false);
  EXPECT_EQ(m.Tile(), "Cal:Sync");
  m.Feed(true, true, 555);
  EXPECT_EQ(m.step.state, 3);
  EXPECT_EQ(m.a[0], 555);  // a fresh copy A
  EXPECT_EQ(m.step.index, 2);
}

TEST(PkmDownloadSteps, DoneAtTheTwentyFirstFallOfTheStreamBit) {
  Machine m;
  m.step.state = 9;
  m.Feed(true, false);
  EXPECT_EQ(m.Tile(), "Cal:OK");
  for (int fall = 1; fall <= 21; ++fall) {
    SCOPED_TRACE(fall);
    for (int k = 0; k < 3; ++k) m.Feed(true, false);  // held at 1: no count
    EXPECT_EQ(m.step.state, 11);
    EXPECT_EQ(m.Tile(), "Cal:OK");
    m.Feed(false, false);
    m.Feed(false, false);  // a second 0 is no second fall
    EXPECT_EQ(m.Tile(), fall == 21 ? "Cal:Done" : "Cal:OK");
  }
  EXPECT_EQ(m.step.state, 12);
  EXPECT_EQ(m.Suffix(), "");
  m.Feed(true, true, 1);
  EXPECT_EQ(m.step.state, 12);
}

// Whole downloads: the simulator streams at a millisecond per packet and the program
// connects through the PKM620's periodic procedure.
class PkmDownloadTest : public PkmTest {
 protected:
  void SetUp() override {
    PkmTest::SetUp();
    StartSim();
    peer_->SetTimeScale(100);  // register 2's 100 ms become 1 ms
    peer_->SetImageGap(2);
    activeInstrument = "PKM620";
    autoRunOnConnect = 0;
    modeChanOne = 0;          // auto-range would resend the settings; not needed here
    modeChanTwo = 0;
    PKM_SetDownloadObserverForTest([this](int64_t status) {
      std::lock_guard<std::mutex> hold(seenLock_);
      if (seen_.empty() || seen_.back() != status) seen_.push_back(status);
    });
  }

  // The Connect click and the pass that acts on it.
  void Connect() {
    ConnectRequestFlag = 1;
    PKM620_Tick();
    ASSERT_TRUE(InstrumentState == 11 || InstrumentState == 1);
  }

  // Runs periodic passes until the download shows `tile`; false on time-out.
  bool TickUntil(const std::string& tile, int64_t timeoutMs) {
    return WaitFor(
        [&] {
          PKM620_Tick();
          return CalDownloadStatus == tile;
        },
        timeoutMs);
  }

  std::vector<int64_t> Seen() {
    std::lock_guard<std::mutex> hold(seenLock_);
    return seen_;
  }

  std::mutex seenLock_;
  std::vector<int64_t> seen_;
};

// The tile texts in the order they were shown, each once.
std::vector<std::string> Tiles(const std::vector<int64_t>& statuses) {
  std::vector<std::string> out;
  for (int64_t s : statuses) {
    const std::string t = PKM_CalTileText(s);
    if (out.empty() || out.back() != t) out.push_back(t);
  }
  return out;
}

TEST_F(PkmDownloadTest, ADownloadShowsEveryStepAndPutsTheInstrumentsCalibrationInEffect) {
  Connect();
  ASSERT_TRUE(TickUntil("Cal:OK", 45000));
  EXPECT_EQ(ConnectionStatusText.rfind("Connected (CAL#", 0), 0u) << ConnectionStatusText;
  ASSERT_TRUE(TickUntil("Cal:Done", 60000));
  PKM620_Tick();
  EXPECT_EQ(ConnectionStatusText, "Connected");
  EXPECT_EQ(PKM_CalDownloadState, 12);

  const std::vector<std::string> expected = {"Cal:Init", "Cal:Sync", "Cal:DL1", "Cal:Sync2", "Cal:DL2",
                                             "Cal:Chk",  "Cal:Save", "Cal:Load", "Cal:OK",   "Cal:Done"};
  const std::vector<int64_t> seen = Seen();
  EXPECT_EQ(Tiles(seen), expected);
  // The suffixes count the words of each copy: 2 .. 498, then the second sync at 500.
  std::vector<std::string> suffixes;
  for (int64_t s : seen) suffixes.push_back(PKM_CalSuffixText(s));
  EXPECT_NE(std::find(suffixes.begin(), suffixes.end(), " (CAL#3-2)"), suffixes.end());
  EXPECT_NE(std::find(suffixes.begin(), suffixes.end(), " (CAL#3-498)"), suffixes.end());
  EXPECT_NE(std::find(suffixes.begin(), suffixes.end(), " (CAL#4-500)"), suffixes.end());
  EXPECT_NE(std::find(suffixes.begin(), suffixes.end(), " (CAL#5-498)"), suffixes.end());

  // The instrument's calibration is the record now, and its identity the program's.
  const PkmCalibrationRecord r = PKM_CopyCalibration();
  const sim::PkmSimChannel ch2 = sim::DefaultPkmSimChannel(2);
  EXPECT_EQ(r.Ch[1].Source.PlusDac, ch2.plusDac);
  EXPECT_EQ(r.Ch[1].Range[4].MinusAdc, ch2.range[4].minusAdc);
  EXPECT_EQ(r.Ch[1].Range[4].PlusI, ch2.range[4].plusI);
  EXPECT_EQ(PKM_CalCh2SourcePlusDac, ch2.plusDac);
  EXPECT_EQ(DeviceId.SerialID, "SN4242");
  EXPECT_EQ(DeviceId.CalCertID, "C0FFEE12");
  EXPECT_TRUE(plat::FileExists("settings/PKM620_cal.JSON"));
}

TEST_F(PkmDownloadTest, ACorruptedWordRetriesWithAFreshCopyA) {
  // The first two packets pass before the first sync is taken, so the program takes
  // copies 2 and 3: the third differs.
  peer_->CorruptWordOfCopy(3, 100);
  Connect();
  ASSERT_TRUE(TickUntil("Cal:OK", 45000));
  const std::vector<std::string> tiles = Tiles(Seen());
  const auto retry = std::find(tiles.begin(), tiles.end(), "Cal:Retry");
  ASSERT_NE(retry, tiles.end()) << "no mismatch seen";
  // After the retry the fetch starts over at the first sync: copy A, copy B, check.
  const std::vector<std::string> after(retry + 1, tiles.end());
  const std::vector<std::string> expected = {"Cal:Sync", "Cal:DL1", "Cal:Sync2", "Cal:DL2",
                                             "Cal:Chk",  "Cal:Save", "Cal:Load", "Cal:OK"};
  EXPECT_EQ(after, expected);
}

TEST_F(PkmDownloadTest, AStreamBitHeldAtOneNeverReachesDone) {
  peer_->HoldStreamBit(true);
  Connect();
  ASSERT_TRUE(TickUntil("Cal:OK", 45000));
  const int64_t copies = peer_->CopiesStarted();
  ASSERT_TRUE(WaitFor([&] {
    PKM620_Tick();
    return peer_->CopiesStarted() >= copies + 3;
  }, 45000));
  EXPECT_EQ(CalDownloadStatus, "Cal:OK");
  EXPECT_EQ(PKM_CalDownloadState, 11);
}

}  // namespace
