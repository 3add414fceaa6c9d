// The PWX70 calibration window's store and erase on the simulated instrument: the
// captions and progress of a store, its commit only after the last pair, the erase
// caption, and the ways a store ends early (a close, a lost link) without a commit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/common_state.h"
#include "links/serial_link.h"
#include "power/calibration/pwx70_cal_fixture.h"
#include "power/calibration/pwx_cal_file.h"
#include "power/calibration/pwx_cal_record.h"
#include "power/calibration/pwx_cal_state.h"

namespace {

using pwxtest::Pwx70CalWindowTest;

class Pwx70CalTransferTest : public Pwx70CalWindowTest {
 protected:
  void SetUp() override {
    Pwx70CalWindowTest::SetUp();
    Connect();
    HoldClock(10000);
    for (int i = 0; i < 6; ++i) {
      PWX70_VoltagePlusAdc[i] = 30000 + i;
      PWX70_CurrentMinusAdc[i] = -2 - i;
    }
    DeviceId = DeviceIdentity{"SN-1", "PWX70", "2", "ABCD2345", ""};
    ASSERT_EQ(PWX70_SaveCalibrationFile(kPwx70CalFile), 1);
    PWX70_VoltagePlusAdc[0] = 99;   // the store takes the file, not what stands in memory
  }

  // One pass of the loop with the clock 126 ms on: one store step.
  void Step() {
    At([&] { now_ += 126; });
  }
};

TEST_F(Pwx70CalTransferTest, AStoreShowsItsProgressAndIsCommittedAfterTheLastPair) {
  Click(kPwx70CalStoreButton);
  At([&] {
    EXPECT_EQ(Text(kPwx70CalStoreButton), "Storing 0/512...");
    EXPECT_FALSE(plat::GadgetShownForTest(PWX70_CalWindowSession().progress));
    EXPECT_EQ(PWX70_CalRecordImage[0], 30000) << "built from the file";
  });
  for (int n = 1; n <= 128; ++n) {
    Step();
    At([&, n] {
      SCOPED_TRACE(n);
      if (n < 128) {
        EXPECT_EQ(Text(kPwx70CalStoreButton), "Storing " + std::to_string(4 * n) + "/512...");
        EXPECT_TRUE(plat::GadgetShownForTest(PWX70_CalWindowSession().progress));
        EXPECT_EQ(plat::GetGadgetState(PWX70_CalWindowSession().progress), 4 * n);
      } else {
        EXPECT_EQ(Text(kPwx70CalStoreButton), "STORE Cal.");
        EXPECT_FALSE(plat::GadgetShownForTest(PWX70_CalWindowSession().progress));
      }
    });
  }
  WaitUntil([&] { return peer_->Commits() == 1; });
  At([&] {
    EXPECT_EQ(peer_->PairsAtLastCommit(), 128);
    const std::vector<uint16_t> kept = peer_->Record();
    for (int w = 0; w < kPwxRecordWords; ++w) ASSERT_EQ(kept[w], PWX70_CalRecordImage[w]) << w;
  });
  // The erase: "ERASE SENT" for a second, then the caption again.
  Click(kPwx70CalEraseButton);
  At([&] {
    EXPECT_EQ(Text(kPwx70CalEraseButton), "ERASE SENT");
    now_ += 999;
  });
  At([&] {
    EXPECT_EQ(Text(kPwx70CalEraseButton), "ERASE SENT");
    now_ += 1;
  });
  At([&] { EXPECT_EQ(Text(kPwx70CalEraseButton), "ERASE device Cal."); });
  WaitUntil([&] { return peer_->Erases() == 1; });
  Close();
  PWX70_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  // An idle close commits what stands.
  EXPECT_TRUE(WaitFor([&] { return peer_->Commits() == 2; }));
}

TEST_F(Pwx70CalTransferTest, ClosingDuringAStoreAsksAndAClosedStoreIsNeverCommitted) {
  Click(kPwx70CalStoreButton);
  Step();
  Step();
  Close();
  plat::ScriptAnswerMessage(plat::kAnswerNo);   // keep storing
  Step();
  At([&] { EXPECT_EQ(Text(kPwx70CalStoreButton), "Storing 12/512..."); });
  Close();
  plat::ScriptAnswerMessage(plat::kAnswerYes);
  PWX70_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_FALSE(plat::WindowExists(kPwxSettingsWindow));
  ASSERT_TRUE(WaitFor([&] { return peer_->PairsStored() == 3; }));
  EXPECT_FALSE(WaitFor([&] { return peer_->Commits() > 0; }, 300));
  EXPECT_EQ(CalWritePending, 0);
  EXPECT_EQ(CalStoreProgress, 0);
  ASSERT_GE(plat::ShownDialogs().size(), 2u);
  EXPECT_EQ(plat::ShownDialogs()[0].title, "Store running");
}

TEST_F(Pwx70CalTransferTest, ALostLinkEndsTheStoreWithAReportAndNothingGoesOutWithoutOne) {
  Click(kPwx70CalStoreButton);
  Step();
  At([] { ALL_CloseComPort(); });
  At([&] {
    EXPECT_EQ(CalWritePending, 0);
    EXPECT_EQ(Text(kPwx70CalStoreButton), "STORE Cal.");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("was not committed"), std::string::npos) << Boxes()[0];
  });
  Click(kPwx70CalEraseButton);
  Click(kPwx70CalStoreButton);
  At([&] {
    EXPECT_EQ(Text(kPwx70CalEraseButton), "ERASE device Cal.");
    EXPECT_EQ(Text(kPwx70CalStoreButton), "STORE Cal.");
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_NE(Boxes()[1].find("the erase was not sent"), std::string::npos) << Boxes()[1];
    EXPECT_NE(Boxes()[2].find("nothing was stored"), std::string::npos) << Boxes()[2];
  });
  Close();
  PWX70_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_EQ(peer_->Commits(), 0);
  EXPECT_EQ(peer_->PairsStored(), 1);
}

}  // namespace
