// The PWX70's receive side: line assembly and message handling from byte streams, the
// sample messages into the ring, and the receive step on a real port.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "power/pwx_acquire.h"
#include "power/pwx_fixture.h"
#include "power/pwx_lines.h"
#include "power/pwx_link.h"
#include "power/pwx_messages.h"
#include "sim/pty_peer.h"

namespace {

using pwxtest::PwxTest;

// Drives the receive path at three depths: bytes through PWX_ReceiveBytes, whole lines through
// PWX_HandleLine, and PWX70_ReadSerialJsonLines reading a simulated port. Bytes gather in
// PWX_RxLineBuffer until a line feed completes a JSON line; result messages then set the measured
// values, and sample messages fill one 1600-sample block of the ring and advance SampleBuffer.
// Counters in globals show what became of each message. This helper stands for one receive pass,
// so an unfinished line stays buffered for the next call.
void Feed(const std::string& bytes) {
  PWX_ReceiveBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Takes an absolute position in the ring: block b starts at b * 1600.
double V(int64_t p) { return PWX_VoltageSamples[p]; }
double I(int64_t p) { return PWX_CurrentSamples[p]; }

TEST_F(PwxTest, ByteStreamsBecomeMessages) {
  const std::string result = "{\"t\":\"r\",\"v\":230.5}";
  const std::string longJunk(8193, 'x');
  // The message itself has 15 characters; blanks after it are valid JSON and bring the line to
  // exactly the 8192 limit.
  const std::string fullLine = "{\"t\":\"r\",\"v\":3}" + std::string(8192 - 15, ' ');
  struct Case {
    const char* name;
    std::vector<std::string> passes;  // one PWX_ReceiveBytes call each
    double urms;
    int64_t results, good, bad, resyncs;
  };
  // A result counts as good as well as a result, while kind b counts only as good. Carriage
  // returns are dropped wherever they stand, so 23 CR 0.5 reads as 230.5. An overlong line costs
  // one resync and the next line is read normally.
  const Case cases[] = {
      {"LF", {result + "\n"}, 230.5, 1, 1, 0, 0},
      {"CR LF", {result + "\r\n"}, 230.5, 1, 1, 0, 0},
      {"CR inside a number", {"{\"t\":\"r\",\"v\":23\r0.5}\n"}, 230.5, 1, 1, 0, 0},
      {"split over passes", {"{\"t\":\"r\",", "\"v\":230.5}", "\n"}, 230.5, 1, 1, 0, 0},
      {"2 characters: ignored unparsed", {"{}\n"}, 0.0, 0, 0, 0, 0},
      {"{ }: parsed, no kind", {"{ }\n"}, 0.0, 0, 0, 1, 0},
      {"kind b: accepted, nothing changes", {"{\"t\":\"b\",\"v\":7}\n"}, 0.0, 0, 1, 0, 0},
      {"not an object", {"[1,2,3]\n"}, 0.0, 0, 0, 1, 0},
      {"bad JSON, then a good line", {"{\"t\":\"r\",\"v\":\n" + result + "\n"}, 230.5, 1, 1, 1, 0},
      {"8192 characters are still one line", {fullLine + "\n"}, 3.0, 1, 1, 0, 0},
      {"8193 without LF are lost", {longJunk, result + "\n"}, 230.5, 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counters and the line buffer are globals, so each case needs a fresh start.
    ASSERT_TRUE(ALL_InitialiseGlobals());
    InstrumentState = 11;
    PWX_Irms = 9.0;  // a result message rewrites every value
    for (const std::string& pass : c.passes) Feed(pass);
    EXPECT_DOUBLE_EQ(PWX_Urms, c.urms);
    EXPECT_EQ(PWX_ResultPacketCount, c.results);
    EXPECT_EQ(PWX_GoodPackets, c.good);
    EXPECT_EQ(PWX_BadPackets, c.bad);
    EXPECT_EQ(ResyncCount, c.resyncs);
    EXPECT_EQ(InstrumentState, c.results > 0 ? 1 : 11);
    // The messages carry no current, and a missing value is stored as 0 rather than leaving the
    // old 9.
    EXPECT_EQ(PWX_Irms, c.results > 0 ? 0.0 : 9.0);
    EXPECT_TRUE(PWX_RxLineBuffer.empty());
    EXPECT_EQ(PWX_ParseStatus, 0);
  }
}

TEST_F(PwxTest, ResultValuesAreTheInstrumentsFloatsAndTheirTexts) {
  HoldClock(4321);
  Feed(sim::MakePwxResultLine({{"v", 230.125}, {"i", 7.5}, {"pf", 0.1}, {"f", 49.99}, {"in", -1e39}}));
  EXPECT_EQ(LastGoodPacketTime, 4321);
  EXPECT_EQ(PWX_PowerFactor, static_cast<double>(0.1f));  // read as a 32-bit float
  EXPECT_EQ(PWX_CurrentPeakNeg, -INFINITY);               // beyond the float range
  // The power factor has no unit, and the text writer must leave that slot's unit alone.
  PWX_ReadoutUnit[kPwxSlotPowerFactor] = "keep";
  PWX_WriteResultTexts();
  EXPECT_EQ(PWX_ReadoutValue[kPwxSlotUrms], "230.125");
  EXPECT_EQ(PWX_ReadoutUnit[kPwxSlotUrms], "V");
  EXPECT_EQ(PWX_ReadoutValue[kPwxSlotIrms], "7.500");
  // The message has no reactive power, so its zero is shown.
  EXPECT_EQ(PWX_ReadoutValue[kPwxSlotReactivePower], "0.000");
  EXPECT_EQ(PWX_ReadoutUnit[kPwxSlotReactivePower], "VAr");
  EXPECT_EQ(PWX_ReadoutValue[kPwxSlotFrequency], "49.990");
  EXPECT_EQ(PWX_ReadoutUnit[kPwxSlotPowerFactor], "keep");
  EXPECT_EQ(PWX_ReadoutUnit[kPwxSlotCurrentPeakNeg], "A");
}

// A sample line with the given pts and raw pair bytes.
std::string SampleLine(const std::string& pts, const std::vector<uint8_t>& bytes) {
  // pts goes in as plain text, independent of the bytes, so a line can claim more or fewer pairs
  // than it carries.
  return "{\"t\":\"s\",\"pts\":" + pts + ",\"d\":\"" + sim::Base64(bytes) + "\"}\n";
}

TEST_F(PwxTest, SampleMessagesAreResampledIntoOneBlock) {
  // The longest sample line the link carries holds 767 pairs.
  ASSERT_GT(sim::MakePwxSampleLine(std::vector<float>(768, 0), std::vector<float>(768, 0)).size(), 8193u);
  // Each value equals its position, so a shifted sample shows up; the negative copy tells the two
  // channels apart.
  std::vector<float> ramp, negRamp;
  for (int k = 0; k < 1600; ++k) {
    ramp.push_back(static_cast<float>(k));
    negRamp.push_back(static_cast<float>(-k));
  }
  // Stretched to 1600, output n reads input n / 2 and so has the value n. The last one, at 799.5,
  // lies past input 799 and holds its 1598.
  std::vector<float> half, halfAmps;  // 800 pairs: 0, 2, 4 ...
  for (int k = 0; k < 800; ++k) {
    half.push_back(static_cast<float>(2 * k));
    halfAmps.push_back(1.0f);
  }
  const std::vector<uint8_t> one = pwxtest::PairBytes({5.5f}, {-0.25f});
  // A pair is two 4-byte floats, so 12 bytes hold one pair and a remainder of 4 that is ignored.
  const std::vector<uint8_t> twelve = {one[0], one[1], one[2], one[3], one[4], one[5], one[6], one[7], 1, 2, 3, 4};

  struct Case {
    const char* name;
    std::string line;
    bool stored;
    double v0, v1, v1598, v1599, i1599;  // block positions 0, 1, 1598, 1599
  };
  const Case cases[] = {
      {"1600 pairs copied", sim::MakePwxSampleLine(ramp, negRamp), true, 0, 1, 1598, 1599, -1599},
      {"800 pairs stretched", sim::MakePwxSampleLine(half, halfAmps), true, 0, 1, 1598, 1598, 1},
      {"1 pair everywhere", SampleLine("1", one), true, 5.5, 5.5, 5.5, 5.5, -0.25},
      {"pts 1600, 12 bytes decoded: one pair", SampleLine("1600", twelve), true, 5.5, 5.5, 5.5, 5.5, -0.25},
      {"huge pts bounded by the data", SampleLine("9223372036854775807", one), true, 5.5, 5.5, 5.5, 5.5, -0.25},
      {"pts 0 dropped", SampleLine("0", one), false, 0, 0, 0, 0, 0},
      {"short data dropped", "{\"t\":\"s\",\"pts\":1,\"d\":\"AAA\"}\n", false, 0, 0, 0, 0, 0},
      {"under one pair dropped", SampleLine("1", {1, 2, 3, 4, 5, 6, 7}), false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ALL_InitialiseGlobals());
    // SampleBuffer is the block to be written next; a stored message fills block 7 and moves it to
    // 8.
    SampleBuffer = 7;
    PWX_DecimationValid = 1;
    // Straight to the handler: 1600 pairs make a line longer than the link carries.
    PWX_HandleLine(c.line);
    const int64_t b = 7 * 1600;
    EXPECT_EQ(SampleBuffer, c.stored ? 8 : 7);
    EXPECT_EQ(PWX_SamplePacketCount, c.stored ? 1 : 0);
    // New samples make the decimated data stale; a dropped message must not touch the flag.
    EXPECT_EQ(PWX_DecimationValid, c.stored ? 0 : 1);
    if (c.stored) {
      EXPECT_EQ(LastWholeBlock, 7);
      EXPECT_EQ(PWX_NewestBlock, 7);
      EXPECT_EQ(PWX_ProcessedBlock, 7);
    }
    EXPECT_DOUBLE_EQ(V(b), c.v0);
    EXPECT_DOUBLE_EQ(V(b + 1), c.v1);
    EXPECT_DOUBLE_EQ(V(b + 1598), c.v1598);
    EXPECT_DOUBLE_EQ(V(b + 1599), c.v1599);
    EXPECT_DOUBLE_EQ(I(b + 1599), c.i1599);
    EXPECT_EQ(V(b - 1), 0.0);  // the neighbours stay untouched
    EXPECT_EQ(V(b + 1600), 0.0);
  }
}

TEST_F(PwxTest, TwoHundredSampleMessagesGoRoundTheRing) {
  SampleBuffer = 150;
  // The ring has 200 blocks and message n lands in block (150 + n) % 200, so message 199 is in
  // block 149. One pair is enough to fill a block.
  for (int n = 0; n < 200; ++n) Feed(sim::MakePwxSampleLine({static_cast<float>(n)}, {0.0f}));
  EXPECT_EQ(SampleBuffer, 150);
  EXPECT_EQ(LastWholeBlock, 149);
  EXPECT_EQ(V(150 * 1600), 0.0);      // first message
  EXPECT_EQ(V(149 * 1600), 199.0);    // last message, just behind the start
  Feed(sim::MakePwxSampleLine({-1.0f}, {0.0f}));
  EXPECT_EQ(V(150 * 1600), -1.0);     // the oldest block is overwritten
  EXPECT_EQ(PWX_SamplePacketCount, 201);
}

TEST_F(PwxTest, ResamplingEdgesAndBase64Bounds) {
  // Four pairs onto seven outputs: positions 0, 4/7, 8/7 ... interpolated.
  const std::vector<uint8_t> pairs = pwxtest::PairBytes({0, 7, 14, 21}, {0, -7, -14, -21});
  double v[7], a[7];
  PWX_ResamplePairs(pairs.data(), 4, v, a, 7);
  for (int k = 0; k < 7; ++k) {
    const double x = k * 4.0 / 7.0;
    // Outputs run 0, 4, 8 up to 20; the seventh, at 24/7, is past the last pair and holds 21
    // instead of extrapolating.
    const double expected = x >= 3 ? 21.0 : 7.0 * x;
    EXPECT_NEAR(v[k], expected, 1e-12) << k;
    EXPECT_NEAR(a[k], -expected, 1e-12) << k;
  }
  // Decoding stops at padding, at a foreign character and at the bound.
  uint8_t out[16] = {};
  EXPECT_EQ(PWX_DecodeBase64("AAECAw==", out, sizeof out), 4u);
  EXPECT_EQ(out[3], 3);
  // The minus sign is not in the standard alphabet, so only the four characters before it count,
  // giving 3 bytes.
  EXPECT_EQ(PWX_DecodeBase64("AAEC-AwQ", out, sizeof out), 3u);
  EXPECT_EQ(PWX_DecodeBase64("AAECAwQF", out, 5), 5u);
  // The limit is the smaller of 8 bytes per claimed pair and what the text can hold; a huge pts
  // must not overflow the product, and a negative one gives 0.
  EXPECT_EQ(PWX_SampleDecodeLimit(INT64_MAX, 8), PWX_Base64DecodedBound(8));
  EXPECT_EQ(PWX_SampleDecodeLimit(1, 1000), 8u);
  EXPECT_EQ(PWX_SampleDecodeLimit(-5, 1000), 0u);
}

// More than one read's worth arrives at once: the receive step takes it over several
// passes, at most 4096 bytes each, and loses nothing.
TEST_F(PwxTest, ReceiveStepReadsABurstOverSeveralPasses) {
  sim::PtyPeer peer(pwxtest::kCom);
  ASSERT_TRUE(peer.Ok());
  activeInstrument = "PWX70";
  ASSERT_EQ(ALL_OpenComPort(pwxtest::kCom, 115200), 1);

  std::string burst;
  std::vector<float> volts(300, 1.5f), amps(300, -0.5f);
  int lines = 0;
  while (burst.size() < 12000) {
    burst += sim::MakePwxSampleLine(volts, amps);
    // The value is 1 plus the rounds before it, so the last result equals the final line count.
    burst += sim::MakePwxResultLine({{"v", 1.0 + lines}});
    ++lines;
  }
  // Sending runs beside the reading, because a write larger than the port's buffer could block
  // until someone reads.
  std::thread sender([&] { EXPECT_TRUE(peer.SendText(burst)); });
  int64_t largestPass = 0;
  const bool all = WaitFor([&] {
    const int64_t before = RxByteCount;
    PWX70_ReadSerialJsonLines();
    largestPass = std::max<int64_t>(largestPass, RxByteCount - before);
    return RxByteCount == static_cast<int64_t>(burst.size());
  });
  // Join before the assertion: leaving the test with a joinable thread would end the whole
  // program.
  sender.join();
  ASSERT_TRUE(all) << RxByteCount << " of " << burst.size();
  EXPECT_LE(largestPass, 4096);
  EXPECT_EQ(PWX_SamplePacketCount, lines);
  EXPECT_EQ(PWX_ResultPacketCount, lines);
  EXPECT_EQ(PWX_Urms, static_cast<double>(lines));
  EXPECT_EQ(PWX_BadPackets, 0);
  EXPECT_GT(PWX_PeakBufferBytes, 0);
}

TEST_F(PwxTest, ReceiveStepDoesNothingWithoutALink) {
  sim::PtyPeer peer(pwxtest::kCom);
  ASSERT_TRUE(peer.Ok());
  activeInstrument = "PWX70";
  ASSERT_EQ(ALL_OpenComPort(pwxtest::kCom, 115200), 1);
  ASSERT_TRUE(peer.SendText(sim::MakePwxResultLine({{"v", 1}})));
  // The bytes must have arrived before the link is marked down; otherwise a count of 0 would prove
  // nothing.
  ASSERT_TRUE(WaitFor([] { return ALL_ComBytesWaiting() > 0; }));
  status_USB = 0;
  PWX70_ReadSerialJsonLines();
  EXPECT_EQ(RxByteCount, 0);
  status_USB = 1;
  // The bytes left waiting are taken once the link is up, possibly over several passes.
  ASSERT_TRUE(WaitFor([] {
    PWX70_ReadSerialJsonLines();
    return PWX_ResultPacketCount == 1;
  }));
  PWX70_ReadSerialJsonLines();
  EXPECT_GE(ZeroReadCount, 1);  // nothing waiting any more

  // The device goes away under a live link: counted once, nothing read.
  peer.Vanish();
  // The receive step itself notices the loss and closes the port.
  ASSERT_TRUE(WaitFor([] {
    PWX70_ReadSerialJsonLines();
    return !ALL_IsComPortOpen();
  }));
  // One more pass on the closed port must not count the loss again.
  PWX70_ReadSerialJsonLines();
  EXPECT_EQ(PortVanishedCount, 1);
}

}  // namespace
