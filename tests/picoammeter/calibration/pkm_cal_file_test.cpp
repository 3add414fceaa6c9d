// The picoammeter calibration files: loading both forms, and turning a downloaded image
// into a file that loads back to the image's record.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "picoammeter/calibration/pkm_cal_file.h"
#include "picoammeter/calibration/pkm_cal_image.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/pkm_fixture.h"
#include "picoammeter/pkm_state.h"
#include "sim/pkm_sim.h"
#include "support/program_folder.h"

namespace {

using pkmtest::PkmTest;
using testsupport::WriteAll;

// Identity sits in a "File" object and the blocks carry the reference volts and ohms. The ADC code
// 1234.9 has a fraction on purpose, to show that loading cuts it to 1234.
constexpr const char* kWindowForm = R"({
  "File": {"ProtocolID": "P1", "DeviceID": "PKM620", "SerialID": "S-9", "CalCertID": "AB12CD34"},
  "Ch1": {
    "Source": {"+DAC": 61000, "-DAC": 4000, "+V": 39.989, "-V": -39.991},
    "Range3": {"+V": 1.0, "+R": 1e5, "+I": 1e-5, "+ADC": 4100000,
               "-V": -1.0, "-R": 1e5, "-I": -1e-5, "-ADC": -4050000}
  },
  "Ch2": {"Range8": {"+ADC": 1234.9, "-ADC": -7, "+I": 1e-10, "-I": -1e-10}}
})";

// The same calibration with the identity at the root, whole ADC codes, no volts or ohms in the
// ranges and zero source volts.
constexpr const char* kInstrumentForm = R"({
  "Ch1": {
    "Source": {"+DAC": 61000, "-DAC": 4000, "+V": 0, "-V": 0},
    "Range3": {"+ADC": 4100000, "-ADC": -4050000, "+I": 1e-5, "-I": -1e-5}
  },
  "Ch2": {"Range8": {"+ADC": 1234, "-ADC": -7, "+I": 1e-10, "-I": -1e-10}},
  "DeviceID": "PKM620", "SerialID": "S-9", "ProtocolID": "P1", "CalCertID": "AB12CD34"
})";

TEST_F(PkmTest, BothFormsLoadIntoTheSameRecord) {
  for (const char* text : {kWindowForm, kInstrumentForm}) {
    SCOPED_TRACE(text);
    // Back to start values for each form, so that the second one cannot pass on what the first one
    // left behind.
    ASSERT_TRUE(ALL_InitialiseGlobals());
    WriteAll("settings/PKM620_cal.JSON", text);
    EXPECT_EQ(PKM_LoadCalibrationFile("settings/PKM620_cal.JSON"), 0);
    const PkmCalibrationRecord r = PKM_CopyCalibration();
    EXPECT_EQ(r.Ch[0].Source.PlusDac, 61000);
    EXPECT_EQ(r.Ch[0].Source.MinusDac, 4000);
    EXPECT_EQ(PKM_CalCh1SourcePlusDac, 61000);  // the mirror PKM_SendSettings reads
    EXPECT_EQ(PKM_Ch1CalMinusDac, 4000);
    // A block missing from the file leaves its part of the record at the start value, and here
    // that is 20000 and not 0.
    EXPECT_EQ(PKM_CalCh2SourcePlusDac, 20000);  // channel 2's source block was absent
    const PkmRangeCal& r3 = r.Ch[0].Range[2];
    EXPECT_EQ(r3.PlusAdc, 4100000);
    EXPECT_EQ(r3.MinusAdc, -4050000);
    EXPECT_DOUBLE_EQ(r3.PlusI, 1e-5);
    EXPECT_DOUBLE_EQ(r3.MinusI, -1e-5);
    EXPECT_EQ(r.Ch[1].Range[7].PlusAdc, 1234);  // 1234.9 truncated
    EXPECT_EQ(r.Ch[0].Range[0].PlusAdc, 0);     // absent block: start value
    EXPECT_EQ(DeviceId.SerialID, "S-9");
    EXPECT_EQ(DeviceId.DeviceID, "PKM620");
    EXPECT_EQ(DeviceId.ProtocolID, "P1");
    EXPECT_EQ(DeviceId.CalCertID, "AB12CD34");
    // Loading updates the link's identity together with DeviceId, so both are checked.
    EXPECT_EQ(PKM_LinkIdentity.SerialID, "S-9");
  }
  // Only the window form carries the reference measurements.
  EXPECT_DOUBLE_EQ(PKM_CopyCalibration().Ch[0].Range[2].PlusR, 0.0);
  WriteAll("w.JSON", kWindowForm);
  // Loaded over the instrument form without a reset: the resistance that was 0 a moment ago now
  // has to come from this file.
  PKM_LoadCalibrationFile("w.JSON");
  EXPECT_DOUBLE_EQ(PKM_CopyCalibration().Ch[0].Range[2].PlusR, 1e5);
  EXPECT_DOUBLE_EQ(PKM_CopyCalibration().Ch[0].Range[2].MinusV, -1.0);
  EXPECT_DOUBLE_EQ(PKM_CopyCalibration().Ch[0].Source.MinusV, -39.991);
}

TEST_F(PkmTest, CalibrationMembersReadByTheirKind) {
  struct Case {
    const char* name;
    const char* text;
    // Receives the record after the load. The identity is not part of it, which is why the first
    // case looks at the global DeviceId instead.
    std::function<void(const PkmCalibrationRecord&)> check;
    const char* serial;
  };
  // A missing block keeps its old values, but a present one is read whole, and a member that is
  // absent or of the wrong kind becomes 0. The identity follows the same line: the root's SerialID
  // 42 is no text, so it reads as empty and still displaces "from-file". In the cut-off JSON case
  // the 77 must survive, not turn into the 1 that was readable before the break.
  const Case cases[] = {
      {"root identity wins over File; a number is no text",
       R"({"File": {"SerialID": "from-file", "DeviceID": "D"}, "SerialID": 42})",
       [](const PkmCalibrationRecord&) { EXPECT_EQ(DeviceId.DeviceID, "D"); }, ""},
      {"a present block without a member reads it as 0",
       R"({"Ch1": {"Range5": {"+ADC": 10, "-ADC": "x", "-I": null}}})",
       [](const PkmCalibrationRecord& r) {
         EXPECT_EQ(r.Ch[0].Range[4].PlusAdc, 10);
         EXPECT_EQ(r.Ch[0].Range[4].MinusAdc, 0);
         EXPECT_DOUBLE_EQ(r.Ch[0].Range[4].PlusI, 0.0);
         EXPECT_DOUBLE_EQ(r.Ch[0].Range[4].MinusI, 0.0);
         EXPECT_EQ(r.Ch[0].Range[3].PlusAdc, 77);  // absent block kept
       },
       "keep"},
      {"codes beyond 32 bits are held to them",
       R"({"Ch2": {"Range1": {"+ADC": 5e9, "-ADC": -1e12}, "Source": {"+DAC": true}}})",
       [](const PkmCalibrationRecord& r) {
         // 5e9 does not fit a 32-bit code, so it is held at 2147483647, and -1e12 at the lower
         // limit, instead of wrapping round.
         EXPECT_EQ(r.Ch[1].Range[0].PlusAdc, std::numeric_limits<int32_t>::max());
         EXPECT_EQ(r.Ch[1].Range[0].MinusAdc, std::numeric_limits<int32_t>::min());
         // A boolean is no number, so true gives 0 and not 1.
         EXPECT_EQ(r.Ch[1].Source.PlusDac, 0);
       },
       "keep"},
      {"not JSON changes nothing", R"({"Ch1": {"Range4": {"+ADC": 1)",
       [](const PkmCalibrationRecord& r) { EXPECT_EQ(r.Ch[0].Range[3].PlusAdc, 77); }, "keep"},
      {"a root that is no object changes nothing", "[1, 2]",
       [](const PkmCalibrationRecord& r) { EXPECT_EQ(r.Ch[0].Range[3].PlusAdc, 77); }, "keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ALL_InitialiseGlobals());
    PkmCalibrationRecord start;
    // A mark in "Range4" (index 3) that shows whether a load touched a block it had no values for.
    start.Ch[0].Range[3].PlusAdc = 77;
    PKM_StoreCalibration(start);
    // Set after the reset, which would otherwise wipe it. It has to survive the files that bring
    // no identity.
    DeviceId.SerialID = "keep";
    WriteAll("c.JSON", c.text);
    PKM_LoadCalibrationFile("c.JSON");
    c.check(PKM_CopyCalibration());
    EXPECT_EQ(DeviceId.SerialID, c.serial);
  }
  // A missing file changes nothing either.
  DeviceId.SerialID = "still";
  PKM_LoadCalibrationFile("missing.JSON");
  EXPECT_EQ(DeviceId.SerialID, "still");
}

// A record with values that test every word of the layout.
sim::PkmSimChannel ImageChannel(int channel) {
  // Starts from the simulator's defaults and replaces four values that a wrong word order, sign or
  // number of digits would spoil.
  sim::PkmSimChannel c = sim::DefaultPkmSimChannel(channel);
  c.range[0].plusAdc = -1;  // words 65535, 65535
  // The lowest 32-bit value splits into low word 0 and high word 32768, so the sign rests on the
  // high word alone.
  c.range[7].minusAdc = std::numeric_limits<int32_t>::min();
  // Seventeen significant digits, so a file written with fewer would not load back to the same
  // double.
  c.range[3].minusI = -1.2345678901234567e-7;
  c.range[5].plusI = 6.02214076e23;
  return c;
}

void PutImage(const std::vector<uint16_t>& image) {
  // Clears what an earlier image left, the odd slots included, since the loop below writes the
  // even ones alone.
  std::fill(std::begin(PKM_CalDownloadA), std::end(PKM_CalDownloadA), 0);
  // Word w goes to slot 2 * w, so image[4] lands at offset 8 and the last word at 498. The image
  // must hold at least 250 words.
  for (size_t w = 0; w < 250; ++w) PKM_CalDownloadA[2 * w] = image[w];  // as the download keeps it
}

TEST_F(PkmTest, ADownloadedImageSavesToAFileThatLoadsBackToItsRecord) {
  const sim::PkmSimChannel ch1 = ImageChannel(1), ch2 = ImageChannel(2);
  const std::vector<uint16_t> image = sim::BuildPkmImage(ch1, ch2, "DevID:PKM620,SerID:SN 77,ProtID:P2,CalID:CAFE0001");
  ASSERT_EQ(image[4], 65535);  // channel 1 "Range1" "+ADC" = -1, low word at offset 8
  ASSERT_EQ(image[5], 65535);
  PutImage(image);
  // Gives the link a certificate other than the image's "CAFE0001", so that the save has a change
  // of identity to report.
  PKM_LinkIdentity.CalCertID = "old";
  EXPECT_EQ(PKM_SaveDownloadedCalibration("settings/PKM620_cal.JSON"), 0);
  EXPECT_EQ(PKM_LinkIdentity.SerialID, "SN 77");
  EXPECT_EQ(PKM_LinkIdentityChanged, 1);

  // The record is compared after a trip through the file and not straight from the image, so
  // writer and reader are tested as a pair.
  PKM_LoadCalibrationFile("settings/PKM620_cal.JSON");
  const PkmCalibrationRecord r = PKM_CopyCalibration();
  const sim::PkmSimChannel* source[2] = {&ch1, &ch2};
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(r.Ch[c].Source.PlusDac, source[c]->plusDac);
    EXPECT_EQ(r.Ch[c].Source.MinusDac, source[c]->minusDac);
    // The volts of the source come back as 0; the image's DAC codes are what is restored for it.
    EXPECT_EQ(r.Ch[c].Source.PlusV, 0.0);
    for (size_t n = 0; n < 8; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(r.Ch[c].Range[n].PlusAdc, source[c]->range[n].plusAdc);
      EXPECT_EQ(r.Ch[c].Range[n].MinusAdc, source[c]->range[n].minusAdc);
      // Compared for exact equality and not with a tolerance, so the file's text must carry enough
      // digits to rebuild the same double.
      EXPECT_EQ(r.Ch[c].Range[n].PlusI, source[c]->range[n].plusI);  // exact: nothing is lost
      EXPECT_EQ(r.Ch[c].Range[n].MinusI, source[c]->range[n].minusI);
    }
  }
  EXPECT_EQ(DeviceId.DeviceID, "PKM620");
  EXPECT_EQ(DeviceId.SerialID, "SN 77");
  EXPECT_EQ(DeviceId.ProtocolID, "P2");
  EXPECT_EQ(DeviceId.CalCertID, "CAFE0001");
}

TEST_F(PkmTest, AnImageCurrentThatIsNoNumberLoadsAsZero) {
  sim::PkmSimChannel ch1 = sim::DefaultPkmSimChannel(1);
  // JSON has no way to write a NaN. The save puts null in its place, and the load reads null as 0.
  ch1.range[2].plusI = std::numeric_limits<double>::quiet_NaN();
  PutImage(sim::BuildPkmImage(ch1, sim::DefaultPkmSimChannel(2), ""));
  PKM_SaveDownloadedCalibration("n.JSON");
  EXPECT_NE(testsupport::ReadAll("n.JSON").find("\"+I\": null"), std::string::npos);
  PKM_LoadCalibrationFile("n.JSON");
  EXPECT_EQ(PKM_CopyCalibration().Ch[0].Range[2].PlusI, 0.0);
  // The neighbouring current shows that the null costs that one member and not the whole block.
  EXPECT_EQ(PKM_CopyCalibration().Ch[0].Range[2].MinusI, ch1.range[2].minusI);
}

TEST(PkmIdentityText, FieldsOfTheImagesText) {
  struct Case {
    const char* name;
    // Given as raw words and not as a string, because two of the cases need a zero byte in a
    // chosen half of a word.
    std::vector<uint16_t> words;  // from offset 400 on
    const char* text;
    const char* serial;           // SerialID after applying, starting from "old"
    const char* cert;             // CalCertID after applying, starting from "old"
  };
  // Packs two characters to a word, the first in the low byte: "Se" becomes 0x6553. An odd length
  // is rounded up, and the unused high byte stays 0.
  auto pack = [](const std::string& s) {
    std::vector<uint16_t> w((s.size() + 1) / 2, 0);
    // The step through uint8_t matters for bytes such as 0xE9: where char is signed, it would
    // widen to a negative number and set the bits of the other character too.
    for (size_t i = 0; i < s.size(); ++i) w[i / 2] |= static_cast<uint16_t>(static_cast<uint8_t>(s[i]) << (8 * (i % 2)));
    return w;
  };
  // The text is returned as it stands, blanks included; trimming happens when it is applied. In
  // 0x4100 the low byte comes first and is zero, so the text is empty despite the character above
  // it. 0x0053 yields "S" and stops, and the word after it is not read.
  const Case cases[] = {
      {"blanks around a value", pack("SerID: SN 1 ,CalID:X"), "SerID: SN 1 ,CalID:X", "SN 1", "X"},
      {"keys are exact", pack("serid:x,CalID:Y"), "serid:x,CalID:Y", "old", "Y"},
      {"a further colon cuts the value", pack("CalID:a:b"), "CalID:a:b", "old", "a"},
      {"a field without a colon", pack("SerID,CalID:Z"), "SerID,CalID:Z", "old", "Z"},
      {"a zero first byte", {0x4100, 0x4242}, "", "old", "old"},
      {"a zero high byte ends the text", {0x0053, 0x4242}, "S", "old", "old"},
      {"Latin-1 bytes become UTF-8", pack("SerID:\xE9t\xE9"), "SerID:\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All slots start at zero, so the text ends after the given words even where these hold no
    // zero byte themselves.
    std::vector<int64_t> slots(kPkmImageSlots, 0);
    // As in the download buffer, the words take every second slot, counted from the start of the
    // text.
    for (size_t k = 0; k < c.words.size(); ++k) slots[kPkmImageTextOffset + 2 * k] = c.words[k];
    const std::string text = PKM_ImageIdentityText(slots.data());
    EXPECT_EQ(text, c.text);
    DeviceIdentity id;
    // Both fields start as "old", so that a key that is missing, misspelt or without a colon shows
    // up as a value left unchanged.
    id.SerialID = "old";
    id.CalCertID = "old";
    PKM_ApplyIdentityText(text, &id);
    EXPECT_EQ(id.SerialID, c.serial);
    EXPECT_EQ(id.CalCertID, c.cert);
  }
}

}  // namespace
