// The picoammeters' recorder: what one call stores, streams and derives, and the split
// of a full record into chained session parts written beside the running recording.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "common/pipeline.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "graph/hit_ids.h"
#include "picoammeter/pkm_record.h"
#include "picoammeter/pkm_record_testing.h"
#include "picoammeter/pkm_session_parts.h"
#include "picoammeter/pkm_state.h"
#include "pkm_fixture.h"
#include "platform/clock.h"
#include "platform/json.h"
#include "ribbon/dispatch.h"

namespace {

using pkmtest::PkmTest;

class PkmRecordTest : public PkmTest {
 protected:
  void SetUp() override {
    PkmTest::SetUp();
    activeInstrument = "PKM600";
    HoldClock(100000);
    plat::SetLocalTimeSourceForTest([this] { return local_; });
  }
  void TearDown() override {
    PKM_EndSessionPartWriter();
    PKM_SetSplitSizeForTest(0);
    PkmTest::TearDown();
  }

  static void Press(int64_t id) {
    HitAreaUnderMouse = id;
    ALL_HandleHitAreaClick();
  }
  static void RunStop() { Press(kHitRunStop.panel); }

  // One packet decoded and taken by the recorder.
  static void Sample(double ch1, int64_t timeMs = 0, double ch2 = 0.0) {
    PkmSample s;
    s.ch1Reading = ch1;
    s.ch2Reading = ch2;
    s.timeMs = timeMs;
    PKM_Ch1Reading = ch1;
    PKM_Ch2Reading = ch2;
    PKM_PublishSample(s);
    PKM_RecordSample();
  }

  static plat::Json Load(const std::string& path) {
    plat::Json doc;
    EXPECT_TRUE(plat::LoadJsonFile(path, doc)) << path;
    return doc;
  }

  plat::DateTime local_{2025, 3, 4, 5, 6, 7, 0};
};

TEST_F(PkmRecordTest, NullZeroAndNegativeReadingsGiveTheStoredValueAndResistance) {
  struct Case {
    int64_t nullActive;
    double offset, reading, sourceVolts, stored, resistance;
  };
  const Case cases[] = {
      {1, 1e-9, 3e-9, 10.0, 2e-9, 5e9},        // the null is subtracted first
      {0, 1e-9, 3e-9, 10.0, 3e-9, 10.0 / 3e-9},  // switched off, the offset is kept but unused
      {0, 0.0, 0.0, 10.0, 0.0, 0.0},           // no current: no resistance
      {0, 0.0, -1e-6, 5.0, -1e-6, -5e6},       // the reading's sign carries over
  };
  RunStop();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    PKM_Ch1NullActive = c.nullActive;
    PKM_Ch1NullOffset = c.offset;
    PKM_SourceVoltageCh1 = static_cast<float>(c.sourceVolts);
    const int64_t before = SessionSampleCount;
    Sample(c.reading);
    ASSERT_EQ(SessionSampleCount, before + 1);
    EXPECT_DOUBLE_EQ(PKM_SampleCh1[before], c.stored);
    EXPECT_NEAR(PKM_Ch1Resistance, c.resistance, std::abs(c.resistance) * 1e-6);
  }
}

TEST_F(PkmRecordTest, OnePacketIsStoredOnceAndPausedSamplesAreNeitherStoredNorStreamed) {
  csvEnabled = 1;
  ALL_PipelineInit();
  RunStop();
  Sample(1e-9, 1000);
  PKM_RecordSample();   // no new packet: nothing more
  EXPECT_EQ(SessionSampleCount, 1);
  EXPECT_EQ(PipelineSampleNumber, 1);
  EXPECT_EQ(PKM_SampleTimeMs[0], 1000);

  Press(kHitPause.panel);
  Sample(5e-9);
  Sample(-7e-9);
  EXPECT_EQ(SessionSampleCount, 1);
  EXPECT_EQ(PipelineSampleNumber, 1);
  EXPECT_DOUBLE_EQ(PKM_Ch1PeakPositive, 5e-9);   // the peaks follow all the same
  EXPECT_DOUBLE_EQ(PKM_Ch1PeakNegative, -7e-9);

  Press(kHitPause.panel);   // resume: the newest packet is the next one stored
  PKM_RecordSample();
  EXPECT_EQ(SessionSampleCount, 2);
  EXPECT_DOUBLE_EQ(PKM_SampleCh1[1], -7e-9);
  EXPECT_EQ(PipelineSampleNumber, 2);
  ALL_PipelineStop();
}

TEST_F(PkmRecordTest, StreamedSamplesCarryChannelTwoOnlyForTheDualModel) {
  csvEnabled = 1;
  ALL_PipelineInit();
  RunStop();
  int64_t time = 1000;
  for (const char* model : {"PKM600", "PKM620"}) {
    activeInstrument = model;
    Sample(1e-9, time += 100, -2e-9);
    ASSERT_GE(PipelineSampleCount, 1) << model;
    const PipelineSample& s = PipelineBuffer[static_cast<size_t>(PipelineSampleCount - 1)];
    EXPECT_EQ(s.dual, std::string(model) == "PKM620") << model;
    EXPECT_EQ(s.instrument.rfind(std::string(model) + ":", 0), 0u) << model;
  }
  ALL_PipelineStop();
}

TEST_F(PkmRecordTest, TheSampleThatFillsTheRecordSplitsItInTheSameCall) {
  PKM_SetSplitSizeForTest(4);
  RunStop();
  for (int i = 0; i < 3; ++i) Sample(1e-9 * i, 1000 + i);
  EXPECT_EQ(SessionSampleCount, 3);
  Sample(3e-9, 1003);
  EXPECT_EQ(SessionSampleCount, 0);
  EXPECT_EQ(ChainSequence, 1);
  EXPECT_EQ(ContinuationOf, "1X1X1X_2025-03-04_050607_part0.json");
  Sample(4e-9, 1004);   // the next sample opens the next part at index 0
  EXPECT_EQ(SessionSampleCount, 1);
  EXPECT_DOUBLE_EQ(PKM_SampleCh1[0], 4e-9);

  PKM_WaitForSessionParts();
  const plat::Json part = Load("sessions/PKM600/1X1X1X_2025-03-04_050607_part0.json");
  EXPECT_EQ(part["total_samples"], 4);
  ASSERT_EQ(part["samples"].size(), 4u);
  EXPECT_EQ(part["samples"][3][5], 1003);   // every sample of the part, none lost
  EXPECT_EQ(part["chain_sequence"], 0);
  EXPECT_EQ(part["continuation_of"], "");
}

TEST_F(PkmRecordTest, TwoSplitsAndAStopGiveThreeLinkedParts) {
  PKM_SetSplitSizeForTest(3);
  RunStop();
  int64_t t = 0;
  for (int part = 0; part < 2; ++part) {
    local_.second = 10 + part;   // each part has a name of its own
    for (int i = 0; i < 3; ++i) Sample(1e-9, ++t);
  }
  local_.second = 30;
  Sample(1e-9, ++t);
  RunStop();
  ASSERT_EQ(PKM_PendingSessionParts(), 0);

  const std::string folder = "sessions/PKM600/";
  const std::string names[] = {"1X1X1X_2025-03-04_050610_part0.json", "1X1X1X_2025-03-04_050611_part1.json",
                               "1X1X1X_2025-03-04_050630_part2.json"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(names[k]);
    const plat::Json doc = Load(folder + names[k]);
    EXPECT_EQ(doc["chain_sequence"], k);
    EXPECT_EQ(doc["continuation_of"], k == 0 ? "" : names[k - 1]);
    EXPECT_EQ(doc["continued_in"], k == 2 ? "" : names[k + 1]);
    EXPECT_EQ(doc["total_samples"], k == 2 ? 1 : 3);
  }
  EXPECT_EQ(ChainSequence, 0);
  EXPECT_TRUE(LastSessionPartFile.empty());
}

TEST_F(PkmRecordTest, APartThatCannotBeWrittenIsReportedOnceKeptAndWrittenLater) {
  PKM_SetSplitSizeForTest(2);
  const std::string name = "sessions/PKM600/1X1X1X_2025-03-04_050607_part0.json";
  // A folder in the way of the part's file: the write fails whoever runs the test.
  std::filesystem::create_directories(name);
  RunStop();
  Sample(1e-9, 1);
  Sample(2e-9, 2);
  PKM_WaitForSessionParts();
  Sample(3e-9, 3);   // the recording goes on
  EXPECT_EQ(SessionSampleCount, 1);
  PKM_ServiceSessionParts();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("Failed to save file: sessions"), std::string::npos) << Boxes()[0];
  EXPECT_EQ(PKM_PendingSessionParts(), 1);

  now_ += 9000;   // not yet due: no second report, nothing written
  PKM_ServiceSessionParts();
  PKM_WaitForSessionParts();
  EXPECT_EQ(Boxes().size(), 1u);

  std::filesystem::remove(name);
  now_ += 1000;
  PKM_ServiceSessionParts();
  PKM_WaitForSessionParts();
  EXPECT_EQ(PKM_PendingSessionParts(), 0);
  EXPECT_EQ(Boxes().size(), 1u);
  const plat::Json doc = Load(name);
  ASSERT_EQ(doc["samples"].size(), 2u);
  EXPECT_EQ(doc["samples"][1][5], 2);
}

}  // namespace
