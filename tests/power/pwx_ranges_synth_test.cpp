// Ranges, timebase and acquisition time; the synthetic signal and its table file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "power/pwx_fixture.h"
#include "power/pwx_ranges.h"
#include "power/pwx_synth.h"

namespace {

using pwxtest::PwxTest;

// Checks how range, timebase and acquisition choices become instrument settings, and how rows of
// synth.csv become sample blocks. The code under test keeps its state in globals, so a test sets
// them, calls a step, apply or load function and reads them back. Range steps move along a ladder,
// and PWX_ApplyRanges then derives the gain codes and a register byte. Synthetic data takes two
// calls: the file is loaded into a table first, then PWX_SynthesizeBlock writes 1600 samples per
// channel.
TEST_F(PwxTest, RangeSteps) {
  struct Case {
    const char* name;
    double* range;
    double start;
    int64_t (*step)();
    std::vector<double> after;  // the range after each step
  };
  // Up means more sensitive, so the range value falls: 300 V goes to 150 V. A repeated last value
  // shows that a step at the end of a ladder stays there. 35 V lies between the rungs 40 and 20
  // and moves to the neighbour in the step's direction.
  const Case cases[] = {
      {"volts up from 300", &PWX_VoltageRange, 300, PWX_NextVoltRangeUp, {150, 80, 40, 20, 10, 10}},
      {"volts down from 10", &PWX_VoltageRange, 10, PWX_NextVoltRangeDown, {20, 40, 80, 150, 300, 300}},
      {"35 V up", &PWX_VoltageRange, 35, PWX_NextVoltRangeUp, {20}},
      {"35 V down", &PWX_VoltageRange, 35, PWX_NextVoltRangeDown, {40}},
      {"amps up from 10", &PWX_CurrentRange, 10, PWX_NextCurrentRangeUp, {5, 2, 1, 0.5, 0.25, 0.25}},
      {"amps down from 0.25", &PWX_CurrentRange, 0.25, PWX_NextCurrentRangeDown, {0.5, 1, 2, 5, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *c.range = c.start;
    std::vector<double> seen;
    for (size_t n = 0; n < c.after.size(); ++n) {
      c.step();
      seen.push_back(*c.range);
    }
    EXPECT_EQ(seen, c.after);
  }
}

// A changed range sets its gain code (only for a range on the ladder) and goes into
// the register image at the next pass; with no link nothing is sent.
TEST_F(PwxTest, RangeApplication) {
  struct Case {
    double volts, amps;
    int64_t voltageCode, currentCode, gainByte;
  };
  // The gain byte is 192 + 8 * current rung + voltage rung, counted from 0 at the largest range; a
  // gain code is 2 to the power of its rung. 10 V and 0.25 A are both rung 5: codes 32, byte 192 +
  // 40 + 5 = 237. The order matters, because 35 V keeps the code left by 10 V.
  const Case cases[] = {
      {300, 10, 1, 1, 192},
      {10, 0.25, 32, 32, 237},
      {35, 2, 32, 4, 192 + 8 * 2 + 5},  // off the ladder: the code stays
      {80, 2, 4, 4, 192 + 8 * 2 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volts);
    PWX_VoltageRange = c.volts;
    PWX_CurrentRange = c.amps;
    PWX_ApplyRanges();
    EXPECT_EQ(PWX_VoltageGainCode, c.voltageCode);
    EXPECT_EQ(PWX_CurrentGain, c.currentCode);
    EXPECT_EQ(RegisterImage[2], c.gainByte);
    // A range off the ladder is remembered too, so it does not count as changed again at the next
    // pass.
    EXPECT_EQ(PWX_LastVoltageRange, c.volts);
  }
  // Unchanged ranges send nothing again, unless the last range was cleared.
  RegisterImage[2] = 0;
  PWX_ApplyRanges();
  EXPECT_EQ(RegisterImage[2], 0);
  // Only the current now differs from its last value, yet the whole byte is rebuilt with the
  // voltage rung in it.
  PWX_LastCurrentRange = 0;
  PWX_ApplyRanges();
  EXPECT_EQ(RegisterImage[2], 192 + 8 * 2 + 2);
  EXPECT_EQ(TxByteCount, 0);  // no link, no frames
}

TEST_F(PwxTest, TimebaseAndAcquisitionChoices) {
  struct Case {
    int64_t index;
    int64_t clamped;
    const char* text;
    double seconds;
  };
  // Seven choices, 0 to 6; an index outside them is pulled to the nearest end and written back.
  const Case timebases[] = {{-1, 0, "100ms", 0.1}, {2, 2, "500ms", 0.5}, {3, 3, "1s", 1}, {7, 6, "10s", 10}};
  for (const Case& c : timebases) {
    SCOPED_TRACE(c.index);
    PWX_TimebaseIndex = c.index;
    PWX_ApplyTimebase();
    EXPECT_EQ(PWX_TimebaseIndex, c.clamped);
    EXPECT_EQ(PWX_TimebaseText, c.text);
    EXPECT_EQ(PWX_TimebaseSeconds, c.seconds);
  }
  const Case acquisitions[] = {{-3, 0, "100ms", 0.1}, {1, 1, "1s", 1}, {5, 2, "10s", 10}};
  const int64_t factors[] = {1, 10, 100};
  for (const Case& c : acquisitions) {
    SCOPED_TRACE(c.index);
    // Start from non-zero sums, so that the restart of the accumulation by a new choice can be
    // seen.
    PWX_AcqSumP = 5;
    PWX_AcqBlockCount = 3;
    PWX_AcquisitionIndex = c.index;
    PWX_ApplyAcquisition();
    EXPECT_EQ(PWX_AcquisitionIndex, c.clamped);
    EXPECT_EQ(PWX_AcquisitionLabel, c.text);
    EXPECT_EQ(PWX_AcquisitionSeconds, c.seconds);
    EXPECT_EQ(PWX_AcquisitionFactor, factors[c.clamped]);
    EXPECT_EQ(PWX_AcqSumP, 0.0);
    EXPECT_EQ(PWX_AcqBlockCount, 0);
  }
}

// Sine of an angle given in degrees.
double Deg(double d) { return std::sin(d * std::numbers::pi / 180.0); }

TEST_F(PwxTest, SyntheticBlocksFromTheTable) {
  testsupport::WriteAll(folder_.Path() + "synth.csv",
                        "index,type,f,mult,amp,phase,offset,noise\n"
                        "1,1,50,1,1,0,0,0\n"
                        "2,3,1000,1,99,0,99,0\n"       // type 3: skipped, the table goes on
                        "3,2,50,2,0.5,90,0.25,0\n"
                        "5,1,1000,1,99,0,99,0\n");     // after a gap: never reached
  PWX_LoadSynthCsv();
  EXPECT_TRUE(Boxes().empty());
  PWX_SynthesizeBlock(2);
  const int64_t b = 2 * 1600;
  // 50 Hz advances 1.125 degrees a sample (360 / 320), and the phase moves before the sample is
  // taken, so the first one is not at 0 degrees.
  EXPECT_NEAR(PWX_VoltageSamples[b], Deg(1.125), 1e-12);
  EXPECT_NEAR(PWX_VoltageSamples[b + 1], Deg(2.25), 1e-12);
  EXPECT_NEAR(PWX_VoltageSamples[b + 319], 0.0, 1e-12);    // one period of 320 samples
  // Type 2 feeds the current: multiplier 2 doubles the step to 2.25 degrees, added to the start
  // phase of 90.
  EXPECT_NEAR(PWX_CurrentSamples[b], 0.25 + 0.5 * Deg(92.25), 1e-12);
  // Phases carry on into the next block.
  PWX_SynthesizeBlock(3);
  EXPECT_NEAR(PWX_VoltageSamples[3 * 1600], Deg(1.125 * 1601), 1e-9);
  EXPECT_NEAR(PWX_SynthColumn5[1], std::fmod(1.125 * 3200, 360.0), 1e-9);
  EXPECT_EQ(PWX_VoltageSamples[b - 1], 0.0);
}

TEST_F(PwxTest, SyntheticPhaseStepsOfATurnOrMoreAreReducedOnce) {
  testsupport::WriteAll(folder_.Path() + "synth.csv", "1,1,16000,2,1,0,0,0\n");  // 720 degrees a sample
  PWX_LoadSynthCsv();
  PWX_SynthesizeBlock(0);
  // Each sample adds 720 degrees and takes off a single 360, so the stored phase grows by 360 a
  // sample instead of staying below one turn.
  EXPECT_NEAR(PWX_SynthColumn5[1], 360.0 * 1600, 1e-6);
  EXPECT_NEAR(PWX_VoltageSamples[5], 0.0, 1e-9);
}

TEST_F(PwxTest, SynthLinesThatCannotBeUsed) {
  struct Case {
    const char* line;
    const char* why;  // "" = used
  };
  // Spaces and surplus fields are accepted, and so is a whole index written as 4.0. A fractional
  // multiplier, the letter O in a number and nan are refused, with the field counted from 1.
  const Case cases[] = {
      {"7,2,60.5,3,1.5,-10,0.1,0.01", ""},
      {"7, 2, 60.5, 3, 1.5, -10, 0.1, 0.01, extra", ""},
      {"4.0,1,50,1,1,0,0,0", ""},
      {"index,type,f,mult,amp,phase,offset,noise", "not a number in field 1"},
      {"0,1,50,1,1,0,0,0", "index outside 1..1000"},
      {"1001,1,50,1,1,0,0,0", "index outside 1..1000"},
      {"-4,1,50,1,1,0,0,0", "index outside 1..1000"},
      {"1,1,50,1,1,0,0", "fewer than 8 fields"},
      {"1,1,50,1.5,1,0,0,0", "not a number in field 4"},
      {"1,1,50,1,1,0,0,abc", "not a number in field 8"},
      {"1,1,5O,1,1,0,0,0", "not a number in field 3"},
      {"1,1,50,1,1,nan,0,0", "not a number in field 6"},
      {"   ", "blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    PwxSynthRow row;
    std::string why;
    EXPECT_EQ(PWX_ParseSynthLine(c.line, &row, &why), std::string(c.why).empty());
    EXPECT_EQ(why, c.why);
  }
  PwxSynthRow row;
  std::string why;
  ASSERT_TRUE(PWX_ParseSynthLine("7,2,60.5,3,1.5,-10,0.1,0.01", &row, &why));
  EXPECT_EQ(row.index, 7);
  EXPECT_EQ(row.type, 2);
  EXPECT_EQ(row.frequency, 60.5);
  EXPECT_EQ(row.multiplier, 3);
  EXPECT_EQ(row.amplitude, 1.5);
  EXPECT_EQ(row.phase, -10);
  EXPECT_EQ(row.offset, 0.1);
  EXPECT_EQ(row.noise, 0.01);

  // In a file: skipped lines are logged, the good ones land.
  testsupport::WriteAll(folder_.Path() + "synth.csv", "1,1,50,1,1,0,0,0\r\n1001,1,1,1,1,1,1,1\r\n\r\n2,2,50,1,1,0,0\r\n");
  PWX_LoadSynthCsv();
  EXPECT_EQ(PWX_SynthColumn1[1], 1);
  EXPECT_EQ(PWX_SynthColumn1[2], 0);
  const std::string log = testsupport::ReadAll(folder_.Path() + "log.txt");
  EXPECT_NE(log.find("synth.csv line 2 skipped (index outside 1..1000)"), std::string::npos) << log;
  EXPECT_NE(log.find("synth.csv line 4 skipped (fewer than 8 fields)"), std::string::npos) << log;
  EXPECT_EQ(log.find("line 3"), std::string::npos) << log;
}

TEST_F(PwxTest, MissingSynthFileLeavesAnEmptyTable) {
  testsupport::WriteAll(folder_.Path() + "synth.csv", "1,1,50,1,1,0,0,0\n");
  PWX_LoadSynthCsv();
  std::remove((folder_.Path() + "synth.csv").c_str());
  // The failed load must also clear the row left by the first one.
  PWX_LoadSynthCsv();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error | Cannot open 'synth.csv' file to extract data"});
  EXPECT_EQ(PWX_SynthColumn1[1], 0);
  PWX_VoltageSamples[0] = 5.0;
  // With no rows the block is still written, as zeros over the old 5.0.
  PWX_SynthesizeBlock(0);
  EXPECT_EQ(PWX_VoltageSamples[0], 0.0);
}

}  // namespace
