// "SGX_cal.txt" as the wizard writes it, read back by the loader, and its copy into the
// instrument's EEPROM on the fake device.
#include "signature/calibration/sgx_cal_file.h"

#include <filesystem>
#include <string>
#include <vector>

#include "links/eeprom.h"
#include "platform/files.h"
#include "signature/calibration/sgx_calibration.h"
#include "signature/sgx_fixture.h"
#include "signature/sgx_link.h"

namespace {

using sgxtest::SgxTest;
using Texts = std::vector<std::string>;

// Single-digit month, day and hour show the zero padding in both places the time appears:
// 03/Mar/2025@09:05:07 in the text and 20250303_090507 in the backup's name.
const plat::DateTime kStoreTime{2025, 3, 3, 9, 5, 7, 0};

SgxCalTexts AllNone() {
  SgxCalTexts t;
  t.fill(kSgxNoValue);
  return t;
}

// In the order of the SgxCalTexts indexes: DAC at +10, +1, 0, -1 and -10 V, then ADC0 and ADC1 at
// +10, 0 and -10 V, then the bias pair. All thirteen values differ, so a swapped field shows.
SgxCalTexts Captured() {
  return {"28805", "29550", "1101", "-27575", "-27155", "30000", "20000", "10000",
          "31000", "21000", "11000", "29198", "3367"};
}

Texts Lines(const std::string& text) {
  Texts lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // start reaches the end only when the last line is terminated too: "a=1\r\nb=2" would leave it
  // at 5 of 8 and lose the second line.
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return lines;
}

TEST_F(SgxTest, FileHoldsTheModelsLinesInOrder) {
  const Texts common = {"Calibration date=03/Mar/2025@09:05:07",
                        "DAC@10V=28805", "DAC@1V=29550", "DAC@0V=1101", "DAC@-1V=-27575", "DAC@-10V=-27155",
                        "ADC0@10V=30000", "ADC0@0V=20000", "ADC0@-10V=10000",
                        "ADC1@10V=31000", "ADC1@0V=21000", "ADC1@-10V=11000",
                        "50ohm=50", "100ohm=100", "200ohm=200", "500ohm=500",
                        "1Kohm=1000", "2Kohm=2000", "5Kohm=5000", "10Kohm=10000"};
  Texts withBias = common;
  withBias.push_back("DCBIAS@10V=29198");
  withBias.push_back("DCBIAS@-10V=3367");
  struct Case {
    const char* model;
    const Texts& lines;
  } cases[] = {{"SGX400", common},   {"SGX401A", common}, {"SGX500", withBias},
               {"SGX540", withBias}, {"SGX540B", withBias}, {"SGX580", withBias}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // Captured() holds bias codes whatever the model, so it is the model name alone that leaves
    // out the last two lines: 20 lines for SGX400 and SGX401A, 22 for the others.
    EXPECT_EQ(Lines(SGX_CalibrationFileText(c.model, Captured(), AllNone(), kStoreTime)), c.lines);
  }
}

// Each value line takes the captured field first, then the value kept from opening, then "--".
// DAC@10V was kept as 1 but is written as 28805; DCBIAS@10V was not captured and stays 29000.
TEST_F(SgxTest, FieldNeverCapturedKeepsWhatTheFileHeldAtOpening) {
  // At opening the file held a DC-bias calibration and nothing for the 0 V readings.
  const SgxCalTexts kept = SGX_ReadCalibrationValues(
      "DAC@10V=1\r\nDCBIAS@10V=29000\r\nDCBIAS@-10V=-3300 codes\r\nADC0@0V=--\r\n");
  EXPECT_EQ(kept[kCalDacPlus10], "1");
  // Only the leading number of "-3300 codes" is taken, its sign included.
  EXPECT_EQ(kept[kCalBiasMinus10], "-3300");
  EXPECT_EQ(kept[kCalAdc0Zero], "--");

  SgxCalTexts fields = AllNone();
  fields[kCalDacPlus10] = "28805";   // the only value captured
  const Texts lines = Lines(SGX_CalibrationFileText("SGX500", fields, kept, kStoreTime));
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[1], "DAC@10V=28805");
  EXPECT_EQ(lines[2], "DAC@1V=--");
  EXPECT_EQ(lines[7], "ADC0@0V=--");
  EXPECT_EQ(lines[20], "DCBIAS@10V=29000");
  EXPECT_EQ(lines[21], "DCBIAS@-10V=-3300");
}

TEST_F(SgxTest, KeysDoNotCollideAndTheLoaderReadsWhatWasWritten) {
  // "DAC@1V" is neither in a "DAC@-1V=" nor in a "DAC@10V=" line.
  const SgxCalTexts near = SGX_ReadCalibrationValues("DAC@-1V=-5\r\nDAC@10V=7\r\ndac@10v=8\r\n");
  EXPECT_EQ(near[kCalDacPlus1], "--");
  EXPECT_EQ(near[kCalDacMinus1], "-5");
  EXPECT_EQ(near[kCalDacPlus10], "8");   // the later line wins, any letter case

  // A model with DC bias, since only then do all thirteen values reach the text; both readers, the
  // one giving texts and the one giving numbers, must return them.
  const std::string text = SGX_CalibrationFileText("SGX580", Captured(), AllNone(), kStoreTime);
  EXPECT_EQ(SGX_ReadCalibrationValues(text), Captured());
  const SgxCalReadings r = SGX_ParseCalibrationText(text);
  EXPECT_EQ((std::vector<int64_t>{r.dacPlus10, r.dacPlus1, r.dacZero, r.dacMinus1, r.dacMinus10,
                                  r.adc0Plus10, r.adc0Zero, r.adc0Minus10, r.adc1Plus10, r.adc1Zero,
                                  r.adc1Minus10, r.biasPlus10, r.biasMinus10}),
            (std::vector<int64_t>{28805, 29550, 1101, -27575, -27155, 30000, 20000, 10000, 31000, 21000,
                                  11000, 29198, 3367}));
}

TEST_F(SgxTest, StoreWritesTheFileThenTheEepromAndReadsBackTheSame) {
  PlugInstrument();
  SGX_StartConnection();
  ASSERT_EQ(status_USB, 1);

  plat::SetLocalTimeSourceForTest([] { return kStoreTime; });
  EXPECT_EQ(SGX_StoreCalibration("SGX540", Captured(), AllNone()), 1);
  plat::SetLocalTimeSourceForTest(nullptr);
  const std::string written = testsupport::ReadAll("SGX_cal.txt");
  ASSERT_EQ(Lines(written).size(), 22u);
  // Two characters to a word, the first in the low byte: word 128 holds the "Ca" of "Calibration
  // date".
  EXPECT_EQ(fake_.Eeprom(128), 'C' + 256 * 'a');
  std::string fromEeprom;
  // Takes the 896 words from 128 to the end, low byte before high. Zero bytes are skipped, so
  // padding after the text does not count, and the result must equal the file byte for byte.
  for (unsigned w = 128; w < 1024; ++w) {
    const uint16_t word = fake_.Eeprom(w);
    if ((word & 0xFF) != 0) fromEeprom += static_cast<char>(word & 0xFF);
    if ((word >> 8) != 0) fromEeprom += static_cast<char>(word >> 8);
  }
  EXPECT_EQ(fromEeprom, written);
  EXPECT_EQ(SGX_WriteEepromToFile("again.txt"), 0);
  EXPECT_EQ(testsupport::ReadAll("again.txt"), written);
  EXPECT_EQ(Lines(written)[0], "Calibration date=03/Mar/2025@09:05:07");
  const Texts backups = plat::ListFolder("calibration_backups", "*");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_NE(backups[0].find("SGX540_"), std::string::npos);
  EXPECT_NE(backups[0].find("_20250303_090507.txt"), std::string::npos);
  EXPECT_TRUE(Boxes().empty());
}

// Runs three failures one after another on the same fixture; Boxes() keeps the earlier boxes,
// hence the counts 1, 2 and 3. The file is written before the EEPROM, so a failure to write it
// must end the store there.
TEST_F(SgxTest, StoreReportsEachFailureAndCopiesOnlyAWrittenFile) {
  PlugInstrument();
  SGX_StartConnection();
  ASSERT_EQ(status_USB, 1);
  const uint16_t before = fake_.Eeprom(128);

  // The file cannot be written (a folder stands in its place): the EEPROM is not touched.
  std::filesystem::remove("SGX_cal.txt");   // the connection wrote it from the EEPROM
  ASSERT_TRUE(std::filesystem::create_directory("SGX_cal.txt"));
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  EXPECT_EQ(SGX_StoreCalibration("SGX540", Captured(), AllNone()), 0);
  EXPECT_EQ(fake_.Eeprom(128), before);
  EXPECT_TRUE(fake_.Calls("FT_WriteEE").empty());
  ASSERT_EQ(Boxes().size(), 1u);
  // rfind with position 0 tests for a prefix, leaving the rest of the message free.
  EXPECT_EQ(Boxes()[0].rfind("Error - SGX Calibration | Cannot write SGX_cal.txt", 0), 0u) << Boxes()[0];
  // With the name free again the next store gets past the file and reaches the EEPROM writes.
  ASSERT_TRUE(std::filesystem::remove("SGX_cal.txt"));

  // A word the device refuses.
  fake_.Fail("FT_WriteEE", 4, 1, 10);
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  EXPECT_EQ(SGX_StoreCalibration("SGX540", Captured(), AllNone()), 0);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].rfind("Error - SGX EEPROM | ", 0), 0u) << Boxes()[1];

  // No link: the file is written, the instrument keeps its calibration, and it is said.
  SGX_StopConnection();
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  EXPECT_EQ(SGX_StoreCalibration("SGX400", Captured(), AllNone()), 0);
  // A return value of 0 does not mean that no file was written: here it is complete, at 20 lines
  // because SGX400 has no DC-bias lines.
  EXPECT_EQ(Lines(testsupport::ReadAll("SGX_cal.txt")).size(), 20u);
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[2].rfind("Error - SGX Calibration | No USB connection", 0), 0u) << Boxes()[2];
}

}  // namespace
