// The PWX70 calibration window driven by a user's script: its contents, ranges,
// captures, the multimeter, the calibration file, and the store, commit and erase on
// the simulated instrument.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "links/dmm_client.h"
#include "links/dmm_state.h"
#include "platform/files.h"
#include "platform/json.h"
#include "power/calibration/pwx70_cal_actions_testing.h"
#include "power/calibration/pwx_cal_file.h"
#include "power/calibration/pwx_cal_record.h"
#include "power/calibration/pwx_cal_state.h"
#include "power/calibration/pwx70_cal_fixture.h"
#include "power/pwx_adc_sums.h"
#include "sim/scpi_peer.h"
#include "support/program_folder.h"

namespace {

using pwxtest::MeterReply;
using pwxtest::Pwx70CalWindowTest;

// Click, At and WaitUntil queue steps that run inside PWX70_CalibrationWindow() at the end of the
// test, so the values set here stand before the window opens and the lambdas' captures must
// outlive that call.
TEST_F(Pwx70CalWindowTest, RangeButtonsSendTheGainEvenForTheRangeSelected) {
  Connect();
  PWX_VoltageRange = 80;
  PWX_LastVoltageRange = 80;   // already applied
  PWX_VoltageGainCode = 4;
  // Both channels stand at gain 4 with the last applied range equal to the selected one, so a
  // range change cannot account for the write awaited below.
  PWX_CurrentRange = 2;
  PWX_LastCurrentRange = 2;
  PWX_CurrentGain = 4;
  PWX_CalGainV80V = 0.5;
  PWX_VoltageX4Offset = -3.0;
  At([&] {
    EXPECT_EQ(Text(2042), "Range x4");
    EXPECT_EQ(Text(2034 + 2), "Cal -80V");
    EXPECT_EQ(Text(2016), "300.000");
    EXPECT_EQ(Text(2027), "-10.000");
    EXPECT_EQ(Text(2061), "1.000");
    EXPECT_EQ(Text(2069), "-0.250");
    EXPECT_EQ(Text(2070 + 4), "Cal +500mA");
    EXPECT_EQ(Text(2000), "0");
    EXPECT_FALSE(plat::GadgetShownForTest(PWX70_CalWindowSession().progress));
    EXPECT_TRUE(GainBytes().empty()) << "opening sends nothing";
  });
  Click(2042);
  // The write arrives through the link some time after the click, so the script polls for it
  // instead of checking on the next pass.
  WaitUntil([&] { return !GainBytes().empty(); });
  At([&] {
    // 192 + 16 + 2 = 210, expected as the single register 2 value since Connect cleared the
    // frames; a repeated write would fail here too.
    EXPECT_EQ(GainBytes(), std::vector<uint32_t>{192 + 8 * 2 + 2});
    // The click also puts the x4 row's gain and offset in force, which is why both were given
    // recognisable values above.
    EXPECT_EQ(PWX_VoltageCalGain, 0.5);
    EXPECT_EQ(PWX_VoltageCalOffset, -3.0);
  });
  Close();
  PWX70_CalibrationWindow();
  // Checks inside queued steps are silent if their step is not reached, so an empty script is what
  // shows that they ran.
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
}

TEST_F(Pwx70CalWindowTest, CaptureTakesTheAverageCutTowardZeroOrNothing) {
  HoldClock(5000);
  Click(2028);   // no average yet
  At([&] {
    EXPECT_EQ(Text(2004), "0");
    // ASSERT leaves just this lambda, not the test; it guards the index into Boxes() on the next
    // line.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("No ADC readings came"), std::string::npos) << Boxes()[0];
    PWX_AddRawAdcReading(-1234.0, 500.0);
    // The voltage mean is (-1234.0 - 1235.4) / 2 = -1234.7, which gives -1234 when cut toward zero
    // but -1235 when rounded. The current mean, 500.3, gives 500.
    PWX_AddRawAdcReading(-1235.4, 500.6);
    // The clock is held, so the averaging period ends when the test moves it on by 1000 ms.
    now_ += 1000;
  });
  At([&] { EXPECT_EQ(Text(2000), "-1234"); });
  Click(2028);
  Click(2076 + 5);   // the current's minus row of x32
  At([&] {
    EXPECT_EQ(Text(2004), "-1234");
    EXPECT_EQ(Text(2052 + 5), "500");
    now_ += 1000;   // a second without readings: the next capture refuses
  });
  Click(2034);
  At([&] {
    EXPECT_EQ(Text(2010), "0");
    EXPECT_EQ(Boxes().size(), 2u);
  });
  Close();
  PWX70_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
}

TEST_F(Pwx70CalWindowTest, ReadDmmUsesTheRowsMeterRangeAndKeepsTheFieldOnABadReading) {
  sim::ScpiPeer meter;
  ASSERT_TRUE(meter.Start());
  ALL_ConnectDmm("127.0.0.1", meter.Port());
  ASSERT_NE(DmmConnection, 0);
  // The meter hands out its replies in order, so these three must match the order of the Read DMM
  // clicks below.
  meter.QueueReply(MeterReply(-9.98765));
  meter.QueueReply(MeterReply(10.0012));
  meter.QueueReply("garbage\n");
  Click(2099 + 5);   // minus row of the 10 V range
  Click(2105);       // plus row of the 10 A range
  Click(2105 + 4);   // plus row of 0.5 A: the garbage
  At([&] {
    EXPECT_EQ(Text(2022 + 5), "-9.987650");
    EXPECT_EQ(Text(2058), "10.001200");
    EXPECT_EQ(Text(2058 + 4), "0.500") << "a bad reading writes nothing";
    // The whole list is compared, so function and range must be sent before every READ?, even when
    // the row before used the same function.
    EXPECT_EQ(meter.Commands(),
              (std::vector<std::string>{"CONFigure:VOLTage:DC", "VOLTage:DC:RANGe 100V", "READ?",
                                        "CONFigure:CURRent:DC", "CURRent:DC:RANGe 10A", "READ?",
                                        "CONFigure:CURRent:DC", "CURRent:DC:RANGe 1A", "READ?"}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("no valid reading"), std::string::npos) << Boxes()[0];
  });
  Close();
  PWX70_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_NE(DmmConnection, 0) << "the connection outlives the window";
}

TEST_F(Pwx70CalWindowTest, AFailedConnectSaysSoAndKeepsTheAddress) {
  sim::ScpiPeer gone;
  ASSERT_TRUE(gone.Start());
  // The port is taken from a running peer that is then stopped, so the connect attempt meets a
  // port where this meter no longer listens.
  PWX70_SetCalMeterPortForTest(gone.Port());
  gone.Stop();
  // The panel's gadget numbers come from the open window's session, so the steps that need them
  // are queued from inside a step.
  At([&] {
    const PwxDmmPanel& dmm = PWX70_CalWindowSession().dmm;
    Type(dmm.address, "127.0.0.1");
    Click(dmm.connect);
    At([&] {
      // The session is looked up again because dmm is a local of the outer step, which has
      // returned by the time this one runs.
      EXPECT_EQ(Text(PWX70_CalWindowSession().dmm.connect), "Connect");
      EXPECT_EQ(Boxes(), std::vector<std::string>{"Error - DMM Connection | Cannot connect to DMM at 127.0.0.1"});
      EXPECT_EQ(dmmIPAddress, "127.0.0.1");
      EXPECT_NE(testsupport::ReadAll(folder_.Path() + "settings/system_settings.json").find("127.0.0.1"),
                std::string::npos);
    });
    // Queued here to follow the steps added above; queued outside, it would come ahead of them and
    // close the window first.
    Close();
  });
  PWX70_CalibrationWindow();
  // The port setting outlives the window, so it is put back for the tests that follow.
  PWX70_SetCalMeterPortForTest(kDmmScpiPort);
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_EQ(DmmConnection, 0);
}

TEST_F(Pwx70CalWindowTest, LoadFillsEveryFieldAndCreateWritesOnlyNumbers) {
  testsupport::WriteAll(folder_.Path() + "settings/other.JSON",
                        R"({"File": {"SerialID": "SN-9", "CalCertID": "CERT0009"},
                            "Voltage": {"Range1x": {"+ADC": 30000, "-ADC": -30000, "+V": 300.25, "-V": null}},
                            "Current": {"Range32x": {"+ADC": 7, "-ADC": -7, "+I": 0.25, "-I": -0.25}}})");
  Click(kPwx70CalLoadButton);
  // Answers the file dialog that the Load click opens, so it has to come right after that click.
  plat::ScriptAnswerFile(folder_.Path() + "settings/other.JSON");
  At([&] {
    EXPECT_EQ(Text(2004), "30000");
    EXPECT_EQ(Text(2010), "-30000");
    EXPECT_EQ(Text(2016), "300.250");
    EXPECT_EQ(Text(2022), "NaN");
    EXPECT_EQ(Text(2016 + 1), "0.000") << "entries not in the file: the record's zeros";
    EXPECT_EQ(Text(2046 + 5), "7");
    EXPECT_EQ(Text(2064 + 5), "-0.250");
    EXPECT_EQ(Text(kPwxCalSerialField), "SN-9");
    EXPECT_EQ(Text(kPwxCalCertField), "CERT0009");
    EXPECT_EQ(Text(kPwxCalProductField), "PWX70");
    const auto& dialog = plat::ShownDialogs().back();
    EXPECT_EQ(dialog.title, "Please choose file to load");
    EXPECT_EQ(dialog.pattern, "JSON (*.JSON)|*.JSON|All files (*.*)|*.*");
  });
  // A number with a fraction is accepted in an ADC field and cut toward zero: 12.7 is written as
  // 12.
  Type(2004 + 1, "12.7");
  Click(kPwx70CalCreateButton);
  At([&] {
    plat::Json root;
    ASSERT_TRUE(plat::ParseJson(testsupport::ReadAll(folder_.Path() + "settings/PWX70_cal.JSON"), root));
    EXPECT_EQ(root["Voltage"]["Range2x"]["+ADC"], 12);
    EXPECT_TRUE(root["Voltage"]["Range1x"]["-V"].is_null()) << "NaN: the point stays uncalibrated";
    EXPECT_EQ(root["File"]["SerialID"], "SN-9");
    EXPECT_EQ(Text(kPwxCalCertField).size(), 8u);
    EXPECT_EQ(root["File"]["CalCertID"], Text(kPwxCalCertField));
    EXPECT_EQ(plat::ListFolder(folder_.Path() + "calibration_backups", "*").size(), 1u);
    EXPECT_DOUBLE_EQ(PWX_Cal300VCoefA, 1.0) << "-V unset: the neutral pair";
  });
  // Text that merely begins with a number is refused, and the message names the row and quotes the
  // text as typed.
  Type(2064 + 2, "-2 A");
  Click(kPwx70CalCreateButton);
  At([&] {
    ASSERT_EQ(Boxes().size(), 2u) << "the file dialog, then the refusal";
    EXPECT_NE(Boxes()[1].find("DMM Value of -2A (\"-2 A\")"), std::string::npos) << Boxes()[1];
    // Still the one backup from the first Create, so the refused one added none.
    EXPECT_EQ(plat::ListFolder(folder_.Path() + "calibration_backups", "*").size(), 1u);
  });
  Close();
  PWX70_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
}

}  // namespace
