// The calibration window without the bench: refusal, the initial values, the DAC
// adjustment, the readout rows, the 22 manual rows, the closing block, and CREATE.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/images.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "tracer/calibration/trx_cal_fixture.h"
#include "tracer/calibration/trx_cal_command.h"
#include "tracer/calibration/trx_cal_file.h"
#include "tracer/calibration/trx_cal_steps.h"
#include "tracer/calibration/trx_cal_values.h"
#include "tracer/trx_state.h"

namespace trxtest {
namespace {

// A tick counts as shown only when its gadget is visible and carries the green image; a visible
// gadget with another image, or a hidden one that still holds the green image, gives false.
bool Shown(int64_t gadget) {
  return plat::GadgetShownForTest(gadget) && plat::GetGadgetState(gadget) == kTickGreenImage;
}

std::string Text(int64_t gadget) { return plat::GetGadgetText(gadget); }

// No script is queued, because a refused call returns without building the window. Both mouse
// flags start at 1 so that the zeros at the end show the refusal itself clears them.
TEST_F(CalWindowTest, RefusedWithoutLink) {
  MouseDownFlag = 1;
  MouseDownPreviousFlag = 1;
  TRX_CalibrationWindow();
  EXPECT_FALSE(plat::WindowExists(kTrxCalWindow));
  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  EXPECT_EQ(plat::ShownDialogs()[0].title, "Info - No USB detected");
  EXPECT_EQ(plat::ShownDialogs()[0].text, "Please connect to device and retry");
  EXPECT_EQ(MouseDownFlag, 0);
  EXPECT_EQ(MouseDownPreviousFlag, 0);
}

TEST_F(CalWindowTest, InitialValuesFromDefaultsAndFile) {
  FakeLink();
  std::string tenLines;
  // The lines L0 to L9 are not numbers, so finding them in the fields shows that a file's text is
  // loaded as it stands, without a number check.
  for (int k = 0; k < 10; ++k) tenLines += "L" + std::to_string(k) + "\r\n";
  Script([&](const TrxCalControls& c) {
    At([&] {
      EXPECT_EQ(Text(c.valueField[0]), "10.000");
      EXPECT_EQ(Text(c.valueField[1]), "0");
      EXPECT_EQ(Text(c.valueField[52]), "-1");
      EXPECT_EQ(Text(c.valueField[67]), "0");
      EXPECT_EQ(Text(c.average[1]), "--");
    });
    plat::ScriptClickGadget(c.defaultValues);
    At([&] {
      for (int i = 0; i < kTrxCalValueCount; ++i) EXPECT_EQ(Text(c.valueField[i]), kTrxCalValueTable[i].defaults) << i;
      EXPECT_EQ(Text(c.valueField[1]), "5810");
      EXPECT_EQ(Text(c.valueField[50]), "563600");
      EXPECT_EQ(Text(c.valueField[66]), "33");
      // The file is deleted inside a step because the script is queued in one go and runs later: a
      // direct call here would act before the click on the defaults, not between the two clicks.
      plat::DeleteFile(CalibrationFileName);
    });
    plat::ScriptClickGadget(c.existingValues);   // no file: a message, the fields kept
    At([&] {
      ASSERT_EQ(plat::ShownDialogs().size(), 1u);
      EXPECT_EQ(plat::ShownDialogs()[0].title, "cannot find file");
      EXPECT_EQ(plat::ShownDialogs()[0].text, "cannot find calibration file");
      EXPECT_EQ(Text(c.valueField[1]), "5810");
      testsupport::WriteAll(CalibrationFileName, tenLines);
    });
    plat::ScriptClickGadget(c.existingValues);
    At([&] {
      for (int i = 0; i < 10; ++i) EXPECT_EQ(Text(c.valueField[i]), "L" + std::to_string(i));
      // A file that is too short empties the fields it has no line for, here from 10 on; a missing
      // file leaves the fields as they were.
      for (int i = 10; i < kTrxCalValueCount; ++i) EXPECT_EQ(Text(c.valueField[i]), "") << i;
    });
    Close();
  });
  // The call returns only once the window has closed, so the locals that the steps capture by
  // reference are still alive when the steps run.
  TRX_CalibrationWindow();
  // The checks inside the steps prove nothing if the steps never ran; an empty queue shows that
  // the script got to its end.
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_FALSE(plat::WindowExists(kTrxCalWindow));
}

TEST_F(CalWindowTest, DacAdjustmentStaysWithinTheDac) {
  ConnectSim();
  // 35 below the top code, so a step of 250 would reach 65750 and has to stop at 65535.
  TRX_CalDacCode1 = 65500;
  TRX_CalDacCode2 = 65500;
  Script([&](const TrxCalControls& c) {
    At([&] { EXPECT_TRUE(BlocksSent().empty()); });   // opening sends nothing
    plat::ScriptClickGadget(c.adjust[0]);              // ++ : 65500 + 250
    plat::ScriptClickGadget(c.adjust[0]);              // at the end already: nothing
    At([&] {
      ASSERT_TRUE(WaitForBlocks(1));
      EXPECT_EQ(Text(c.raw[0]), "65535");
      TRX_CalDacCode1 = 0;
      TRX_CalDacCode2 = 0;
    });
    plat::ScriptClickGadget(c.adjust[3]);              // -Fine at 0: nothing
    At([&] {
      // That nothing was sent cannot be waited for as a condition, so a wrongly sent block gets 30
      // ms to arrive. The count of 1 then covers both clicks made at an end of the range: the
      // second ++ and -Fine at 0.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      EXPECT_EQ(BlocksSent().size(), 1u);
      // An output whose DAC field holds 70000 sends it, and the same pass sends 65535.
      plat::SetGadgetText(c.valueField[kTrxManualCalPoints[0].dacValue], "70000");
      peer_->Peer().ClearFrames();
    });
    plat::ScriptClickGadget(c.output[0]);
    At([&] {
      ASSERT_TRUE(WaitForBlocks(2));
      const std::vector<Block> b = BlocksSent();
      // The field's code goes out unlimited in the first block and is limited only in the second,
      // so the order of the two blocks matters as well as their number.
      EXPECT_EQ(b[0][17], 70000u);
      EXPECT_EQ(b[1][17], 65535u);
      EXPECT_EQ(b[1][16], 65535u);
      EXPECT_EQ(Text(c.raw[0]), "65535");
      // Cleared once more so that the count after the window has closed holds the closing block
      // alone.
      peer_->Peer().ClearFrames();
    });
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_EQ(BlocksSent().size(), 1u) << "the closing block";
}

TEST_F(CalWindowTest, ReadoutRowsAndTheirAverages) {
  FakeLink();
  TRX_LiveSumVC = -7;   // with the calibration timing every divisor but VR's is 5
  TRX_LiveSumVR = 3;
  TRX_LiveSumIC = 12;
  TRX_LiveSumVB = 10;
  TRX_LiveVC = 1.23456;
  TRX_LiveIC = 0.0012346;
  int64_t opened = 0, averaged = 0;
  Script([&](const TrxCalControls& c) {
    // This line and the command below it run while the script is being queued, ahead of its first
    // step, so the start time is taken before the readings that the test times.
    opened = plat::ElapsedMs();
    TRX_SendCalibrationCommand();   // the window's timing, as its first output would set
    // Integer division drops the fraction towards zero: -7 / 5 shows -1, not -2, and 12 / 5 shows
    // 2. Vr keeps its sum of 3.
    WaitUntil([&] { return Text(c.raw[1]) == "Vc=-1"; });
    At([&] {
      EXPECT_EQ(Text(c.raw[2]), "Vr=3");
      EXPECT_EQ(Text(c.raw[3]), "Ic=2");
      EXPECT_EQ(Text(c.raw[4]), "Vb=2");
      EXPECT_EQ(Text(c.calibrated[0]), "0 0 0 0");
      EXPECT_EQ(Text(c.calibrated[1]), "1.235V");
      EXPECT_EQ(Text(c.calibrated[3]), "1.235mA");
      EXPECT_EQ(Text(c.average[1]), "--");
    });
    // The averages stay at "--" until enough readings are in, hence a second wait with its own
    // limit. Row 0, which shows the DAC code, keeps its "--" even then.
    WaitUntil([&] { return Text(c.average[1]) != "--"; }, 5000);
    At([&] {
      averaged = plat::ElapsedMs();
      EXPECT_EQ(Text(c.average[1]), "-1");
      EXPECT_EQ(Text(c.average[3]), "2");
      EXPECT_EQ(Text(c.average[4]), "2");
      EXPECT_EQ(Text(c.average[0]), "--");
    });
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  // Twenty readings have 19 gaps between them, so at least 950 ms must pass before the first
  // average.
  EXPECT_GE(averaged - opened, 19 * 50) << "20 readings 50 ms apart";
  // The stored voltage is compared exactly: the rounding to 1.235 belongs to the text in the
  // field, not to the value.
  EXPECT_EQ(TRX_CalCollectorVoltage, 1.23456);
}

TEST_F(CalWindowTest, ManualRowsDriveTheirOutputs) {
  FakeLink();
  Script([&](const TrxCalControls& c) {
    plat::ScriptClickGadget(c.defaultValues);
    for (int row = 0; row < kTrxManualRows; ++row) {
      const ManualCalPoint& p = kTrxManualCalPoints[row];
      At([] { TRX_CalRate = 10.0; });
      plat::ScriptClickGadget(c.output[row]);
      // The step runs after the loop has ended, so row is captured by value; p refers to an entry
      // of the table, not to a loop local, and stays valid.
      At([&c, row, &p] {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        const int64_t* reg = RegisterImage;
        const std::string code = kTrxCalValueTable[p.dacValue].defaults;
        EXPECT_EQ(reg[26], p.step == 1 ? 0 : 1);
        EXPECT_EQ(reg[24], p.baseRange);
        EXPECT_EQ(reg[23], 0);
        EXPECT_EQ(reg[25], 0);
        // The table holds its defaults as text, so the register is turned into text for the
        // comparison. Registers 16 and 17 must both carry the row's code.
        EXPECT_EQ(std::to_string(reg[17]), code);
        EXPECT_EQ(std::to_string(reg[16]), code);
        const uint32_t w = static_cast<uint32_t>(reg[1]);
        // Exactly one of bits 5 and 6 is set, chosen by the row's active flag.
        EXPECT_EQ(Bit(w, 5), p.active);
        EXPECT_EQ(Bit(w, 6), !p.active);
        EXPECT_FALSE(Bit(w, 7));
        EXPECT_TRUE(Bit(w, 9));
        EXPECT_FALSE(Bit(w, 8) || Bit(w, 10));
        EXPECT_EQ(reg[2], p.pulseReset ? 469 : 2344);
        EXPECT_EQ(Text(c.raw[0]), code);
        EXPECT_TRUE(Shown(c.outputTick[row]));
        EXPECT_FALSE(Shown(c.calTick[row]));
      });
    }
    // "Cal." keeps the code as adjusted since the output; the Vb rows take the average.
    plat::ScriptClickGadget(c.output[4]);
    plat::ScriptClickGadget(c.adjust[1]);
    plat::ScriptClickGadget(c.adjust[2]);
    // A number of the test's own goes into the average, so that -1512 in field 10 shows that
    // "Cal." copied it from there.
    At([&c] { plat::SetGadgetText(c.average[4], "-1512"); });
    plat::ScriptClickGadget(c.cal[4]);
    At([&c] {
      EXPECT_TRUE(Shown(c.calTick[4]));
      EXPECT_EQ(Text(c.valueField[9]), "3581");
      EXPECT_EQ(Text(c.valueField[10]), "-1512");
      EXPECT_EQ(Text(c.valueField[8]), "1.250");   // the reading is the user's
    });
    // A second output of the row reloads the field's code and hides the Cal. tick.
    plat::ScriptClickGadget(c.output[4]);
    At([&c] {
      // The second output sends 3581, the code that "Cal." stored in the field, so the adjusted
      // value outlives a new output.
      EXPECT_EQ(RegisterImage[17], 3581);
      EXPECT_FALSE(Shown(c.calTick[4]));
      EXPECT_EQ(Text(c.valueField[9]), "3581");
    });
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
}

TEST_F(CalWindowTest, ClosingSendsTheRunStoppedWithHighVoltageOff) {
  ConnectSim();
  Script([&](const TrxCalControls& c) {
    plat::ScriptClickGadget(c.defaultValues);
    plat::ScriptClickGadget(c.output[6]);   // +20 mA, current output on base range 3
    // Drops the blocks of the output just made, so that what is left to look at was sent after it.
    At([&] { peer_->Peer().ClearFrames(); });
    Close();
  });
  const auto start = std::chrono::steady_clock::now();
  TRX_CalibrationWindow();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(750));
  ASSERT_TRUE(WaitForBlocks(1));
  const Block b = BlocksSent().back();
  EXPECT_EQ(b[2], 469u);
  EXPECT_EQ(b[3], 100u);
  EXPECT_EQ(b[5], 1u);
  // The output had put its base range, 3, in this register; closing takes it back to 0. In the
  // control word, bits 5, 6 and 9 are cleared and bit 7 is set, the reverse of a running manual
  // row.
  EXPECT_EQ(b[24], 0u);
  EXPECT_EQ(b[26], 0u);
  for (int bit : {1, 7, 10}) EXPECT_TRUE(Bit(b[1], bit)) << bit;
  for (int bit : {0, 5, 6, 8, 9, 16}) EXPECT_FALSE(Bit(b[1], bit)) << bit;
  EXPECT_EQ(TRX_HvOnOff, "Off");
  EXPECT_FALSE(plat::WindowExists(kTrxCalWindow));
  EXPECT_FALSE(peer_->HvOn());
}

TEST_F(CalWindowTest, TheProgramsQuitClosesTheWindowFirst) {
  FakeLink();
  // No Close() is queued: the quit event, addressed to window 26, is what must end the calibration
  // window's loop.
  Script([&](const TrxCalControls&) { plat::PostEvent(plat::kEventClose, 26); });
  TRX_CalibrationWindow();
  EXPECT_FALSE(plat::WindowExists(kTrxCalWindow));
  EXPECT_EQ(TRX_HvOnOff, "Off");
  // The quit is handed on to the main loop.
  EXPECT_EQ(plat::WaitEvent(0), plat::kEventClose);
  EXPECT_EQ(plat::EventWindow(), 26);
}

TEST_F(CalWindowTest, CreateWritesOnlyValidValues) {
  FakeLink();
  // Known old content, so that a refused CREATE can be seen to leave the file's bytes alone.
  testsupport::WriteAll(CalibrationFileName, "old\r\n");
  std::string created;
  Script([&](const TrxCalControls& c) {
    plat::ScriptClickGadget(c.defaultValues);
    // With no average yet, "Cal." copies the placeholder "--" into field 47, and CREATE must then
    // name that step, row and column in its message.
    plat::ScriptClickGadget(c.vcCal[0]);   // before any average: "--"
    plat::ScriptClickGadget(kTrxCalCreateButton);
    At([&] {
      EXPECT_EQ(Text(c.valueField[47]), "--");
      ASSERT_EQ(plat::ShownDialogs().size(), 1u);
      EXPECT_NE(plat::ShownDialogs()[0].text.find("step 3, row +10V, ADC (Vc)"), std::string::npos)
          << plat::ShownDialogs()[0].text;
      EXPECT_FALSE(Shown(kTrxCalCreateTick));
      std::string bytes;
      ASSERT_TRUE(plat::ReadFile(CalibrationFileName, bytes));
      EXPECT_EQ(bytes, "old\r\n");
      plat::ClearShownDialogs();
      // Makes field 47 valid again, so that in the cases below field 0 is the only bad one and the
      // message must name it.
      plat::SetGadgetText(c.valueField[47], "662000");
    });
    // CREATE is stricter than the reading of a calibration file, which takes the leading number of
    // a line: here trailing text, hexadecimal, an overflowing exponent and an empty field are all
    // refused.
    for (const char* bad : {"", "NaN", "1e999", "12 V", "0x10", "--"}) {
      plat::ScriptSetGadgetText(c.valueField[0], bad);
      plat::ScriptClickGadget(kTrxCalCreateButton);
      At([&c, bad] {
        SCOPED_TRACE(std::string("field 0 = ") + bad);
        ASSERT_EQ(plat::ShownDialogs().size(), 1u);
        EXPECT_NE(plat::ShownDialogs()[0].text.find("step 1, row +10V A, DMM reading"), std::string::npos);
        plat::ClearShownDialogs();
        (void)c;
      });
    }
    // The text has 1000 characters and takes 1002 bytes with its CR LF, leaving 22 of the 1024 for
    // all the other lines. The value is valid, so only the size check can refuse it.
    plat::ScriptSetGadgetText(c.valueField[0], "1." + std::string(998, '0'));   // a number, too long
    plat::ScriptClickGadget(kTrxCalCreateButton);
    At([&] {
      ASSERT_EQ(plat::ShownDialogs().size(), 1u);
      EXPECT_NE(plat::ShownDialogs()[0].text.find("1024"), std::string::npos);
      plat::ClearShownDialogs();
    });
    plat::ScriptSetGadgetText(c.valueField[0], "10.000");
    plat::ScriptClickGadget(kTrxCalCreateButton);
    At([&] {
      EXPECT_TRUE(plat::ShownDialogs().empty());
      EXPECT_TRUE(Shown(kTrxCalCreateTick));
      ASSERT_TRUE(plat::ReadFile(CalibrationFileName, created));
    });
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);

  ASSERT_EQ(created.size(), 1024u);
  std::string lines;
  for (const TrxCalValue& v : kTrxCalValueTable) lines += std::string(v.defaults) + "\r\n";
  EXPECT_EQ(created.substr(0, lines.size()), lines);
  // After the last line the file must hold nothing but zero bytes up to its fixed size.
  EXPECT_EQ(created.find_first_not_of('\0', lines.size()), std::string::npos);
  // The backup is the new file; the program works with its numbers.
  const std::vector<std::string> backups = plat::ListFolder("calibration_backups", "*.txt");
  // One backup after several refused attempts shows that a refused CREATE leaves none behind.
  ASSERT_EQ(backups.size(), 1u);
  std::string backup;
  ASSERT_TRUE(plat::ReadFile("calibration_backups/" + backups[0], backup));
  EXPECT_EQ(backup, created);
  EXPECT_EQ(TRX_CalLineValues[1], 5810.0);
  EXPECT_EQ(TRX_CalLineValues[70], -1350000.0);
}

TEST_F(CalWindowTest, CreateThatCannotWriteKeepsTheOldFile) {
  FakeLink();
  // A plain file takes the name that the calibration path needs as a folder, so the write cannot
  // succeed.
  testsupport::WriteAll("blocked", "a file where a folder should be");
  CalibrationFileName = "blocked/TRX803_cal.txt";
  // A marker that differs from the default 5810 of this line: had the program reloaded its numbers
  // after the failed write, 42 would be gone.
  TRX_CalLineValues[1] = 42.0;
  Script([&](const TrxCalControls& c) {
    plat::ScriptClickGadget(c.defaultValues);
    plat::ScriptClickGadget(kTrxCalCreateButton);
    Close();
  });
  TRX_CalibrationWindow();
  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  EXPECT_NE(plat::ShownDialogs()[0].text.find("could not be written"), std::string::npos);
  EXPECT_EQ(TRX_CalLineValues[1], 42.0) << "nothing reloaded";
  EXPECT_TRUE(plat::ListFolder("calibration_backups", "*.txt").empty());
}

}  // namespace
}  // namespace trxtest
