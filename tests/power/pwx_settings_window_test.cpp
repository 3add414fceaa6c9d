// Window 2362 of the PWX700, built here with its control numbers and driven by
// scripted events that the periodic procedure's handler takes one pass at a time.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/common_state.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "power/calibration/pwx_cal_widgets.h"
#include "power/pwx_fixture.h"
#include "power/pwx_model_setup.h"
#include "power/pwx_settings_window.h"
#include "power/pwx_tick.h"
#include "support/program_folder.h"

namespace {

// Opened beside the settings window so that the close test can tell which of the two went away.
constexpr int64_t kMainWindow = 26;

// Each test scripts one user event, calls Pass() to let the handler take it, then reads gadget
// texts, globals or files. The gadgets must exist under the numbers the handler uses, because it
// finds them by number alone; their positions and captions play no part in these tests.
class PwxWindowTest : public pwxtest::PwxTest {
 protected:
  void SetUp() override {
    PwxTest::SetUp();
    activeInstrument = "PWX700";
    ASSERT_NE(plat::OpenWindow(kMainWindow, 0, 0, 400, 300, "main", plat::kWinTitleBar), 0);
    ASSERT_NE(plat::OpenWindow(kPwxSettingsWindow, 0, 0, 1200, 950, "Settings",
                               plat::kWinTitleBar | plat::kWinCloseBox),
              0);
    const int64_t w = kPwxSettingsWindow;
    plat::TextGadget(w, kPwxLiveVoltage, 110, 263, 100, 290, "V1 Value ");
    plat::TextGadget(w, kPwxLiveCurrent, 110, 588, 100, 290, "C1 Value ");
    // Rows lie 50 pixels apart, with the negative point 25 below the positive one. Rows 0 to 5 are
    // voltage ranges and rows 6 to 11 current ranges, as the calibration files below show.
    for (int64_t r = 0; r < kPwxCalRows; ++r) {
      const int y = static_cast<int>(263 + 50 * r);
      plat::ButtonGadget(w, kPwxCalSelectFirst + kPwxCalRowStep * r, 510, y, 100, 40, "Select Range");
      for (const bool negative : {false, true}) {
        // The ADC field's number anchors its point: the multimeter field is one above it and the
        // capture button two above. For the first positive point these are 224, 225 and 226.
        const int64_t adc = PWX_CalAdcField(r, negative);
        plat::StringGadget(w, adc, 610, y + (negative ? 25 : 0), 100, 20, "0.000");
        plat::StringGadget(w, adc + 1, 810, y + (negative ? 25 : 0), 100, 20, "1.000");
        plat::ButtonGadget(w, adc + 2, 910, y + (negative ? 25 : 0), 100, 20, "Cal");
      }
    }
    const int64_t combos[] = {kPwxAveraging, kPwxSyncSource, kPwxTriggerLevel, kPwxTriggerSlope,
                              kPwxTriggerFilter};
    // Item counts in the order of combos. The trigger level needs more than 14 items, because a
    // test below selects index 14.
    const int counts[] = {8, 3, 27, 2, 2};
    for (int k = 0; k < 5; ++k) {
      plat::ComboBoxGadget(w, combos[k], 110, 63 + 25 * k, 190, 20);
      for (int item = 0; item < counts[k]; ++item) {
        plat::AddGadgetItem(combos[k], "item " + std::to_string(item));
      }
    }
    for (const int64_t button : {kPwxLoadCalFile, kPwxCreateCalFile, kPwxSaveCalToDevice}) {
      plat::ButtonGadget(w, button, 10, static_cast<int>(888 + button - 357), 300, 40, "file");
    }
  }

  // The windows opened in SetUp() go before the base fixture is torn down. After the close test
  // the settings window is already gone by this point.
  void TearDown() override {
    plat::CloseWindow(kPwxSettingsWindow);
    plat::CloseWindow(kMainWindow);
    PwxTest::TearDown();
  }

  // One pass of the periodic procedure's window handling on the next event.
  static void Pass() {
    // The handler reads the event from this global, so it has to be stored before the call.
    WindowEvent = plat::WaitEvent(0);
    PWX_HandleSettingsWindow();
  }

  std::string CalFile() const { return testsupport::ReadAll(folder_.Path() + "PWX_cal.txt"); }
};

TEST_F(PwxWindowTest, CreateThenLoadRestoresEveryField) {
  for (int64_t r = 0; r < kPwxCalRows; ++r) {
    for (const bool negative : {false, true}) {
      // Each row gets its own numbers and the two polarities differ in the reading, so a swapped
      // row or polarity shows up. Row 11 negative, for example, holds 11.5 and -111.
      plat::SetGadgetText(PWX_CalDmmField(r, negative), std::to_string(r) + (negative ? ".5" : ".25"));
      plat::SetGadgetText(PWX_CalAdcField(r, negative), "-" + std::to_string(100 + r));
    }
  }
  plat::ScriptClickGadget(kPwxCreateCalFile);
  Pass();
  const std::string file = CalFile();
  // The positive line comes before the negative one, with the reading first, its unit letter
  // appended, then the ADC value. Lines end in CR LF.
  EXPECT_NE(file.find("\r\n300V=0.25V,-100\r\n-300V=0.5V,-100\r\n150V=1.25V,-101\r\n"), std::string::npos)
      << file;
  EXPECT_NE(file.find("\r\n-0.25A=11.5A,-111\r\n"), std::string::npos) << file;

  // The fields are spoiled first, so the values checked below can only have come from the file.
  for (int64_t r = 0; r < kPwxCalRows; ++r) {
    for (const bool negative : {false, true}) {
      plat::SetGadgetText(PWX_CalDmmField(r, negative), "x");
      plat::SetGadgetText(PWX_CalAdcField(r, negative), "y");
    }
  }
  plat::ScriptClickGadget(kPwxLoadCalFile);
  Pass();
  for (int64_t r = 0; r < kPwxCalRows; ++r) {
    for (const bool negative : {false, true}) {
      EXPECT_EQ(plat::GetGadgetText(PWX_CalDmmField(r, negative)),
                std::to_string(r) + (negative ? ".5" : ".25"));
      EXPECT_EQ(plat::GetGadgetText(PWX_CalAdcField(r, negative)), "-" + std::to_string(100 + r));
    }
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PwxWindowTest, LoadTakesLinesByPositionAndReportsAMissingFile) {
  // No file has been written yet, so this load must report it and leave the fields as they were.
  plat::ScriptClickGadget(kPwxLoadCalFile);
  Pass();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Error - cannot open 'PWX_cal.txt' file | Ensure file exists!");
  EXPECT_EQ(plat::GetGadgetText(291), "1.000");   // the fields keep their texts

  // The first line is the time stamp and holds no point. These lines end in a bare LF, unlike the
  // ones Create writes, and must load as well.
  std::string text = "01/02/2026 03:04:05\n";
  // Twelve lines fill both polarities of rows 0 to 5. The label before "=" is not looked at, so
  // the next line lands on row 6 by its place alone.
  for (int k = 0; k < 12; ++k) text += "ignored=" + std::to_string(k) + "V,7\n";
  text += "10A=10.0012A,2.5\n";   // line 14: the 10 A positive point
  testsupport::WriteAll(folder_.Path() + "PWX_cal.txt", text);
  plat::ScriptClickGadget(kPwxLoadCalFile);
  Pass();
  EXPECT_EQ(plat::GetGadgetText(291), "10.0012");
  EXPECT_EQ(plat::GetGadgetText(290), "2.5");
  // Field 225 is the first positive reading, taken from "ignored=0V,7": the text between "=" and
  // "," without its unit.
  EXPECT_EQ(plat::GetGadgetText(225), "0");
  EXPECT_EQ(plat::GetGadgetText(294), "");   // past the file's end: empty
  EXPECT_EQ(plat::GetGadgetText(293), "");
}

// The reading runs from after "=", or from the start if there is none, to the first comma, and
// loses a trailing letter if that is the row's unit. The rest is the ADC text, later commas
// included: "a=1V,2,3" gives "1" and "2,3".
TEST_F(PwxWindowTest, CalLinesSplitByPosition) {
  struct Case {
    const char* line;
    char unit;
    const char* dmm;
    const char* adc;
  };
  const Case cases[] = {
      {"10A=10.0012A,2.5", 'A', "10.0012", "2.5"},
      {"300V=300.000V,123.456", 'V', "300.000", "123.456"},
      {"300V=300.1,850", 'V', "300.1", "850"},   // no unit letter: nothing of the reading lost
      {"10A=10V,2", 'A', "10V", "2"},            // not the row's unit: kept
      {"", 'V', "", ""},
      {"no separators", 'V', "no separators", ""},
      {"=,", 'V', "", ""},
      {"x=V,", 'V', "", ""},
      {"12V,9", 'V', "12", "9"},
      {"a=1V,2,3", 'V', "1", "2,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Starting from "?" proves that both outputs are written even when the result is empty.
    std::string dmm = "?", adc = "?";
    PWX_SplitCalLine(c.line, c.unit, &dmm, &adc);
    EXPECT_EQ(dmm, c.dmm);
    EXPECT_EQ(adc, c.adc);
  }
}

TEST_F(PwxWindowTest, CreateRefusesAFieldThatIsNoNumber) {
  // An existing file shows whether the refusal comes before anything is written.
  testsupport::WriteAll(folder_.Path() + "PWX_cal.txt", "old\r\n");
  plat::SetGadgetText(PWX_CalAdcField(7, true), "12 codes");   // the 5 A negative point
  plat::ScriptClickGadget(kPwxCreateCalFile);
  Pass();
  EXPECT_EQ(CalFile(), "old\r\n");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("ADC field of C1/-5A holds \"12 codes\""), std::string::npos) << Boxes()[0];
  // The fields are checked before the backup is made, so a refused Create leaves no backup folder
  // either.
  EXPECT_FALSE(plat::IsFolder(folder_.Path() + "calibration_backups"));

  plat::SetGadgetText(PWX_CalAdcField(7, true), "NaN");   // a point left uncalibrated
  plat::ScriptClickGadget(kPwxCreateCalFile);
  Pass();
  // NaN passes the number check and is written as typed. The 1.000 is the text SetUp() gave the
  // reading field.
  EXPECT_NE(CalFile().find("\r\n-5A=1.000A,NaN\r\n"), std::string::npos) << CalFile();
}

TEST_F(PwxWindowTest, AFailedCreateKeepsWhatWasThere) {
  // A folder of the name (with a file in it) cannot be replaced by the new file.
  testsupport::WriteAll(folder_.Path() + "PWX_cal.txt/kept.txt", "old\n");
  plat::ScriptClickGadget(kPwxCreateCalFile);
  Pass();
  // The old content must survive a failed replacement, and the user gets one message about it.
  EXPECT_EQ(testsupport::ReadAll(folder_.Path() + "PWX_cal.txt/kept.txt"), "old\n");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Error - cannot create 'PWX_cal.txt' file | Ensure file is not currently open");
}

TEST_F(PwxWindowTest, SelectCaptureAndTriggerChoices) {
  plat::ScriptClickGadget(266);   // select 20 V
  Pass();
  EXPECT_EQ(PWX_VoltageRange, 20.0);
  // Selecting a range sets the requested range, while the last range keeps its starting value.
  EXPECT_EQ(PWX_LastVoltageRange, 0.0);
  plat::ScriptClickGadget(343);   // select 0.25 A
  Pass();
  EXPECT_EQ(PWX_CurrentRange, 0.25);

  plat::ScriptClickGadget(226);   // capture before any block: 0.000
  Pass();
  EXPECT_EQ(plat::GetGadgetText(224), "0.000");
  // Means with more digits than a field shows: 12.34567 is captured as "12.346" and -0.5 as
  // "-0.500".
  PWX_BlkVoltageMean = 12.34567;
  PWX_BlkCurrentMean = -0.5;
  // The capture button of the first negative point. It takes the voltage mean with its sign as it
  // is, so a positive value can land in a negative row.
  plat::ScriptClickGadget(229);
  Pass();
  EXPECT_EQ(plat::GetGadgetText(227), "12.346");
  // A current row, the 10 A negative point, so the current mean is captured instead.
  plat::ScriptClickGadget(295);
  Pass();
  EXPECT_EQ(plat::GetGadgetText(293), "-0.500");

  struct Choice {
    int64_t gadget, item;
  };
  // The items are named just "item N", so the handler must go by index: level 14 means -0.05 and
  // averaging 4 means 1.0.
  for (const Choice c : {Choice{kPwxTriggerLevel, 14}, Choice{kPwxAveraging, 4},
                         Choice{kPwxSyncSource, 2}, Choice{kPwxTriggerSlope, 1}}) {
    plat::ScriptSelectGadgetItem(c.gadget, c.item);
    Pass();
  }
  EXPECT_EQ(triggerLevel, -0.05);
  EXPECT_EQ(triggerAvg, 1.0);
  EXPECT_EQ(syncSrc, "Fixed");
  EXPECT_EQ(triggerEdge, "FALLING");
  // Each choice also has to reach the settings file, not just the global.
  const std::string saved = testsupport::ReadAll(folder_.Path() + "settings/system_settings.json");
  EXPECT_NE(saved.find("\"triggerLevel\": -0.05"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"triggerAvg\": 1"), std::string::npos);
  EXPECT_NE(saved.find("\"triggerEdge\": \"FALLING\""), std::string::npos);

  plat::ScriptSelectGadgetItem(kPwxTriggerFilter, 1);   // no setting takes it
  Pass();
  plat::ScriptClickGadget(kPwxSaveCalToDevice);
  Pass();
  // A single box means the filter choice before it passed without a message.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0],
            "Info - Not Available | FTDI EEPROM write is no longer supported. Calibration data "
            "is stored in local files.");
}

TEST_F(PwxWindowTest, LiveReadingsAreWrittenOnlyOnChange) {
  PWX_HandleSettingsWindow();
  EXPECT_EQ(plat::GetGadgetText(kPwxLiveVoltage), "0.000");
  // A text the handler would not produce: if it survives the next call, the field was not written
  // again.
  plat::SetGadgetText(kPwxLiveVoltage, "marked");
  PWX_HandleSettingsWindow();
  EXPECT_EQ(plat::GetGadgetText(kPwxLiveVoltage), "marked");   // unchanged: not rewritten
  PWX_BlkVoltageMean = 1.5;
  PWX_BlkCurrentMean = 0.25;
  PWX_HandleSettingsWindow();
  EXPECT_EQ(plat::GetGadgetText(kPwxLiveVoltage), "1.500");
  EXPECT_EQ(plat::GetGadgetText(kPwxLiveCurrent), "0.250");

  // The PWX70's calibration content shows the raw codes, which the instrument does not
  // send.
  activeInstrument = "PWX70";
  // SetUp() builds the PWX700 layout, which lacks these two texts, so they are added before the
  // handler runs for the PWX70.
  plat::TextGadget(kPwxSettingsWindow, kPwxVoltageAdcText, 10, 10, 100, 20, "");
  plat::TextGadget(kPwxSettingsWindow, kPwxCurrentAdcText, 10, 30, 100, 20, "");
  PWX_HandleSettingsWindow();
  EXPECT_EQ(plat::GetGadgetText(kPwxVoltageAdcText), "V ADC: 0");
  EXPECT_EQ(plat::GetGadgetText(kPwxCurrentAdcText), "I ADC: 0");
}

TEST_F(PwxWindowTest, ClosingTheMainWindowClosesOnlyTheSettingsWindow) {
  // Both flags are set beforehand so that the check below shows the close clearing them. A press
  // left over would otherwise outlive the window it was made in.
  MouseDownFlag = 1;
  MouseDownPreviousFlag = 1;
  // True means the request was used up by the settings window. With that window gone, the same
  // call returns false.
  EXPECT_TRUE(PWX_TakeCloseRequest());
  PWX_HandleSettingsWindow();
  EXPECT_FALSE(plat::WindowExists(kPwxSettingsWindow));
  EXPECT_TRUE(plat::WindowExists(kMainWindow));
  EXPECT_EQ(MouseDownFlag, 0);
  EXPECT_EQ(MouseDownPreviousFlag, 0);
  EXPECT_FALSE(PWX_TakeCloseRequest());   // the next close ends the program
}

// The calibration window's identity and multimeter rows at unit 100, h 20.
TEST_F(PwxWindowTest, CalibrationWidgetsSitOnTheirGrid) {
  // The identity and the address are set before the widgets are created, because creation is what
  // fills the fields from them.
  DeviceId.SerialID = "S123";
  DeviceId.CalCertID = "C9";
  DeviceId.ProtocolID = "P2";
  dmmIPAddress = "192.0.2.50";
  PWX_CreateCalIdFields(10, 40, 100.0, 20);
  EXPECT_EQ(plat::GetGadgetText(kPwxCalSerialField), "S123");
  EXPECT_EQ(plat::GetGadgetText(kPwxCalProductField), "PWX700");
  EXPECT_EQ(plat::GetGadgetText(kPwxCalCertField), "C9");
  EXPECT_EQ(plat::GetGadgetText(kPwxCalProtocolField), "P2");
  const auto rect = [](int64_t g) {
    // Starting from -1 keeps an unfilled rectangle from matching any expected one.
    std::array<int, 4> r{-1, -1, -1, -1};
    plat::GadgetGeometry(g, &r[0], &r[1], &r[2], &r[3]);
    return r;
  };
  // The columns start 1.0 and 3.2 units from x = 10, which gives 110 and 330. The second row is
  // one height plus 2 pixels lower: 40 + 20 + 2 = 62.
  EXPECT_EQ(rect(kPwxCalSerialField), (std::array<int, 4>{110, 40, 100, 20}));
  EXPECT_EQ(rect(kPwxCalProductField), (std::array<int, 4>{330, 40, 100, 20}));
  EXPECT_EQ(rect(kPwxCalCertField), (std::array<int, 4>{110, 62, 100, 20}));
  EXPECT_EQ(rect(kPwxCalProtocolField), (std::array<int, 4>{330, 62, 100, 20}));

  PwxDmmPanel panel;
  PWX_CreateDmmPanel(&panel, 10, 100, 100.0, 20);
  EXPECT_EQ(plat::GetGadgetText(panel.address), "192.0.2.50");
  // The panel's widgets adjoin without gaps, each starting where the one before ends: 70 + 140 =
  // 210, 210 + 80 = 290, and so on up to 590.
  EXPECT_EQ(rect(panel.address), (std::array<int, 4>{70, 100, 140, 20}));
  EXPECT_EQ(rect(panel.connect), (std::array<int, 4>{210, 100, 80, 20}));
  EXPECT_EQ(rect(panel.range), (std::array<int, 4>{290, 100, 100, 20}));
  EXPECT_EQ(rect(panel.measure), (std::array<int, 4>{390, 100, 80, 20}));
  EXPECT_EQ(rect(panel.reading), (std::array<int, 4>{470, 100, 120, 20}));
  EXPECT_EQ(rect(panel.spare), (std::array<int, 4>{590, 100, 80, 20}));
  EXPECT_EQ(plat::CountGadgetItems(panel.range), 13);
  EXPECT_EQ(plat::GetGadgetText(panel.range), "10V");
  EXPECT_EQ(plat::GetGadgetText(panel.reading), "");
}

}  // namespace
