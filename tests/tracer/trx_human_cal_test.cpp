// The readable calibration listing ("HUMAN.TXT") of a fixture calibration against its
// golden text (golden/human_cal.txt, kept with plain line feeds).
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "tracer/trx_human_cal.h"

namespace {

// The fixture: the first values show the number form (a unit right after the value,
// ten decimals at most, minus zero and tiny values as 0), the rest count up.
constexpr double kValues[71] = {9.998, 5810, -2.5, -0.0, 1e-11, 2.5e-07, 123456.123456789, -1e-12, -30.0, -28.75, -27.5, -26.25, -25.0, -23.75, -22.5, -21.25, -20.0, -18.75, -17.5, -16.25, -15.0, -13.75, -12.5, -11.25, -10.0, -8.75, -7.5, -6.25, -5.0, -3.75, -2.5, -1.25, 0.0, 1.25, 2.5, 3.75, 5.0, 6.25, 7.5, 8.75, 10.0, 11.25, 12.5, 13.75, 15.0, 16.25, 17.5, 18.75, 20.0, 21.25, 22.5, 23.75, 25.0, 26.25, 27.5, 28.75, 30.0, 31.25, 32.5, 33.75, 35.0, 36.25, 37.5, 38.75, 40.0, 41.25, 42.5, 43.75, 45.0, 46.25, 47.5};

// Beside this test in the source tree (found from the assets folder, a sibling of tests/).
std::string GoldenPath() { return std::string(ZELO_ASSETS_DIR) + "/../tests/tracer/golden/human_cal.txt"; }

TEST(TrxHumanCalibration, ListingMatchesTheGoldenTextLineForLineWithCrLf) {
  std::string golden;
  ASSERT_TRUE(plat::ReadFile(GoldenPath(), golden)) << GoldenPath();
  const std::string text = TRX_HumanCalibrationText(kValues);

  // Every line ends in CR LF, and nothing else is a line end.
  std::string withLineFeeds;
  size_t lines = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      ASSERT_LT(i + 1, text.size());
      ASSERT_EQ(text[i + 1], '\n') << "bare CR at " << i;
      continue;
    }
    if (text[i] == '\n') {
      ASSERT_GT(i, 0u);
      ASSERT_EQ(text[i - 1], '\r') << "bare LF at " << i;
      ++lines;
    }
    ASSERT_LT(static_cast<unsigned char>(text[i]), 0x80) << "not ASCII at " << i;
    withLineFeeds += text[i];
  }
  EXPECT_EQ(lines, 110u);
  EXPECT_EQ(withLineFeeds, golden);
}

}  // namespace
