// The picoammeter control state: clamping, derived labels and values, and the current
// texts.
#include <gtest/gtest.h>

#include <string>

#include "common/common_state.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_fixture.h"
#include "picoammeter/pkm_state.h"

namespace {

using pkmtest::PkmTest;

// The inputs carry defaults, so a row names just the ones it changes. The expected members have
// none and must all be given: a text left out would be a null pointer, a number left out 0.
// Designated initialisers must also follow the order of declaration.
struct ControlCase {
  const char* name;
  int64_t range = 7;
  // An index held as a double and kept within 0 to 2. The label goes to the nearest index: 1.4
  // reads 10 Hz, 1.6 reads 20 Hz.
  double rate = 1.0;
  int64_t averaging = 0;
  // Held to 0 to 40 V, so 41.5 gives "40 V" and -2 gives "0 V". The sign comes from the polarity
  // alone.
  float volts = 0.0f;
  const char* polarity = "Positive";
  int64_t timebase = 5;
  // 0 is AUTO, which has no fixed span. The other rows show fixed steps, such as 18 for 500 nA and
  // 19 for 1 µA per division.
  int64_t yScale = 0;
  // expected
  int64_t rangeOut;
  const char* rangeLabel;
  double fullScale;
  double rateOut;
  const char* rateLabel;
  int64_t count;
  const char* sourceText;
  const char* timebaseText;
  // Five divisions of the timebase in seconds: 5 s/div gives 25, 10 min/div gives 5 x 600 = 3000.
  double window;
  const char* yLabel;
  // Amperes per division, not the height of the whole axis; 0 stands for AUTO.
  double ySpan;
};

// Each row writes raw control values into the globals, runs PKM_UpdateControls once and reads back
// both the held values and what was derived from them. Out-of-range input is corrected in place,
// as with range 9, which comes back as 7 with the 2 mA label and full scale.
TEST_F(PkmTest, ControlsAreHeldInRangeAndDeriveTheirLabels) {
  const std::string micro = "\xC2\xB5";
  // The micro sign is spelled as its two UTF-8 bytes, and the literal is split before "A" because
  // A is a hex digit: "\xB5A" would be read as one longer escape.
  const ControlCase cases[] = {
      {.name = "initial", .rangeOut = 7, .rangeLabel = "2 mA", .fullScale = 2e-3, .rateOut = 1,
       .rateLabel = "10 Hz", .count = 1, .sourceText = "0 V", .timebaseText = "5s/div", .window = 25,
       .yLabel = "AUTO", .ySpan = 0},
      {.name = "range -1", .range = -1, .rangeOut = 0, .rangeLabel = "200 pA", .fullScale = 2e-10, .rateOut = 1,
       .rateLabel = "10 Hz", .count = 1, .sourceText = "0 V", .timebaseText = "5s/div", .window = 25,
       .yLabel = "AUTO", .ySpan = 0},
      {.name = "range 9, rate 1.4", .range = 9, .rate = 1.4, .rangeOut = 7, .rangeLabel = "2 mA",
       .fullScale = 2e-3, .rateOut = 1.4, .rateLabel = "10 Hz", .count = 1, .sourceText = "0 V",
       .timebaseText = "5s/div", .window = 25, .yLabel = "AUTO", .ySpan = 0},
      {.name = "micro range, rate 1.6", .range = 5, .rate = 1.6, .rangeOut = 5, .rangeLabel = "20 \xC2\xB5" "A",
       .fullScale = 2e-5, .rateOut = 1.6, .rateLabel = "20 Hz", .count = 1, .sourceText = "0 V",
       .timebaseText = "5s/div", .window = 25, .yLabel = "AUTO", .ySpan = 0},
      {.name = "rate 5, averaging 4, 41.5 V", .rate = 5, .averaging = 4, .volts = 41.5f, .rangeOut = 7,
       .rangeLabel = "2 mA", .fullScale = 2e-3, .rateOut = 2, .rateLabel = "20 Hz", .count = 10,
       .sourceText = "40 V", .timebaseText = "5s/div", .window = 25, .yLabel = "AUTO", .ySpan = 0},
      {.name = "rate -3, averaging 9, -2 V", .rate = -3, .averaging = 9, .volts = -2.0f, .rangeOut = 7,
       .rangeLabel = "2 mA", .fullScale = 2e-3, .rateOut = 0, .rateLabel = "2 Hz", .count = 64,
       .sourceText = "0 V", .timebaseText = "5s/div", .window = 25, .yLabel = "AUTO", .ySpan = 0},
      {.name = "negative zero", .polarity = "Negative", .rangeOut = 7, .rangeLabel = "2 mA", .fullScale = 2e-3,
       .rateOut = 1, .rateLabel = "10 Hz", .count = 1, .sourceText = "-0 V", .timebaseText = "5s/div",
       .window = 25, .yLabel = "AUTO", .ySpan = 0},
      {.name = "negative 5 V, averaging 12, timebase 13, Y 19", .averaging = 12, .volts = 5.0f,
       .polarity = "Negative", .timebase = 13, .yScale = 19, .rangeOut = 7, .rangeLabel = "2 mA",
       .fullScale = 2e-3, .rateOut = 1, .rateLabel = "10 Hz", .count = 64, .sourceText = "-5 V",
       .timebaseText = "10min/div", .window = 3000, .yLabel = "1\xC2\xB5" "A/div", .ySpan = 1e-6},
      {.name = "12 V, timebase -1, Y 28", .volts = 12.0f, .timebase = -1, .yScale = 28,
       .rangeOut = 7, .rangeLabel = "2 mA", .fullScale = 2e-3, .rateOut = 1, .rateLabel = "10 Hz", .count = 1,
       .sourceText = "12 V", .timebaseText = "100ms/div", .window = 0.5, .yLabel = "500\xC2\xB5" "A/div",
       .ySpan = 5e-4},
      {.name = "Y 18", .yScale = 18, .rangeOut = 7, .rangeLabel = "2 mA", .fullScale = 2e-3, .rateOut = 1,
       .rateLabel = "10 Hz", .count = 1, .sourceText = "0 V", .timebaseText = "5s/div", .window = 25,
       .yLabel = "500nA/div", .ySpan = 5e-7},
  };
  // Nothing is reset between rows, and the update writes corrected values back, so every input has
  // to be assigned again here or a row would start from its predecessor's result.
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    PKM_Ch1RangeIndex = c.range;
    PKM_Ch2RangeIndex = c.range;
    pkmSampleRate = c.rate;
    PKM_AveragingIndex = c.averaging;
    PKM_SourceVoltageCh1 = c.volts;
    PKM_SourceVoltageCh2 = c.volts;
    PKM_Ch1SourcePolarity = c.polarity;
    PKM_Ch2SourcePolarity = c.polarity;
    timebaseIndex = c.timebase;
    yScaleIndex = c.yScale;
    // Correcting an input is not an error: the result is 0 for rows with wild values too.
    EXPECT_EQ(PKM_UpdateControls(), 0);

    EXPECT_EQ(PKM_Ch1RangeIndex, c.rangeOut);
    EXPECT_EQ(PKM_Ch1RangeLabel, c.rangeLabel);
    EXPECT_DOUBLE_EQ(PKM_Ch1RangeFullScale, c.fullScale);
    EXPECT_EQ(PKM_Ch2RangeLabel, c.rangeLabel);  // channel 2 follows the same rules
    // The rate is limited but not rounded: 1.4 stays 1.4 although its label is that of index 1.
    EXPECT_DOUBLE_EQ(pkmSampleRate, c.rateOut);
    EXPECT_EQ(PKM_SampleRateLabel, c.rateLabel);
    EXPECT_EQ(PKM_AveragingCount, c.count);
    // The label is the bare number; the graph's texts add the "x" themselves.
    EXPECT_EQ(PKM_AveragingLabel, std::to_string(c.count));
    EXPECT_EQ(PKM_Ch1Averaging, c.count);
    EXPECT_EQ(PKM_Ch2Averaging, c.count);
    EXPECT_EQ(PKM_Ch1SourceText, c.sourceText);
    EXPECT_EQ(PKM_Ch2SourceLabel, c.sourceText);
    EXPECT_EQ(PKM_TimebaseText, c.timebaseText);
    EXPECT_DOUBLE_EQ(PKM_WindowSeconds, c.window);
    EXPECT_EQ(PKM_YScaleLabel, c.yLabel);
    EXPECT_DOUBLE_EQ(PKM_GraphYSpan, c.ySpan);
    // The decoder is handed what it reads.
    EXPECT_EQ(PKM_DecoderInputs.ch1Range, c.rangeOut);
    EXPECT_EQ(PKM_DecoderInputs.ch2Averaging, c.count);
  }
}

// The range index, not the size of the value, picks the unit: 2e-5 A on index 0 is written as
// 20000000.0000 pA. An index outside the eight ranges, here -1 and 8, gives plain amperes, so
// small currents show as 0.00 A.
TEST(PkmFormatCurrent, ScalesToTheRangesUnitWithTheGivenDecimals) {
  struct Case {
    double amps;
    int64_t range;
    int64_t decimals;
    const char* text;
  };
  const Case cases[] = {
      {1.5e-9, 2, 4, "1.5000 nA"},     {0.0015, 7, 3, "1.500 mA"},
      {2.5e-6, 8, 2, "0.00 A"},        {-2.5e-6, 4, 4, "-2.5000 \xC2\xB5" "A"},
      {2e-5, 0, 4, "20000000.0000 pA"}, {1.25e-12, 0, 0, "1 pA"},
      {3e-7, -1, 1, "0.0 A"},
  };
  // A plain TEST runs no fixture set-up, so the sign that the µA row expects is put in place here.
  MicroSign = "\xC2\xB5";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PKM_FormatCurrent(c.amps, c.range, c.decimals), c.text);
  }
}

}  // namespace
