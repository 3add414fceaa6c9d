// The calibration window's file and the instrument's image: the number texts of the
// fields, the window form written from the fields, the image built from a record, and
// the store and erase steps on the simulated instrument.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "picoammeter/calibration/pkm_cal_file.h"
#include "picoammeter/calibration/pkm_cal_ids.h"
#include "picoammeter/calibration/pkm_cal_image.h"
#include "picoammeter/calibration/pkm_cal_save.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/calibration/pkm_cal_text.h"
#include "picoammeter/calibration/pkm_cal_upload.h"
#include "picoammeter/pkm_fixture.h"
#include "picoammeter/pkm_state.h"
#include "picoammeter/pkm_tick.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "ribbon/ribbon_state.h"
#include "support/program_folder.h"

namespace {

using pkmtest::PkmTest;

// Follows calibration numbers from the text of a window field to words in the instrument's memory.
// The first tests need neither window nor instrument: Fields plays the gadgets through a lookup
// function, and the file text made from it is parsed back into a record for comparison.
// SampleRecord supplies the record for the image tests and the paced upload. The PkmStoreTest
// cases work on the program's global state and the simulated instrument, so ConnectSim has to come
// before anything is sent, and the image must be built in PKM_CalUploadImage before the upload
// starts.
TEST(PkmCalTexts, NumbersWrittenIntoFields) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    const char* ten;
    const char* five;
  };
  // The ten-place text rounds and drops trailing zeros, the five-place text keeps them. 0.1 + 0.2
  // is slightly more than 0.3 as a double and must still read "0.3"; 39.98912345678912 rounds up
  // at the tenth decimal to 39.9891234568.
  const Case cases[] = {
      {2.0, "2", "2.00000"},
      {1.99987, "1.99987", "1.99987"},
      {0.1 + 0.2, "0.3", "0.30000"},
      {-0.2, "-0.2", "-0.20000"},
      {0.0, "0", "0.00000"},
      {-0.0, "0", "0.00000"},
      {-1e-12, "-0", "-0.00000"},   // a tiny negative keeps its sign, unlike a cell
      {1e-12, "0", "0.00000"},
      {39.98912345678912, "39.9891234568", "39.98912"},
      {inf, "+Infinity", "+Infinity"},
      {-inf, "-Infinity", "-Infinity"},
      {std::nan(""), "NaN", "NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(PKM_CalTenPlaceText(c.value), c.ten);
    EXPECT_EQ(PKM_CalFivePlaceText(c.value), c.five);
  }
  EXPECT_EQ(PKM_CalIntegerText(-5), "-5");
  EXPECT_EQ(PKM_CalIntegerText(6398), "6398");
}

// Sets two readings of one text side by side: the leading integer takes what it can from the front
// and falls back to 0, while the field number gives nothing unless the whole text is a number.
TEST(PkmCalTexts, NumbersReadFromFields) {
  struct Case {
    const char* text;
    int64_t leading;
    std::optional<double> integerField;
    std::optional<double> realField;
  };
  // "$" marks hexadecimal and "%" binary, accepted by the integer field but not by the real one.
  // "1e3" leads with 1 yet is 1000 as a field. The 23-digit text stops at 2 to the power 62 as an
  // integer, while the real field keeps 1e23.
  const Case cases[] = {
      {"5950", 5950, 5950, 5950},
      {" \t-812xyz", -812, std::nullopt, std::nullopt},
      {"$FF", 255, 255, std::nullopt},
      {"%101", 5, 5, std::nullopt},
      {"+7", 7, 7, 7},
      {"812.6", 812, 812, 812.6},
      {"", 0, std::nullopt, std::nullopt},
      {"--", 0, std::nullopt, std::nullopt},
      {"abc", 0, std::nullopt, std::nullopt},
      {"NaN", 0, std::nullopt, std::nullopt},
      {"1e3", 1, 1000, 1000},
      {" 4.7 ", 4, 4, 4.7},
      {"99999999999999999999999", int64_t{1} << 62, static_cast<double>(int64_t{1} << 62), 1e23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PKM_CalLeadingInteger(c.text), c.leading);
    EXPECT_EQ(PKM_CalFieldNumber(c.text, true), c.integerField);
    EXPECT_EQ(PKM_CalFieldNumber(c.text, false), c.realField);
  }
  // A unit after the number is ignored, and a text without a leading number gives 0 rather than an
  // error.
  EXPECT_DOUBLE_EQ(PKM_CalLeadingReal("-39.95 V"), -39.95);
  EXPECT_EQ(PKM_CalLeadingReal("V"), 0.0);
}

// Window fields by gadget number; a field not set reads "".
struct Fields {
  std::map<int64_t, std::string> text;
  // The returned function holds a pointer to this object, so the Fields must outlive it. A
  // temporary such as AllOnes(1).Reader() works as an argument because it lives until the full
  // call has ended.
  PkmCalFieldText Reader() const {
    return [this](int64_t g) {
      const auto it = text.find(g);
      return it == text.end() ? std::string() : it->second;
    };
  }
  // Every number field of the given channels holding "1".
  static Fields AllOnes(int channels) {
    Fields f;
    for (int c = 0; c < channels; ++c) {
      for (const PkmCalDacRow& row : kPkmCalDacRows[c]) f.text[row.code] = f.text[row.volts] = "1";
      for (int k = 1; k <= 8; ++k) {
        for (int s = 0; s < 2; ++s) {
          // Ranges count from 1, channels from 0, and the last argument is 0 for the plus row and
          // 1 for the minus row. Each channel so gets 8 x 2 rows of four fields, 64 in all,
          // besides its source rows.
          const PkmCalRangeRow r = PKM_CalRangeRow(k, c, s);
          for (int64_t g : {r.volts, r.ohms, r.amps, r.adc}) f.text[g] = "1";
        }
      }
    }
    return f;
  }
};

TEST(PkmCalWindowForm, FieldsBecomeTheFileInOhmsAndAmperes) {
  Fields f = Fields::AllOnes(1);
  f.text[kPkmCalSerialField] = "1A1A1A";
  f.text[kPkmCalCertField] = "ABCD2345";
  // Gadgets 3016 and 3024 are channel 1's +DAC code and negative source voltage, as the parsed
  // record shows below.
  f.text[3016] = "6020";
  f.text[3024] = "-39.98";
  f.text[PKM_CalRangeRow(3, 0, 0).ohms] = "4.7";     // megohms
  f.text[PKM_CalRangeRow(8, 0, 0).amps] = "1.5";     // picoamperes
  f.text[PKM_CalRangeRow(1, 0, 1).adc] = "-4000123";
  f.text[PKM_CalRangeRow(2, 0, 1).ohms] = "NaN";     // written as null, read back as 0
  const std::string json = PKM_WindowCalibrationJson(f.Reader(), false);
  EXPECT_EQ(json.find("\"Ch2\""), std::string::npos) << "one channel";

  PkmCalibrationRecord r;
  DeviceIdentity id;
  ASSERT_TRUE(PKM_ParseCalibrationText(json, &r, &id));
  EXPECT_EQ(id.SerialID, "1A1A1A");
  EXPECT_EQ(id.CalCertID, "ABCD2345");
  EXPECT_EQ(r.Ch[0].Source.PlusDac, 6020);
  EXPECT_DOUBLE_EQ(r.Ch[0].Source.MinusV, -39.98);
  EXPECT_DOUBLE_EQ(r.Ch[0].Range[2].PlusR, 4.7e6);
  EXPECT_DOUBLE_EQ(r.Ch[0].Range[7].PlusI, 1.5e-12);
  // Fields left at "1" show the unit of their range: 1 becomes 1e3 ohms and 1e-3 amperes on range
  // 1, and 1e-9 amperes on range 5.
  EXPECT_DOUBLE_EQ(r.Ch[0].Range[0].PlusR, 1e3);
  EXPECT_DOUBLE_EQ(r.Ch[0].Range[0].MinusI, 1e-3);
  EXPECT_DOUBLE_EQ(r.Ch[0].Range[4].PlusI, 1e-9);
  EXPECT_EQ(r.Ch[0].Range[0].MinusAdc, -4000123);
  EXPECT_EQ(r.Ch[0].Range[1].MinusR, 0.0);
  EXPECT_EQ(r.Ch[1].Source.PlusDac, 20000) << "channel 2 untouched";

  const std::string both = PKM_WindowCalibrationJson(Fields::AllOnes(2).Reader(), true);
  ASSERT_TRUE(PKM_ParseCalibrationText(both, &r, &id));
  // Range 6 is entered in gigohms, so "1" comes back as 1e9 ohms.
  EXPECT_DOUBLE_EQ(r.Ch[1].Range[5].MinusR, 1e9);
  EXPECT_EQ(r.Ch[1].Range[7].MinusAdc, 1);
}

TEST(PkmCalWindowForm, AFieldThatIsNoNumberIsNamed) {
  std::string refusal;
  EXPECT_TRUE(PKM_CheckCalibrationFields(Fields::AllOnes(1).Reader(), false, &refusal));
  // The same fields checked for two channels: channel 2's gadgets were not filled and read "",
  // which is no number.
  EXPECT_FALSE(PKM_CheckCalibrationFields(Fields::AllOnes(1).Reader(), true, &refusal));
  EXPECT_NE(refusal.find("channel 2 source \"+DAC\""), std::string::npos) << refusal;

  struct Case {
    int64_t gadget;
    const char* text;
    const char* named;
  };
  // "12 codes" has a leading 12 but is refused, since the check wants the whole text to be a
  // number; "Infinity" is refused as well.
  const Case cases[] = {
      {PKM_CalRangeRow(1, 0, 0).adc, "--", "channel 1 R#1 \"+ADC\""},
      {PKM_CalRangeRow(4, 0, 1).amps, "", "channel 1 R#4 \"-I\""},
      {PKM_CalRangeRow(8, 0, 1).volts, "Infinity", "channel 1 R#8 \"-V\""},
      {3021, "12 codes", "channel 1 source \"-DAC\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    Fields f = Fields::AllOnes(1);
    f.text[c.gadget] = c.text;
    // Emptied so that a name left by the previous case cannot satisfy the search below.
    refusal.clear();
    EXPECT_FALSE(PKM_CheckCalibrationFields(f.Reader(), false, &refusal));
    EXPECT_NE(refusal.find(c.named), std::string::npos) << refusal;
  }
}

TEST_F(PkmTest, ASaveThatCannotBeWrittenKeepsWhatStoodThereAndMakesNoBackup) {
  activeInstrument = "PKM600";
  // The working file's name is taken by a folder: the new file cannot replace it.
  testsupport::WriteAll("PKM600_cal.JSON/kept.txt", "old");
  EXPECT_EQ(PKM_SaveCalibrationFile("PKM600_cal.JSON"), 0);
  EXPECT_EQ(testsupport::ReadAll("PKM600_cal.JSON/kept.txt"), "old");
  // No backup folder after a failed write: a backup must not exist for a calibration that never
  // reached its file.
  EXPECT_FALSE(plat::IsFolder("calibration_backups"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("could not be written"), std::string::npos) << Boxes()[0];

  // Written: the window's texts (here none exist: zeros) and a backup.
  EXPECT_EQ(PKM_SaveCalibrationFile("PKM600_other_cal.JSON"), 1);
  EXPECT_TRUE(plat::FileExists("PKM600_other_cal.JSON"));
  EXPECT_TRUE(plat::IsFolder("calibration_backups"));
}

// A record with distinct values in every block.
PkmCalibrationRecord SampleRecord() {
  PkmCalibrationRecord r;
  for (int c = 0; c < 2; ++c) {
    r.Ch[c].Source = {6020 + c, 330 + c, 0.0, 0.0};
    for (int n = 0; n < 8; ++n) {
      // Each range and channel gets its own codes, so a swapped index shows: the third range of
      // channel 2 has +ADC 4000000 + 2000 + 1 = 4002001 and -ADC -4000000 + 1000 - 1 = -3999001.
      r.Ch[c].Range[n] = {4000000 + 1000 * n + c, -4000000 + 500 * n - c, 1e-3 / (n + 1), -1e-3 / (n + 2)};
    }
  }
  // -1 has all 32 bits set, so both of its words must be 65535 and the sign has to survive the way
  // back.
  r.Ch[0].Range[0].PlusAdc = -1;
  return r;
}

TEST(PkmCalImage, BuiltImageHoldsTheRecordAndComesBackUnchanged) {
  const PkmCalibrationRecord record = SampleRecord();
  DeviceIdentity id{"SN-1", "PKM600", "110", "ABCD2345", ""};
  // Filled with 7 so that a slot the build leaves unwritten cannot pass for a zero.
  std::vector<int64_t> slots(kPkmImageSlots, 7);
  std::string refusal;
  ASSERT_TRUE(PKM_BuildCalImage(record, id, slots.data(), &refusal));
  // Even slots carry one 16-bit word each, which makes the slot number the word's byte offset in
  // the instrument. Channel 2 begins at 200, and a 32-bit code takes two slots, low word first.
  EXPECT_EQ(slots[0], 6020);
  EXPECT_EQ(slots[2], 330);
  EXPECT_EQ(slots[4], 0);
  EXPECT_EQ(slots[8], 65535) << "Range1 +ADC -1, low word";
  EXPECT_EQ(slots[10], 65535) << "high word";
  EXPECT_EQ(slots[200], 6021);
  EXPECT_EQ(slots[1], 0) << "odd slots hold nothing";
  // The slots after the identity text must be zero because the upload's last pair, at 500, sends
  // two of them.
  for (int64_t s = 500; s <= 510; s += 2) EXPECT_EQ(slots[s], 0) << s;
  EXPECT_EQ(PKM_ImageIdentityText(slots.data()), "DevID:PKM600,SerID:SN-1,ProtID:110,CalID:ABCD2345");

  // Back through the instrument's file form: the same record and identity.
  DeviceIdentity back;
  const std::string file = PKM_DownloadedCalibrationJson(slots.data(), &back);
  PkmCalibrationRecord read;
  ASSERT_TRUE(PKM_ParseCalibrationText(file, &read, &back));
  EXPECT_EQ(back.CalCertID, "ABCD2345");
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(read.Ch[c].Source.PlusDac, record.Ch[c].Source.PlusDac);
    EXPECT_EQ(read.Ch[c].Source.MinusDac, record.Ch[c].Source.MinusDac);
    for (int n = 0; n < 8; ++n) {
      // The trace number joins channel and range: 13 is channel 2, Range4.
      SCOPED_TRACE(10 * c + n);
      EXPECT_EQ(read.Ch[c].Range[n].PlusAdc, record.Ch[c].Range[n].PlusAdc);
      EXPECT_EQ(read.Ch[c].Range[n].MinusAdc, record.Ch[c].Range[n].MinusAdc);
      // Compared exactly, not within a tolerance: a current such as 1e-3 / 3 must pass through the
      // image and the file text without losing a bit.
      EXPECT_EQ(read.Ch[c].Range[n].PlusI, record.Ch[c].Range[n].PlusI);
      EXPECT_EQ(read.Ch[c].Range[n].MinusI, record.Ch[c].Range[n].MinusI);
    }
  }
}

TEST(PkmCalImage, IdentityCutToAHundredCharactersAndCodesOutOfRangeRefused) {
  DeviceIdentity id{std::string(80, 'S'), "PKM600", "110", "ABCD2345", ""};
  // "DevID:PKM600,SerID:" takes 19 characters and the serial 80, so the comma after it is the
  // hundredth and the protocol and certificate are cut off.
  EXPECT_EQ(PKM_ImageIdentityBytes(id).size(), 100u);
  EXPECT_EQ(PKM_ImageIdentityBytes(DeviceIdentity{"", "", "", "", ""}), "DevID:,SerID:,ProtID:,CalID:");
  // "DevID:,SerID:" is 13 characters long, so index 13 is the serial's first. The two UTF-8 bytes
  // of the accented letter become the single byte E9.
  EXPECT_EQ(PKM_ImageIdentityBytes(DeviceIdentity{"\xC3\xA9", "", "", "", ""}).substr(13, 1), "\xE9")
      << "a character takes one byte";
  std::vector<int64_t> slots(kPkmImageSlots, 0);
  std::string refusal;
  ASSERT_TRUE(PKM_BuildCalImage(SampleRecord(), id, slots.data(), &refusal));
  EXPECT_EQ(PKM_ImageIdentityText(slots.data()).size(), 100u);
  EXPECT_EQ(slots[498], 'S' | (',' << 8)) << "characters 99 and 100: the serial's last, the comma after it";
  for (int64_t s = 500; s <= 510; s += 2) EXPECT_EQ(slots[s], 0) << s;

  for (const int64_t code : {int64_t{70000}, int64_t{-1}}) {
    SCOPED_TRACE(code);
    PkmCalibrationRecord r = SampleRecord();
    r.Ch[1].Source.MinusDac = code;
    // The slots hold a complete image at this point, and a refused build must leave it as it was.
    const std::vector<int64_t> before = slots;
    EXPECT_FALSE(PKM_BuildCalImage(r, id, slots.data(), &refusal));
    EXPECT_NE(refusal.find("channel 2 source \"-DAC\" code " + std::to_string(code)), std::string::npos)
        << refusal;
    EXPECT_EQ(slots, before);
  }
  // Both ends of the range 0 to 65535 are themselves valid codes.
  PkmCalibrationRecord edge = SampleRecord();
  edge.Ch[0].Source = {65535, 0, 0, 0};
  EXPECT_TRUE(PKM_BuildCalImage(edge, id, slots.data(), &refusal));
}

// The store steps and the erase against the simulated PKM600.
class PkmStoreTest : public PkmTest {
 protected:
  using Block = std::array<uint32_t, 32>;

  void SetUp() override {
    PkmTest::SetUp();
    activeInstrument = "PKM600";
    autoRunOnConnect = 0;
    // Auto-range off, since its own settings blocks would upset the block counts below.
    modeChanOne = 0;
    modeChanTwo = 0;
  }

  // The simulated instrument connected through the periodic procedure, its streaming
  // begun, the frames of the connect forgotten.
  void ConnectSim() {
    StartSim();
    peer_->SetTimeScale(100);
    ConnectRequestFlag = 1;
    // One pass of the periodic procedure acts on the request flag set just before it.
    PKM600_Tick();
    ASSERT_EQ(status_USB, 1);
    ASSERT_TRUE(WaitFor([&] { return peer_->PacketsSent() > 0; }));
    // Cleared only once packets arrive, so the tests count their own blocks and not those of the
    // connect.
    peer_->Peer().ClearFrames();
  }

  std::vector<Block> BlocksSent() const {
    return peer_->Peer().RegisterBlocks();
  }
};

TEST_F(PkmStoreTest, TheImageGoesOutPairByPairAtMostEvery125Ms) {
  ConnectSim();
  DeviceIdentity id{"SN-1", "PKM600", "110", "ABCD2345", ""};
  std::string refusal;
  ASSERT_TRUE(PKM_BuildCalImage(SampleRecord(), id, PKM_CalUploadImage, &refusal));
  PKM_StartCalUpload(1000);
  // The wait is strict: started at 1000, the first step is due at 1126, not at 1125.
  EXPECT_EQ(PKM_CalUploadStep(1125), 0) << "125 ms is not more than 125 ms";
  int64_t now = 1126;
  int steps = 0;
  // PKM_EndCalUpload clears the pending flag and so ends the loop; the limit of 200 stops a run
  // that never reports itself done.
  while (PKM_CalWritePending == 1 && steps < 200) {
    ASSERT_EQ(PKM_CalUploadStep(now), 1);
    EXPECT_EQ(PKM_CalUploadStep(now + 125), 0);
    ++steps;
    if (PKM_CalUploadDone()) PKM_EndCalUpload();
    now += 126;
  }
  // Each step sends two words, 4 bytes: offsets 0, 4, ... 500 make 126 steps and leave the
  // progress at 504.
  EXPECT_EQ(steps, 126);
  EXPECT_EQ(PKM_CalStoreProgress, 504);
  // Blocks reach the simulator on their own time, so the count is awaited before it is checked
  // exactly.
  ASSERT_TRUE(WaitFor([&] { return BlocksSent().size() >= 126; }));
  const std::vector<Block> blocks = BlocksSent();
  ASSERT_EQ(blocks.size(), 126u);
  EXPECT_EQ(blocks.front()[30], 0u);
  // Register 30 holds the byte offset and register 31 the word pair, the first word in the low
  // half: 6020 + 65536 x 330 = 21632900.
  EXPECT_EQ(blocks.front()[31], 6020u + 65536u * 330u);
  EXPECT_EQ(blocks.back()[30], 500u);
  EXPECT_EQ(blocks.back()[31], 0u);
  // In register 1, 0x8000 asks for a store and 0x4000 for an erase; a store block must never carry
  // both.
  for (const Block& b : blocks) EXPECT_EQ(b[1] & 0xC000u, 0x8000u);

  // The instrument holds the image's bytes 0 .. 503 now.
  ASSERT_TRUE(WaitFor([&] { return peer_->Stores() == 126; }));
  const std::vector<uint16_t> image = peer_->Image();
  // Word w of the instrument comes from slot 2 x w, and 252 words are the 504 bytes sent.
  for (int64_t w = 0; w < 252; ++w) ASSERT_EQ(image[static_cast<size_t>(w)], PKM_CalUploadImage[2 * w]) << w;

  // The next settings block carries no store request.
  peer_->Peer().ClearFrames();
  PKM_SendCalSettings();
  ASSERT_TRUE(WaitFor([&] { return BlocksSent().size() == 1; }));
  EXPECT_EQ(BlocksSent()[0][1] & 0x8000u, 0u);
}

TEST_F(PkmStoreTest, AnEraseCarriesTheGuardOnce) {
  calEraseGuard = 0x1234;   // a setting; the instrument expects the same
  ConnectSim();

  PKM_EraseDeviceCalibration();
  // An ordinary settings block right after the erase, to show that the request does not linger.
  PKM_SendCalSettings();
  ASSERT_TRUE(WaitFor([&] { return BlocksSent().size() >= 2; }));
  const std::vector<Block> blocks = BlocksSent();
  EXPECT_EQ(blocks[0][1] & 0x4000u, 0x4000u);
  EXPECT_EQ(blocks[0][30], 0x1234u);
  // Both the erase bit and the guard are gone again, otherwise each later settings block would
  // repeat the erase.
  EXPECT_EQ(blocks[1][1] & 0x4000u, 0u);
  EXPECT_EQ(blocks[1][30], 0u);
  ASSERT_TRUE(WaitFor([&] { return peer_->Erases() == 1; }));
  EXPECT_EQ(peer_->Image()[0], 0);
}

}  // namespace
