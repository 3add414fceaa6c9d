// The picoammeter's readout texts in the hit-area text slots.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graph/graph_state.h"
#include "picoammeter/pkm_fixture.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_readouts.h"
#include "picoammeter/pkm_state.h"

namespace {

using pkmtest::PkmTest;

// Checks the texts that PKM_UpdateReadouts derives from the reading, peak, range, null, ADC code
// and link globals and puts into numbered HitAreaText slots and the overload texts. Channel 1 is
// driven by a table of these cases, each starting from freshly initialised globals and giving the
// full set of expected texts. Channel 2 is checked by running the same state first as a PKM600,
// which must leave its slots alone, and then as a PKM620.
struct ReadoutCase {
  const char* name;
  std::function<void()> setup;
  const char* current;     // slot 1993
  const char* status;      // slot 1992
  const char* peakPlus;    // slot 2002
  const char* resistance;  // slot 2020
  const char* overload;    // PKM_Ch1OverloadText
};

TEST_F(PkmTest, ReadoutTextsOfChannelOne) {
  const std::string micro = "\xC2\xB5";
  // Units follow the range index, not the value: a peak of 2e-5 A is 20000000 pA on range 0 and
  // reads OVR, but 20.0000 on range 5. The limit code 8367787 itself is still normal and one more
  // is over, with a minus sign in the text for positive codes. Stability goes by the size of the
  // rate, so -0.0004 is stable. The literal before "A" is split because A is a hex digit and would
  // be read into the \xB5 escape.
  const ReadoutCase cases[] = {
      {"null-corrected current",
       [] {
         PKM_Ch1RangeIndex = 2;
         PKM_Ch1Reading = 3e-9;
         PKM_Ch1NullActive = 1;
         PKM_Ch1NullOffset = 1e-9;
       },
       "2.0000 nA", "Stable", "0.0000 nA", "---", ""},
      {"peak past 10000 in the range's unit",
       [] {
         PKM_Ch1RangeIndex = 0;
         PKM_Ch1PeakPositive = 2e-5;
       },
       "0.0000 pA", "Stable", "OVR", "---", ""},
      {"the same peak on 20 uA, and a resistance",
       [] {
         PKM_Ch1RangeIndex = 5;
         PKM_Ch1PeakPositive = 2e-5;
         PKM_Ch1Resistance = 4700;
       },
       "0.0000 \xC2\xB5" "A", "Stable", "20.0000 \xC2\xB5" "A", "4.7 kR", ""},
      {"positive code past the limit", [] { PKM_Ch1AdcCode = 8367788; }, "OVERRANGE-", "Stable", "0.0000 mA", "---",
       "OL-"},
      {"negative code past the limit", [] { PKM_Ch1AdcCode = -8367788; }, "OVERRANGE+", "Stable", "0.0000 mA", "---",
       "OL+"},
      {"at the limit", [] { PKM_Ch1AdcCode = 8367787; }, "0.0000 mA", "Stable", "0.0000 mA", "---", ""},
      {"stable", [] { PKM_Ch1RateOfChange = -0.0004; }, "0.0000 mA", "Stable", "0.0000 mA", "---", ""},
      {"not quite stable", [] { PKM_Ch1RateOfChange = 0.0005; }, "0.0000 mA", "", "0.0000 mA", "---", ""},
      {"stability off at threshold 0",
       [] {
         PKM_Ch1StableThreshold = 0;
         PKM_Ch1RateOfChange = 0;
       },
       "0.0000 mA", "", "0.0000 mA", "---", ""},
      {"five decimals", [] { decimalPlaces = 5; }, "0.00000 mA", "Stable", "0.00000 mA", "---", ""},
      {"disconnected with an overload and stable",
       [] {
         status_USB = 0;
         PKM_Ch1AdcCode = -8367788;
         PKM_Ch1Resistance = 10;
       },
       "---", "", "---", "---", "OL+"},
  };
  for (const ReadoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ALL_InitialiseGlobals());
    activeInstrument = "PKM600";
    // Connected is the starting point for a row; it has to be set before the row's setup, since
    // the disconnected row turns it off again.
    status_USB = 1;
    // The leftover text shows that a reading which isn't stable clears the slot and doesn't just
    // skip it.
    HitAreaText[1992] = "old";
    c.setup();
    EXPECT_EQ(PKM_UpdateReadouts(), 0);
    EXPECT_EQ(HitAreaText[1993], c.current);
    EXPECT_EQ(HitAreaText[1992], c.status);
    EXPECT_EQ(HitAreaText[2002], c.peakPlus);
    // No row sets the negative peak, so this slot shows zero in the row's unit and decimals, or
    // dashes without a link.
    EXPECT_EQ(HitAreaText[2011], status_USB == 1 ? PKM_FormatCurrent(0, PKM_Ch1RangeIndex, decimalPlaces) : "---");
    EXPECT_EQ(HitAreaText[2020], c.resistance);
    EXPECT_EQ(PKM_Ch1OverloadText, c.overload);
  }
}

TEST_F(PkmTest, ChannelTwoSlotsOnlyOnThePkm620) {
  status_USB = 1;
  PKM_Ch2RangeIndex = 1;
  PKM_Ch2Reading = -1.5e-9;
  PKM_DecimalPlacesCh2 = 3;
  PKM_Ch2PeakNegative = -2e-9;
  PKM_Ch2Resistance = 2e6;
  // This code is past the 8367787 limit, so the current slot must show the overrange text in place
  // of the -1.5e-9 reading, while the peaks and the resistance are still shown.
  PKM_Ch2AdcCode = 9000000;
  PKM_Ch2RateOfChange = 0;
  // The marker makes any write by the PKM600 pass visible, even one of an empty text.
  for (int64_t slot : {2073, 2074, 2083, 2092, 2101}) HitAreaText[slot] = "kept";

  activeInstrument = "PKM600";
  PKM_UpdateReadouts();
  for (int64_t slot : {2073, 2074, 2083, 2092, 2101}) EXPECT_EQ(HitAreaText[slot], "kept") << slot;
  EXPECT_EQ(PKM_Ch2OverloadText, "");

  activeInstrument = "PKM620";
  PKM_UpdateReadouts();
  EXPECT_EQ(HitAreaText[2074], "OVERRANGE-");
  EXPECT_EQ(HitAreaText[2073], "Stable");
  // The positive peak was left at zero; its three decimals come from channel 2's own setting.
  EXPECT_EQ(HitAreaText[2083], "0.000 nA");
  EXPECT_EQ(HitAreaText[2092], "-2.000 nA");
  EXPECT_EQ(HitAreaText[2101], "2 MR");
  EXPECT_EQ(PKM_Ch2OverloadText, "OL-");
}

}  // namespace
