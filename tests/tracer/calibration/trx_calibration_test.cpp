// The curve tracer's calibration: the file and its numbers, the coefficients of known
// points, the download of the instrument's image (copies, retries, the save), and the
// step sequencer's arming.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"
#include "core/core_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "ribbon/ribbon_state.h"
#include "sim/trx_sim.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"
#include "tracer/calibration/trx_cal_download.h"
#include "tracer/calibration/trx_cal_file.h"
#include "tracer/calibration/trx_cal_sequence.h"
#include "tracer/trx_state.h"

namespace {

constexpr const char* kCalFile = "settings/TRX803_cal.txt";

// A calibration text as the calibration window writes it: the lines with CR LF (or
// the given end), then zero bytes up to 1024.
std::string CalText(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  text.resize(1024, '\0');
  return text;
}

// 71 lines: line k holds the number `first + k`, unless given in `set`.
std::vector<std::string> Lines(std::vector<std::pair<int, std::string>> set, double first = 0.0) {
  std::vector<std::string> lines;
  for (int k = 0; k < 71; ++k) lines.push_back(std::to_string(static_cast<int>(first) + k));
  for (const auto& [k, text] : set) lines[static_cast<size_t>(k)] = text;
  return lines;
}

class TracerCalibrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::BeginScriptedUi();
    Reset();
  }

  static void Reset() {
    ASSERT_TRUE(ALL_InitialiseGlobals());
    CalibrationFileName = kCalFile;
  }
  void TearDown() override { testsupport::EndScriptedUi(); }

  static void Load(const std::string& text) {
    testsupport::WriteAll(kCalFile, text);
    TRX_LoadCalibrationFile(kCalFile);
    TRX_ComputeCalibrationCoefficients();
  }

  // Sends `copies` copies of a 1024-byte image word by word, starting at word `from`
  // of the first copy; in a corrupted copy c the byte at c % 1024 is changed.
  static void Stream(const std::string& image, int copies, bool corrupt = false, int from = 0) {
    for (int c = 0; c < copies; ++c) {
      std::string copy = image;
      if (corrupt) copy[static_cast<size_t>(c % 1024)] ^= 0x01;
      for (int w = c == 0 ? from : 0; w < 512; ++w) {
        const int lo = static_cast<uint8_t>(copy[static_cast<size_t>(2 * w)]);
        const int hi = static_cast<uint8_t>(copy[static_cast<size_t>(2 * w + 1)]);
        TRX_ReceiveCalibrationWord(w == 0 ? 1 : 0, (hi << 8) | lo);
        texts_.push_back(TRX_CalStatusText(TRX_CalStatusCode));
      }
    }
  }

  static std::vector<std::string> TextsSeen() {
    std::vector<std::string> out;
    for (const std::string& t : texts_) {
      if (out.empty() || out.back() != t) out.push_back(t);
    }
    return out;
  }

  testsupport::ProgramFolder folder_;
  static inline std::vector<std::string> texts_;
};

TEST_F(TracerCalibrationTest, FileLinesAndTheirNumbers) {
  // Three zero bytes are three empty lines; a line after them is read too.
  std::string file;
  for (const std::string& line : Lines({{3, "12.5abc"}, {4, "  -3e-2"}, {5, "1,25"}, {6, "abc"}, {7, ""},
                                        {8, "-"}})) {
    file += line + "\r\n";
  }
  file += std::string(3, '\0') + "tail";
  testsupport::WriteAll(kCalFile, file);
  TRX_LoadCalibrationFile(kCalFile);
  EXPECT_EQ(TRX_CalLineValues[2], 2.0);
  EXPECT_EQ(TRX_CalLineValues[3], 12.5);
  EXPECT_EQ(TRX_CalLineValues[4], -0.03);
  EXPECT_EQ(TRX_CalLineValues[5], 1.0);   // a decimal comma ends the number
  EXPECT_EQ(TRX_CalLineValues[6], 0.0);
  EXPECT_EQ(TRX_CalLineValues[7], 0.0);
  EXPECT_EQ(TRX_CalLineValues[8], 0.0);
  EXPECT_EQ(TRX_CalLineValues[70], 70.0);
  EXPECT_EQ(TRX_CalFileLines[70], "70");
  EXPECT_EQ(TRX_CalFileLines[73], "");
  EXPECT_EQ(TRX_CalFileLines[74], "tail");
  EXPECT_TRUE(plat::ShownDialogs().empty());

  // Every line end reads the same; lines beyond the table end in its last entry.
  for (const char* end : {"\n", "\r", "\r\n"}) {
    std::string many;
    for (int k = 0; k < 1300; ++k) many += std::to_string(k) + end;
    Load(many);
    EXPECT_EQ(TRX_CalLineValues[70], 70.0) << "line end " << static_cast<int>(end[0]);
    EXPECT_EQ(TRX_CalFileLines[1234], "1299");
  }
}

TEST_F(TracerCalibrationTest, CoefficientsOfKnownPoints) {
  // Vc ADC at +-10 V read as +-10000 codes; range 0 resistor 20000 ohms beside a
  // parasitic 20000 ohms (load 10000 ohms), its points read 50000 / -50000 codes at
  // 10000 / -10000 Vc codes (+-1 mA).
  Load(CalText(Lines({{0, "5"}, {1, "100"}, {4, "5"}, {5, "40"},                         // equal inputs
                      {14, "20"}, {15, "1000"}, {18, "-20"}, {19, "-1000"},              // 20 mA points
                      {46, "10"}, {47, "10000"}, {48, "-10"}, {49, "-10000"},
                      {50, "20000"}, {51, "20000"}, {52, "50000"}, {53, "10000"}, {54, "-50000"},
                      {55, "-10000"}})));
  EXPECT_DOUBLE_EQ(TRX_CalActiveVoltGain, 60.0);
  EXPECT_DOUBLE_EQ(TRX_CalActiveVoltOffset, 40.0);
  EXPECT_DOUBLE_EQ(TRX_CalActiveCurrent3Gain, 50000.0);
  EXPECT_NEAR(TRX_CalActiveCurrent3Offset, 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(TRX_CalCoefficient1, 0.001);
  EXPECT_NEAR(TRX_CalOffset1, 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(TRX_CalVcLimitGain, 1000.0);
  EXPECT_NEAR(TRX_CalVcLimitOffset, 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(TRX_CalIcRange0Gain, 2e-8);
  EXPECT_NEAR(TRX_CalIcRange0Offset, 0.0, 1e-18);
  EXPECT_DOUBLE_EQ(TRX_IcCodeRange0Gain, 5e7);
  EXPECT_NEAR(TRX_IcCodeRange0Offset, 0.0, 1e-9);

  // Parasitic and range resistors all 0: each becomes 1 ohm, a load of 0.5 ohm.
  Load(CalText(Lines({{46, "10"}, {47, "10000"}, {48, "-10"}, {49, "-10000"}, {50, "0"}, {51, "0"},
                      {52, "1000"}, {53, "1000"}, {54, "-1000"}, {55, "-1000"}})));
  EXPECT_DOUBLE_EQ(TRX_CollectorParasiticResistance, 1.0);
  EXPECT_DOUBLE_EQ(TRX_CalIcRange0Gain, 4.0 / 2000.0);  // +-1 V over 0.5 ohm: +-2 A
}

// Equal currents at two different codes (also a missing file): the inverse fit passes
// its input through instead of dividing by zero.
TEST_F(TracerCalibrationTest, EqualCurrentsGiveAPassThroughCodePair) {
  Load(CalText(Lines({{46, "10"}, {47, "10000"}, {48, "-10"}, {49, "-10000"}, {50, "1e15"}, {56, "1000"},
                      {57, "100"}, {58, "500"}, {59, "200"}, {60, "500"}})));
  EXPECT_EQ(TRX_IcCodeRange1Gain, 1.0);
  EXPECT_EQ(TRX_CalOffset2, 0.0);
  EXPECT_EQ(TRX_CalIcRange1Gain, 0.0);  // every code reads the one current: 0.5 V / 1000 ohms
  EXPECT_NEAR(TRX_CalIcRange1Offset, 0.0005, 1e-15);

  plat::DeleteFile(kCalFile);
  TRX_LoadCalibrationFile(kCalFile);
  TRX_ComputeCalibrationCoefficients();
  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  EXPECT_EQ(plat::ShownDialogs()[0].title, "Cannot find calibration file");
  EXPECT_EQ(plat::ShownDialogs()[0].text.rfind(std::string(kCalFile) + " file not found, please allow", 0), 0u);
  EXPECT_EQ(TRX_CalFileLines[0], "");
  for (double gain : {TRX_CalCoefficient1, TRX_CalBaseAdcGain, TRX_CalActiveVoltGain, TRX_CalVcLimitGain,
                      TRX_IcCodeRange0Gain, TRX_CalCoefficient2}) {
    EXPECT_EQ(gain, 1.0);
  }
  EXPECT_EQ(TRX_CalIcRange3Gain, 0.0);
  EXPECT_EQ(TRX_CalIcRange3Offset, 0.0);
  EXPECT_EQ(TRX_CollectorRange2Resistor, 1.0);
}

TEST_F(TracerCalibrationTest, DownloadOfEqualCopiesIsStoredAndLoaded) {
  const std::string image = sim::TrxSimCalibrationImage();
  texts_.clear();
  Stream(image, 4, false, 100);  // joins in the middle of a copy
  const std::vector<std::string> want = {"Cal:Sync", "Cal:DL1", "Cal:DL2", "Cal:Chk",
                                         "Cal:Proc", "Cal:OK",  "Cal:Done"};
  EXPECT_EQ(TextsSeen(), want);
  EXPECT_EQ(TRX_CalReceiveState, 5);

  TRX_SaveDownloadedCalibration();  // no file yet: written, nothing to back up
  EXPECT_EQ(TRX_CalReceiveState, 6);
  EXPECT_EQ(CalDownloadStatus, "Cal:Save");
  EXPECT_EQ(testsupport::ReadAll(kCalFile), image);
  EXPECT_TRUE(plat::ListFolder("calibration_backups", "*").empty());
  EXPECT_DOUBLE_EQ(TRX_CalCoefficient1, 0.001);  // loaded and computed

  Stream(image, 1);
  TRX_SaveDownloadedCalibration();
  EXPECT_EQ(CalDownloadStatus, "Cal:Done");
}

TEST_F(TracerCalibrationTest, DownloadComparesNumbersNotLineEnds) {
  const std::string image = sim::TrxSimCalibrationImage();
  struct Case {
    const char* what;
    std::string onDisk;
    bool replaced;
  };
  std::string lf = image;
  for (size_t at = lf.find("\r\n"); at != std::string::npos; at = lf.find("\r\n", at)) lf.erase(at, 1);
  std::string respelt = "10.0" + image.substr(2);  // line 0, "10", written otherwise
  std::string changed = image;
  changed.replace(changed.find("10000\r\n"), 7, "10001\r\n");
  const Case cases[] = {
      {"the same numbers with LF line ends", lf, false},
      {"the same numbers spelt otherwise", respelt, false},
      {"a changed number", changed, true},
  };
  int backups = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Load(c.onDisk);
    Stream(image, 3);
    TRX_SaveDownloadedCalibration();
    EXPECT_EQ(TRX_CalReceiveState, 6);
    EXPECT_EQ(testsupport::ReadAll(kCalFile), c.replaced ? image : c.onDisk);
    if (c.replaced) ++backups;
    EXPECT_EQ(plat::ListFolder("calibration_backups", "TRX803_*.txt").size(), static_cast<size_t>(backups));
  }
}

TEST_F(TracerCalibrationTest, DifferingCopiesAreRetriedTenTimesThenGivenUp) {
  const std::string image = sim::TrxSimCalibrationImage();
  Load(CalText(Lines({})));
  const std::string before = testsupport::ReadAll(kCalFile);

  // 200 differing bytes count as one failed comparison.
  std::string other = image;
  for (int k = 0; k < 200; ++k) other[static_cast<size_t>(k)] ^= 0x20;
  texts_.clear();
  Stream(image, 1);
  Stream(other, 2);
  EXPECT_EQ(TRX_CalRetryCount, 1);
  EXPECT_EQ(TRX_CalReceiveState, 0);
  EXPECT_EQ(TextsSeen(), (std::vector<std::string>{"Cal:DL1", "Cal:DL2", "Cal:Chk", "Cal:Retry", "Cal:Sync"}));

  texts_.clear();
  Stream(image, 40, true);
  EXPECT_EQ(TRX_CalReceiveState, 6);
  EXPECT_EQ(TRX_CalRetryCount, 0);
  EXPECT_EQ(TextsSeen().back(), "Cal:Fail");  // and it stays shown
  TRX_SaveDownloadedCalibration();
  EXPECT_EQ(CalDownloadStatus, "Cal:Fail");
  EXPECT_EQ(testsupport::ReadAll(kCalFile), before);
}

TEST_F(TracerCalibrationTest, DownloadThatIsNotNumbersIsNotStored) {
  Load(CalText(Lines({})));
  const std::string before = testsupport::ReadAll(kCalFile);
  std::string junk = CalText(Lines({{40, "x"}}));
  Stream(junk, 3);
  ASSERT_EQ(TRX_CalReceiveState, 5);
  TRX_SaveDownloadedCalibration();
  EXPECT_EQ(TRX_CalReceiveState, 6);
  EXPECT_EQ(CalDownloadStatus, "Cal:Fail");
  EXPECT_EQ(testsupport::ReadAll(kCalFile), before);
}

TEST_F(TracerCalibrationTest, WordBytesLowFirst) {
  TRX_ReceiveCalibrationWord(1, 0x4142);
  EXPECT_EQ(TRX_CalDownload1[0], 0x42);
  EXPECT_EQ(TRX_CalDownload1[1], 0x41);
  EXPECT_EQ(TRX_CalWriteIndex, 2);
}

TEST_F(TracerCalibrationTest, SequencerArmsAndReleases) {
  plat::SetElapsedMsSourceForTest([] { return int64_t{5000}; });
  TRX_CalStepBusy = 1;
  TRX_CalStepStartTime = 1234;
  TRX_StartCalSequence(20);
  EXPECT_EQ((std::vector<int64_t>{TRX_CalStep, TRX_CalLastStep, TRX_CalStepBusy, TRX_CalStepStartTime,
                                  TRX_CalSequenceTime}),
            (std::vector<int64_t>{1, 20, 0, 0, 5000}));
  TRX_CalStepBusy = 1;
  TRX_CalStepStartTime = 4000;
  TRX_ClearCalSequenceWait();
  EXPECT_EQ(TRX_CalStepBusy, 0);
  EXPECT_EQ(TRX_CalStepStartTime, 0);
  EXPECT_EQ(TRX_CalStep, 1);
  plat::SetElapsedMsSourceForTest(nullptr);
}

}  // namespace
