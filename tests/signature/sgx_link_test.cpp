// Connecting a signature analyser: the descriptor check and the connection sequence
// as the instrument sees it.
#include "signature/sgx_link.h"

#include <string>
#include <vector>

#include "sgx_fixture.h"
#include "signature/sgx_descriptor.h"

namespace {

using sgxtest::Frame;
using sgxtest::SgxTest;
using Texts = std::vector<std::string>;

const std::string kWrongModel =
    "Error - SGX #0060 | USB descriptor incorrect, make sure you have the correct instrument "
    "selected. (Software=";

// Descriptor words as the device holds them: one character code per word, with room
// for codes that are no characters.
void SetWords(sim::FakeD2xx& fake, unsigned first, const std::vector<uint16_t>& words) {
  for (size_t i = 0; i < words.size(); ++i) fake.SetEeprom(first + static_cast<unsigned>(i), words[i]);
}

std::vector<uint16_t> Words(const std::string& text) { return {text.begin(), text.end()}; }

TEST_F(SgxTest, DescriptorDecidesWhetherTheLinkComesUp) {
  struct Case {
    const char* what;
    std::string model;                 // activeInstrument
    bool device;                       // a device on the cable
    std::vector<uint16_t> maker;       // words 81..
    std::vector<uint16_t> modelText;   // words 95..
    Texts boxes;                       // none: accepted
  } cases[] = {
      {"SGX540B accepts the SGX540", "SGX540B", true, Words("Korvalen"), Words("Korvalen SGX540"), {}},
      {"SGX540 too", "SGX540", true, Words("Korvalen"), Words("Korvalen SGX540"), {}},
      {"SGX400 bare, spaces after", "SGX400", true, Words("Korvalen"), Words("SGX400          "), {}},
      {"control characters and codes from 126 read as spaces", "SGX400", true, Words("Korvalen"),
       {'K', 'o', 'r', 'v', 'a', 'l', 'e', 'n', 9, 'S', 'G', 'X', '4', '0', '0', 126, 300},
       {}},
      {"SGX500 must carry the maker", "SGX500", true, Words("Korvalen"), Words("SGX500"),
       {kWrongModel + "SGX500, Device=SGX500)"}},
      {"another model", "SGX580", true, Words("Korvalen"), Words("  Korvalen SGX540 "),
       {kWrongModel + "SGX580, Device=Korvalen SGX540)"}},
      {"wrong maker, first 13 characters", "SGX540", true, Words("Acme Instruments"),
       Words("Korvalen SGX540"), {"Error - SGX #0059 | USB descriptor incorrect: Acme Instrume"}},
      {"maker texts are case-sensitive", "SGX540", true, Words("KORVALEN"), Words("Korvalen SGX540"),
       {"Error - SGX #0059 | USB descriptor incorrect: KORVALEN     "}},
      {"no device", "SGX540", false, {}, {},
       {"Info - SGX #0056 | No USB detected, please check instrument is connected via USB.",
        "Warning - SGX #0061 | USB service unable to start - please check instrument is connected "
        "via USB."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Reset();
    plat::FtdiUnload();
    plat::ClearShownDialogs();
    ALL_ResetLinkState();
    if (c.device) {
      fake_.AddDevice(sgxtest::kVid, sgxtest::kPid);
      fake_.EnableInstrument(true);
    }
    SetWords(fake_, 81, std::vector<uint16_t>(39, 0));
    SetWords(fake_, 81, c.maker);
    SetWords(fake_, 95, c.modelText);
    activeInstrument = c.model;
    SGX_CommsHold = 1;            // as the Connect command leaves them
    SGX_CommsThreadState = 1;

    SGX_StartConnection();

    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(SGX_CommsCommandFlag, 0);
    const bool accepted = c.boxes.empty();
    EXPECT_EQ(status_USB, accepted ? 1 : 0);
    EXPECT_EQ(fake_.DeviceOpen(), accepted);
    // A rejected instrument is not touched: no register written, not even the enable.
    EXPECT_EQ(WrittenFrames().empty(), !accepted);
    EXPECT_EQ(fake_.InstrumentRegister(1), accepted ? 2u : 0u);
    EXPECT_EQ(SGX_CommsHold, accepted ? 1 : 0);
    EXPECT_EQ(SGX_CommsThreadState, accepted ? 1 : 0);
    SGX_StopConnection();
  }
}

TEST_F(SgxTest, ConnectionSequenceAsTheInstrumentSeesIt) {
  PlugInstrument();
  // Left-overs of an earlier session wait in the driver: more than one buffer's worth.
  fake_.QueueRead(std::string(20000, '\x5A'));

  SGX_StartConnection();

  ASSERT_EQ(status_USB, 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Logged("SGX_StartConnection()"));

  // The enable frame goes out alone, first, and only then is the queue emptied, in
  // pieces that the receive buffer holds, between the two 50 ms waits.
  const std::vector<std::string> writes = fake_.Calls("FT_Write");
  ASSERT_GE(writes.size(), 11u);
  EXPECT_EQ(writes[0], "FT_Write(8)");
  EXPECT_EQ(fake_.Written().substr(0, 8), std::string("\x80\x01\x00\x00\x00\x02\xD5\x58", 8));
  EXPECT_EQ(fake_.Calls("FT_Read"), (Texts{"FT_Read(16384)", "FT_Read(3616)"}));
  EXPECT_EQ(waits_, (std::vector<int64_t>{50, 50, 250, 250}));
  uint32_t queued = 99, sending = 0, events = 0;
  plat::FT_GetStatus(FtdiHandle.load(), &queued, &sending, &events);
  EXPECT_EQ(queued, 0u);

  // The calibration came from the instrument's EEPROM.
  EXPECT_EQ(testsupport::ReadAll("SGX_cal.txt"), sgxtest::kDefaultCalibration);
  EXPECT_FLOAT_EQ(ADC0_gain, 0.001f);

  // Then the generator twice, each in five writes of registers 30-31, 0-5, 6, 7-15 and
  // 16-23: first 400 mV, then 200 mV.
  EXPECT_EQ(Texts(writes.begin() + 1, writes.end()),
            (Texts{"FT_Write(16)", "FT_Write(48)", "FT_Write(8)", "FT_Write(72)", "FT_Write(64)",
                   "FT_Write(16)", "FT_Write(48)", "FT_Write(8)", "FT_Write(72)", "FT_Write(64)"}));
  std::vector<int64_t> amplitudes;
  for (const Frame& f : WrittenFrames()) {
    if (f.address == 6) amplitudes.push_back(f.value);
  }
  EXPECT_EQ(amplitudes, (std::vector<int64_t>{400, 200}));
  EXPECT_EQ(fake_.InstrumentRegister(4), 11425u);   // 0.2 x (29550 + 27575)
  EXPECT_EQ(fake_.InstrumentRegister(1) & 0x2, 0x2u);

  // The user's own settings follow from the periodic procedure.
  EXPECT_EQ(SGX_SendSettingsRequest, 1);
  EXPECT_EQ(SGX_CommsCommandFlag, 0);
  EXPECT_FLOAT_EQ(SGX_AppliedAmplitude, 200.0f);

  fake_.ClearCalls();
  SGX_StopConnection();
  EXPECT_EQ(fake_.Calls(), Texts{"FT_Close()"});
  EXPECT_EQ(status_USB, 0);
  EXPECT_EQ(SGX_PanelRedrawFlag, 1);
  EXPECT_TRUE(Logged("SGX_StopConnection()"));
}

}  // namespace
