// The calibration window's actions: the refresh from a record, the DAC nudge, the
// range rows ("I=V/R", calibrate, range), the multimeter readings, LOAD, CREATE, and
// the source auto-adjustment on a held clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/common_state.h"
#include "core/core_state.h"
#include "links/dmm_client.h"
#include "links/links_state.h"
#include "picoammeter/calibration/pkm_cal_autoadjust.h"
#include "picoammeter/calibration/pkm_cal_autoadjust_testing.h"
#include "picoammeter/calibration/pkm_cal_file.h"
#include "picoammeter/calibration/pkm_cal_fixture.h"
#include "picoammeter/calibration/pkm_cal_refresh.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/pkm_state.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "sim/scpi_peer.h"
#include "support/program_folder.h"

namespace pkmtest {
namespace {

// A "READ?" reply of the meter: "+3.99890000E+01".
std::string Reply(double value) {
  // The magnitude is formatted without its sign and the sign is put in front by hand, so that a
  // positive value carries an explicit "+". -1.25e-3 becomes "-1.25000000E-03" with the newline
  // that ends the reply.
  std::string s = plat::FormatScientific(std::fabs(value), 8);
  std::replace(s.begin(), s.end(), 'e', 'E');
  return (value < 0 ? "-" : "+") + s + "\n";
}

// Gives the text of the first entry for the gadget. The marker for an absent one differs from an
// empty text, so a table row can demand that a field was left alone.
std::string TextOf(const std::vector<std::pair<int64_t, std::string>>& texts, int64_t gadget) {
  for (const auto& [g, t] : texts) {
    if (g == gadget) return t;
  }
  return "(not written)";
}

TEST(PkmCalRefresh, RecordShownInTheRangesUnits) {
  PkmCalibrationRecord r;
  r.Ch[0].Source = {6020, 330, 39.989, 0.0};
  // The values are positional: the two ADC codes, the two currents, the two voltages, the two
  // resistances, plus before minus. Range 1 shows milliamperes and kilohms, so 0.002 becomes "2"
  // and 10000.0 becomes "10.00000".
  r.Ch[0].Range[0] = {-5, 0, 0.002, 0.0, 20.0, 0.0, 10000.0, 0.0};
  // The unit follows the range: here 1e9 ohms read "1.00000" in gigaohms, and on range 8 a current
  // of 1.5e-10 A reads "150" in picoamperes.
  r.Ch[0].Range[5].PlusR = 1e9;
  r.Ch[0].Range[7].PlusI = 1.5e-10;
  r.Ch[1].Range[7].MinusAdc = 77;
  const auto texts = PKM_CalRefreshTexts(r, DeviceIdentity{"SN-1", "PKM620", "110", "ABCD2345", ""});
  struct Case {
    int64_t gadget;
    const char* text;
  };
  const Case cases[] = {
      {3016, "6020"},          {3021, "330"},       {3019, "39.989"},      {3024, "0"},
      {3055, "2"},             {3058, "-5"},        {3053, "10.00000"},    {3052, "20.00000"},
      {3314, "150"},           {3238, "1.00000"},   {3064, "0"},           {3068, "0"},
      {3345, "77"},            {3006, "SN-1"},      {3007, "PKM620"},      {3008, "ABCD2345"},
      {3009, "110"},
      // Volts and ohms of zero are not written: the fields keep their texts.
      {3061, "(not written)"}, {3062, "(not written)"}, {3089, "(not written)"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextOf(texts, c.gadget), c.text) << c.gadget;
}

TEST_F(PkmCalWindowTest, NudgesMoveTheRowLastUsedAndSendIt) {
  ConnectSim();
  struct Case {
    const char* before;
    int64_t button;
    const char* after;
  };
  // Results are held to 0..6398: 6390 stops at 6398, 20000 is brought down to 6398 and 10 ends at
  // 0. A text that is no number counts as 0, which is why "abc" becomes 5 under the button that
  // adds 5.
  const Case cases[] = {{"5950", 1613, "5951"}, {"6390", 1611, "6398"}, {"20000", 1614, "6398"},
                        {"10", 1616, "0"},      {"abc", 1612, "5"}};
  Click(1613);   // no row used yet: nothing
  At([&] {
    EXPECT_EQ(Text(3016), "00000");
    EXPECT_EQ(PKM_CalModeFlag, 0);
    EXPECT_TRUE(BlocksSent().empty());
  });
  Click(3017);   // "Set #1 +40V" with "00000": the focus, calibration mode, code 0
  for (const Case& c : cases) {
    At([&] {
      plat::SetGadgetText(3016, c.before);
      peer_->Peer().ClearFrames();
    });
    Click(c.button);
    At([&] {
      SCOPED_TRACE(c.before);
      EXPECT_EQ(Text(3016), c.after);
      EXPECT_EQ(PKM_CalValueA, std::stoll(c.after));
      // The block of this press (frames of the one before may still arrive).
      EXPECT_TRUE(WaitFor([&] {
        // One copy of the list serves both the emptiness check and back(), so the two look at the
        // same blocks. Word 7 of a block carries the source code.
        const std::vector<Block> blocks = BlocksSent();
        return !blocks.empty() && blocks.back()[7] == std::stoul(c.after);
      }));
    });
  }
  // A typed code field takes the focus: the next nudge moves the -40 V row.
  Type(3021, "400");
  Click(1615);
  At([] {
    EXPECT_EQ(Text(3021), "395");
    EXPECT_EQ(PKM_CalValueA, 395);
    // The focus holds 3022, the number that goes with the row's "Set", and not 3021, the field
    // that was typed into.
    EXPECT_EQ(PKM_CalDacFocus, 3022);
  });
  Close();
  // The clicks and steps above are only queued. They are played while this call runs the window,
  // so Close() has to be queued before it, and results are read after it.
  PKM_CalibrationWindow();
  // An expectation inside a step that never ran would pass unnoticed; a count of zero skipped
  // steps rules that out.
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  EXPECT_EQ(PKM_CalDacFocus, 3022) << "kept for the next window";
}

TEST_F(PkmCalWindowTest, RangeRowsComputeAndCapture) {
  FakeLink();
  struct Divide {
    int64_t range, sign;
    const char *volts, *ohms, *amps;
  };
  // Volts divided by the field's ohms, in the row's units: 2 V over 10 kOhm is 200 uA on range 2,
  // and 0.2 V over 1 GOhm is 200 pA on range 8. Empty volts count as 0, but a resistance of "0" or
  // "x" gives no result and the amps field keeps "left".
  const Divide divides[] = {{1, 0, "20", "10", "2.00000"},    {2, 0, "2", "10", "200.00000"},
                            {8, 0, "0.2", "1", "200.00000"},  {6, 1, "-20", "1", "-20.00000"},
                            {3, 0, "", "1", "0.00000"},       {4, 1, "2", "0", "left"},
                            {5, 0, "2", "x", "left"}};
  for (const Divide& d : divides) {
    const PkmCalRangeRow row = PKM_CalRangeRow(d.range, 0, d.sign);
    // Captured by value, because row is a local of this loop pass and is gone by the time the step
    // runs.
    At([=] {
      plat::SetGadgetText(row.volts, d.volts);
      plat::SetGadgetText(row.ohms, d.ohms);
      plat::SetGadgetText(row.amps, "left");
    });
    Click(row.divide);
    At([=] { EXPECT_EQ(Text(row.amps), d.amps) << d.range << d.volts; });
  }
  // The averaged code is rounded to the nearest integer, away from zero on both sides here: 812.6
  // is captured as 813 and -812.6 as -813. Cutting the fraction off would give 812.
  At([] { PKM_Ch1AveragedAdcCode = 812.6; });
  Click(PKM_CalRangeRow(1, 0, 0).calibrate);
  At([] { PKM_Ch1AveragedAdcCode = -812.6; });
  Click(PKM_CalRangeRow(1, 0, 1).calibrate);
  Click(PKM_CalRangeRow(3, 0, 1).set);
  At([] {
    EXPECT_EQ(Text(3058), "813");
    EXPECT_EQ(Text(3068), "-813");
    // The row number is not the range index: row 3 selects index 5. The same press also sets the
    // averaging to 10 and the sample rate setting to 0.0.
    EXPECT_EQ(PKM_Ch1RangeIndex, 5);
    EXPECT_EQ(PKM_Ch1Averaging, 10);
    EXPECT_EQ(pkmSampleRate, 0.0);
    EXPECT_EQ(Text(3378), "20uA (RL1/PGA1), 2Hz, avrgr=10x");
  });
  Close();
  PKM_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u) << "the two divisions without a resistance";
  EXPECT_NE(boxes[0].find("R#4: \"I=V/R\" needs a resistance"), std::string::npos) << boxes[0];
}

// Every number field of channel 1 holding a number, as after a whole calibration.
void FillChannelOne() {
  // CREATE refuses a channel with a field that holds no number, so the DAC codes, currents and ADC
  // codes are all filled. This needs the window's gadgets and is therefore called from inside a
  // step.
  for (const PkmCalDacRow& row : kPkmCalDacRows[0]) plat::SetGadgetText(row.code, "3000");
  for (int k = 1; k <= 8; ++k) {
    for (int s = 0; s < 2; ++s) {
      // Rows are counted from 1 here while the record's Range array starts at 0, so row 8 ends up
      // in Range[7].
      const PkmCalRangeRow r = PKM_CalRangeRow(k, 0, s);
      plat::SetGadgetText(r.amps, s == 0 ? "1.5" : "-1.5");
      plat::SetGadgetText(r.adc, s == 0 ? "4000000" : "-4000000");
    }
  }
}

TEST_F(PkmCalWindowTest, CreateWritesTheWorkingFileAndAnArchivePerCertificate) {
  FakeLink();
  Click(kPkmCalCreateButton);   // the ADC fields still show "--": nothing written
  At([] {
    EXPECT_FALSE(plat::FileExists("PKM600_cal.JSON"));
    FillChannelOne();
    // A serial with path characters and a blank: the archive's name gets ".S9", while the file's
    // contents keep "../S 9" unchanged.
    plat::SetGadgetText(kPkmCalSerialField, "../S 9");
  });
  std::vector<std::string> ids;
  for (int n = 0; n < 2; ++n) {
    Click(kPkmCalCreateButton);
    // Captured by reference, since the step fills the vector while the window runs and the checks
    // read it afterwards.
    At([&] { ids.push_back(Text(kPkmCalCertField)); });
  }
  Close();
  PKM_CalibrationWindow();
  ASSERT_EQ(ids.size(), 2u);
  // Each successful CREATE makes a new certificate number. The second press overwrites the working
  // file, so that one holds ids[1], while both archives remain under their own names.
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(DeviceId.CalCertID, ids[1]);
  for (const std::string& id : ids) {
    EXPECT_EQ(id.size(), 8u);
    EXPECT_TRUE(plat::FileExists("PKM600_.S9_" + id + "_cal.JSON")) << "the serial made safe for a name";
  }
  const std::string text = testsupport::ReadAll("PKM600_cal.JSON");
  PkmCalibrationRecord r;
  DeviceIdentity id;
  ASSERT_TRUE(PKM_ParseCalibrationText(text, &r, &id));
  EXPECT_EQ(id.CalCertID, ids[1]);
  EXPECT_EQ(id.SerialID, "../S 9");
  EXPECT_EQ(r.Ch[0].Source.MinusDac, 3000);
  // The field's "1.5" is in picoamperes on range 8 and is stored in amperes.
  EXPECT_DOUBLE_EQ(r.Ch[0].Range[7].PlusI, 1.5e-12);
  EXPECT_EQ(r.Ch[0].Range[0].MinusAdc, -4000000);
  const std::vector<std::string> boxes = Boxes();
  // The refused first press brings one box, naming the first field at fault, and not one box per
  // field.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("channel 1 R#1 \"+ADC\" holds \"--\""), std::string::npos) << boxes[0];
}

TEST_F(PkmCalWindowTest, LoadFillsTheFieldsOrSaysItWasCancelled) {
  FakeLink();
  testsupport::WriteAll("mine.JSON", R"({"SerialID": "SN-5", "CalCertID": "ZZZZ2222",
      "Ch1": {"Range1": {"+ADC": 4000000, "+I": 0.002}}})");
  Click(kPkmCalLoadButton);
  // The answer is queued after the click whose dialog it serves. An empty name stands for a
  // cancelled requester.
  plat::ScriptAnswerFile("");
  Click(kPkmCalLoadButton);
  plat::ScriptAnswerFile(plat::WorkingFolder() + "mine.JSON");
  At([] {
    EXPECT_EQ(Text(3055), "2");
    EXPECT_EQ(Text(3058), "4000000");
    EXPECT_EQ(Text(3052), "20") << "no volts in the file: the field keeps its text";
    EXPECT_EQ(Text(kPkmCalSerialField), "SN-5");
    EXPECT_EQ(Text(kPkmCalCertField), "ZZZZ2222");
  });
  Close();
  PKM_CalibrationWindow();
  const auto& dialogs = plat::ShownDialogs();
  // Two file requesters with one message between them: the cancelled load reports itself, the
  // successful one shows no further box.
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[0].title, "Please choose file to load");
  EXPECT_EQ(dialogs[0].defaultText, plat::WorkingFolder() + "PKM_cal.JSON");
  EXPECT_EQ(dialogs[0].pattern, "JSON (*.JSON)|*.JSON|All files (*.*)|*.*");
  EXPECT_EQ(dialogs[1].title, "Information");
  EXPECT_EQ(dialogs[1].text, "The requester was canceled.");
}

// The window with a simulated multimeter connected.
class PkmCalMeterTest : public PkmCalWindowTest {
 protected:
  void SetUp() override {
    PkmCalWindowTest::SetUp();
    ASSERT_TRUE(meter_.Start());
    // Connected directly because the simulated meter listens on a port of its own; the window's
    // connect button then finds a live connection.
    ALL_ConnectDmm("127.0.0.1", meter_.Port());
    ASSERT_NE(DmmConnection, 0);
    FakeLink();
    // The adjustment takes its time from clock_, which stands still until a step adds to it. The
    // 7-second settling waits thus end exactly where the test says, with no real waiting.
    PKM_SetAutoAdjustClockForTest([this] { return clock_.load(); });
  }
  void TearDown() override {
    // The hook captures this fixture, so it is removed before the members it reads go away.
    PKM_SetAutoAdjustClockForTest(nullptr);
    meter_.Stop();
    PkmCalWindowTest::TearDown();
  }

  sim::ScpiPeer meter_;
  std::atomic<int64_t> clock_{100000};
};

TEST_F(PkmCalMeterTest, ReadingsWriteOnlyValidValues) {
  // Replies are handed out in the order queued, so this list has to match the order of the clicks:
  // 3018, the R#8 reading, 3023, then "Measure".
  meter_.QueueReply(Reply(39.989));
  meter_.QueueReply(Reply(0.19993));
  meter_.QueueReply("garbage\n");
  meter_.QueueReply(Reply(-1.25e-3));
  Click(kPkmCalDmmConnect);
  Click(3018);
  Click(PKM_CalRangeRow(8, 0, 0).read);
  Click(3023);   // an answer that is no reading: the field keeps its text
  Click(kPkmCalDmmMeasure);
  At([] {
    EXPECT_EQ(Text(kPkmCalDmmConnect), "Connected");
    EXPECT_TRUE(plat::GadgetShownForTest(3025));
    EXPECT_EQ(Text(3019), "39.989");
    EXPECT_EQ(Text(PKM_CalRangeRow(8, 0, 0).volts), "0.19993");
    // The text the field had when the window opened; the garbage reply leaves it and raises the
    // single box checked below.
    EXPECT_EQ(Text(3024), "-40.000");
    EXPECT_EQ(Text(kPkmCalDmmReading), "-0.00125");
  });
  Close();
  PKM_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  const std::vector<std::string> commands = meter_.Commands();
  // "Read DMM" of the source and of R#8 (1 V range), then "Measure" in the list's "10V".
  EXPECT_NE(std::find(commands.begin(), commands.end(), "VOLTage:DC:RANGe 100V"), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "VOLTage:DC:RANGe 1V"), commands.end());
  EXPECT_EQ(commands.back(), "READ?");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("no valid reading"), std::string::npos) << Boxes()[0];
}

TEST(PkmAutoAdjust, FitAndResultTexts) {
  struct Case {
    double vu, vl, target;
    bool ok;
    int64_t code;
  };
  // A line through (5950, vu) and (400, vl) is solved for the target and rounded. With 39 and -39
  // the slope is 78/5550 V per code, so 39.989 needs 70.37 codes more: 6020. Results outside
  // 0..6398 are held to the ends. Equal readings, a NaN, or a slope so small that the quotient
  // overflows give no code.
  const Case cases[] = {
      {39.0, -39.0, 39.989, true, 6020},    {39.0, -39.0, -39.989, true, 330},
      {30.0, -39.0, 39.989, true, 6398},    {39.0, -30.0, -39.989, true, 0},
      {39.0, 39.0, 39.989, false, 0},       {39.0, std::nan(""), 39.989, false, 0},
      {1e-307, -1e-307, 39.989, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vu + c.vl);
    int64_t code = -7;
    EXPECT_EQ(PKM_AutoAdjustCode(5950, c.vu, 400, c.vl, c.target, &code), c.ok);
    // The code is compared on success alone; what the output holds after a failure is not laid
    // down here.
    if (c.ok) {
      EXPECT_EQ(code, c.code);
    }
  }
  // The deviation is that of the magnitude from 39.989, so a negative figure means too little
  // voltage on either side: 39.95 is 0.039 short, which is -0.098%.
  EXPECT_EQ(PKM_AutoAdjustResultText(40.1, -39.95), "+V 0.278%\n-V -0.098%");
  EXPECT_EQ(PKM_AutoAdjustResultText(39.989, -39.989), "+V 0.000%\n-V 0.000%");
}

TEST_F(PkmCalMeterTest, AutoAdjustFindsTheCodesAndVerifiesThem) {
  // The first two readings feed the fit, the last two verify the codes it found.
  for (double v : {39.0, -39.0, 40.1, -39.95}) meter_.QueueReply(Reply(v));
  Click(kPkmCalDmmConnect);
  Click(3025);
  // Steps 2, 5, 9 and 12 are the settling waits before the four readings, and 0 means idle.
  // Waiting for the step first makes sure the clock is moved during the wait it is meant for.
  WaitUntil([] { return PKM_CalSourceStepCh1 == 2; });
  At([this] {
    EXPECT_EQ(Text(3025), "Setting +40V...");
    EXPECT_EQ(PKM_CalValueA, 5950);
    EXPECT_EQ(PKM_CalModeFlag, 1);
    clock_ += 7000;
  });
  At([this] {
    EXPECT_EQ(PKM_CalSourceStepCh1, 2) << "not after exactly 7000 ms";
    clock_ += 1;
  });
  WaitUntil([] { return PKM_CalSourceStepCh1 == 5; });
  At([this] {
    EXPECT_EQ(Text(3019), "39");
    EXPECT_EQ(Text(3021), "400");
    clock_ += 7001;
  });
  WaitUntil([] { return PKM_CalSourceStepCh1 == 9; });
  At([this] {
    // From 39 V at 5950 and -39 V at 400 the fit gives 6020 and 330. Both fields are filled
    // together, but just the plus code has been sent so far.
    EXPECT_EQ(Text(3016), "6020");
    EXPECT_EQ(Text(3021), "330");
    EXPECT_EQ(PKM_CalValueA, 6020);
    clock_ += 7001;
  });
  WaitUntil([] { return PKM_CalSourceStepCh1 == 12; });
  At([this] { clock_ += 7001; });
  WaitUntil([] { return PKM_CalSourceStepCh1 == 0; });
  At([] {
    EXPECT_EQ(Text(3025), "+V 0.278%\n-V -0.098%");
    EXPECT_TRUE(plat::GadgetShownForTest(3043));
    EXPECT_EQ(PKM_CalValueA, 330) << "the last code sent";
    EXPECT_EQ(Text(3019), "40.1");
    EXPECT_EQ(Text(3024), "-39.95");
  });
  // The window is then closed in the middle of this second run, to show that closing puts the step
  // back to 0.
  Click(3025);   // enabled again: a second adjustment starts
  At([] { EXPECT_EQ(PKM_CalSourceStepCh1, 2); });
  Close();
  PKM_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  EXPECT_EQ(PKM_CalSourceStepCh1, 0) << "nothing runs on after the window";
}

TEST_F(PkmCalMeterTest, AutoAdjustEndsInErrorOnEqualOrMissingReadings) {
  for (const bool equal : {true, false}) {
    SCOPED_TRACE(equal);
    if (equal) {
      // Equal readings at two different codes leave no slope to solve for, so the adjustment ends
      // after its second reading.
      meter_.QueueReply(Reply(12.5));
      meter_.QueueReply(Reply(12.5));
    }   // otherwise the meter stays silent
    Click(kPkmCalDmmConnect);
    Click(3025);
    for (int wait = 0; wait < 2; ++wait) {
      // Step 0 belongs in the condition because with a silent meter the adjustment is already over
      // after the first wait, and the second pass would otherwise never be satisfied.
      WaitUntil([] { return PKM_CalSourceStepCh1 == 2 || PKM_CalSourceStepCh1 == 5 || PKM_CalSourceStepCh1 == 0; });
      At([this] { clock_ += 7001; });
    }
    WaitUntil([] { return PKM_CalSourceStepCh1 == 0; });
    At([equal] {
      EXPECT_EQ(Text(3025), "ERROR");
      EXPECT_EQ(Text(3016), "5950");
      // Shows how far the run got: with equal readings the lower code had been set, while without
      // an answer it stopped before touching the -40 V field.
      EXPECT_EQ(Text(3021), equal ? "400" : "00000");
      EXPECT_FALSE(plat::GadgetShownForTest(3043));
    });
    Close();
    PKM_CalibrationWindow();
    EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
    // Closing the window drops the instrument link, so the next pass needs a new one.
    FakeLink();
  }
}

}  // namespace
}  // namespace pkmtest
