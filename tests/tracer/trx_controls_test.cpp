// The curve tracer's control values, device types and test configurations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "ribbon/ribbon_state.h"
#include "support/program_folder.h"
#include "tracer/trx_controls.h"
#include "tracer/trx_devices.h"
#include "tracer/trx_state.h"
#include "tracer/trx_test_configs.h"

namespace {

// Follows choices through to the values the tracer uses and shows. The control tests set choice
// ids, polarities or typed values, call TRX_ApplyControlValues and check both the corrected
// choices and the values, ranges and texts derived from them. Device types are looked up by key in
// kTrxDeviceTypes, whose graph types are in turn indexes into TRX_TestConfigs. That table is
// filled from rows or from the CSV file, and TRX_ApplyTestConfiguration turns one row into
// TRX_GraphConfig according to outputMode.
class TracerControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ALL_InitialiseGlobals()); }
};

TEST_F(TracerControlsTest, ControlValues) {
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<void()> check;
  };
  // Rows that set no voltage or current work with the initial 13 V and 10 mA. Out-of-range choices
  // are not treated alike: a voltage id stops at the nearer end (12 becomes 11), while a resistor
  // mode of 120 and an offset range of 7 go to 0.
  const Case cases[] = {
      {"voltage choice above the list", [] { maxVoltageID = 12; },
       [] { EXPECT_EQ(maxVoltageID, 11); EXPECT_EQ(TRX_MaxVoltage, 100.0); }},
      {"voltage choice below the list", [] { maxVoltageID = -1; },
       [] { EXPECT_EQ(maxVoltageID, 0); EXPECT_EQ(TRX_MaxVoltage, 3.0); }},
      {"negative polarity", [] { collectorSupplyPolarity = "Negative"; },
       [] { EXPECT_EQ(TRX_MaxVoltage, -13.0); EXPECT_EQ(TRX_MaxCurrent, -0.01); EXPECT_EQ(TRX_MaxVoltageText, "-13 V"); }},
      {"typed voltage and current are limited", [] {
         TRX_MaxVoltageDirect = TRX_MaxCurrentDirect = 1;
         // The Direct flags make the apply take these typed numbers in place of the chosen ids.
         // The magnitude is limited and the sign kept, so 150 V becomes 100 and -7 A becomes -3.
         maxVoltage = 150.0, maxCurrent = -7.0;
       },
       [] { EXPECT_EQ(TRX_MaxVoltage, 100.0); EXPECT_EQ(TRX_MaxCurrent, -3.0); }},
      {"resistor mode between the ranges and automatic", [] { resistorMode = 50; },
       [] { EXPECT_EQ(resistorMode, 99); }},
      {"resistor mode above automatic", [] { resistorMode = 120; },
       [] { EXPECT_EQ(resistorMode, 0); EXPECT_EQ(TRX_SourceResistorText, "27 kR"); }},
      {"resistor mode below 0", [] { resistorMode = -1; }, [] { EXPECT_EQ(resistorMode, 0); }},
      {"automatic range of 13 V at 10 mA", [] {},
       [] {
         EXPECT_EQ(TRX_CollectorRange, 1);
         EXPECT_EQ(TRX_SourceResistorText, "Auto Z=2.55 kR");
         EXPECT_EQ(TRX_RangeDerivedValue, 2550.0);
       }},
      {"automatic range at the edge: z = 25650 keeps range 0", [] {
         // The voltage over the current is 12825, half of the 25650 in the row's name. With exact
         // operands no rounding of the inputs can push the case off the edge, which belongs to
         // range 0.
         TRX_MaxVoltageDirect = 1, maxVoltage = 50.09765625;   // both exact in binary
         TRX_MaxCurrentDirect = 1, maxCurrent = 0.00390625;
       },
       [] { EXPECT_EQ(TRX_CollectorRange, 0); }},
      {"pulsed 300 us at 50 Hz, 100 V, 1 A", [] {
         // Average power: 100 V times 1 A times a duty of 0.015 (0.0003 s at 50 Hz) is 1.5 W,
         // below the limit.
         maxVoltageID = 11, maxCurrentID = 18;
         collectorSupplyPulseLength = 0.0003, sampleRate = 50.0;
       },
       [] { EXPECT_DOUBLE_EQ(TRX_RangeValue, 1.5); EXPECT_EQ(TRX_PowerText, "1.5 W"); EXPECT_EQ(TRX_PowerOverLimit, 0); }},
      {"continuous 100 V, 1 A over a 10 W limit", [] {
         // A pulse length of 0 means continuous, so the full 100 W counts against the limit.
         maxVoltageID = 11, maxCurrentID = 18;
         collectorSupplyPulseLength = 0.0;
       },
       [] { EXPECT_EQ(TRX_RangeValue, 100.0); EXPECT_EQ(TRX_PowerOverLimit, 1); EXPECT_EQ(TRX_ModeTileText, "10 W"); }},
      {"typed power limit is limited", [] { TRX_PowerLimitUserFlag = 1, TRX_TypedPowerLimit = 1000.0; },
       [] { EXPECT_EQ(TRX_PowerLimit, 300.0); }},
      {"offset range above the list", [] { offsetRangeID = 7; },
       [] { EXPECT_EQ(offsetRangeID, 0); EXPECT_EQ(TRX_OffsetRangeText, "0-200 nA"); }},
      {"25 offset steps fit offset range 5", [] { offsetRangeID = 5, offsetStep = 25; },
       [] { EXPECT_EQ(offsetStep, 25); EXPECT_DOUBLE_EQ(TRX_OffsetCurrentValue, 0.025); }},
      {"25 offset steps do not fit offset range 4", [] { offsetRangeID = 4, offsetStep = 25; },
       [] { EXPECT_EQ(offsetStep, 20); }},
      {"offset of an unknown polarity is 0", [] { offsetPolarity = "Sideways", offsetStep = 5; },
       [] { EXPECT_EQ(TRX_OffsetCurrentValue, 0.0); }},
      {"typed offset current shows in mA", [] { TRX_OffsetDirect = 1, offsetLevelCurrent = 0.002; },
       [] { EXPECT_EQ(TRX_OffsetCurrentValue, 0.002); EXPECT_EQ(TRX_RangeTileText, "2 mA"); }},
      {"steps 0 and 30", [] { stepGeneratorSteps = 0; }, [] { EXPECT_EQ(stepGeneratorSteps, 1); }},
      {"steps 30", [] { stepGeneratorSteps = 30; }, [] { EXPECT_EQ(stepGeneratorSteps, 24); }},
      {"0.5 mA offset, 0.2 mA steps, 6 steps", [] {
         // 0.5 mA plus 6 times 0.2 mA is the 1.7 mA shown as the maximum.
         offsetRangeID = 4, offsetStep = 5, currentStepSizeID = 15, stepGeneratorSteps = 6;
       },
       [] {
         EXPECT_EQ(TRX_BaseCurrentRange, 2);
         EXPECT_EQ(TRX_BaseGateResistorOhms, 2700.0);
         EXPECT_EQ(TRX_SupplyRangeText, "Max: 1.7 mA");
       }},
      {"voltage mode always uses base range 3", [] { outputMode = "V"; },
       [] { EXPECT_EQ(TRX_BaseCurrentRange, 3); EXPECT_EQ(TRX_BaseGateResistorOhms, 270.0); }},
      {"negative steps", [] { stepGeneratorPolarity = "Negative"; },
       [] { EXPECT_EQ(TRX_VoltageStepSize, -0.1); EXPECT_EQ(TRX_CurrentStepSize, -5e-07); }},
      {"step choice 0 is no step", [] { voltageStepSizeID = currentStepSizeID = 0; },
       [] { EXPECT_EQ(TRX_VoltageStepSize, 0.0); EXPECT_EQ(TRX_CurrentStepSize, 0.0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resets the globals so that a Direct flag or a changed id does not reach the next row.
    SetUp();
    c.set();
    TRX_ApplyControlValues();
    c.check();
  }
}

// In bit-step mode a current step is DAC counts over the gain of the base range that
// the previous call found; the next call settles on the range the step size gives.
TEST_F(TracerControlsTest, BitStepSizesFollowTheBaseRangeOneCallLate) {
  BitStepMode = 1;
  TRX_CalActiveCurrent0Gain = 1e10;
  TRX_CalActiveCurrent3Gain = -1e7;  // the size uses |gain|
  TRX_CalActiveVoltGain = 1e4;
  currentStepSizeID = 5;   // 10 counts
  voltageStepSizeID = 9;   // 100 counts
  // Stands for the range found by an earlier call. The first apply therefore divides 10 counts by
  // 1e7 and gets 1 uA, then settles on range 0; the second divides by 1e10 and gets 1 nA.
  TRX_BaseCurrentRange = 3;
  TRX_ApplyControlValues();
  EXPECT_DOUBLE_EQ(TRX_CurrentStepSize, 1e-6);
  EXPECT_EQ(TRX_BaseCurrentRange, 0);  // 6 steps of 1 uA stay below 30 uA
  EXPECT_EQ(TRX_BitStepCounts, 10);
  EXPECT_DOUBLE_EQ(TRX_VoltageStepSize, 0.01);
  TRX_ApplyControlValues();
  EXPECT_DOUBLE_EQ(TRX_CurrentStepSize, 1e-9);
  EXPECT_EQ(TRX_AdcRangeText, "1.000 nA");  // no zeros stripped from DAC-count sizes

  outputMode = "V";
  TRX_ApplyControlValues();
  EXPECT_EQ(TRX_BitStepCounts, 100);  // the counts of the mode in use
  // Dividing the counts by this gain is impossible; the apply gives a step of 0 instead.
  TRX_CalActiveVoltGain = 0.0;
  TRX_ApplyControlValues();
  EXPECT_EQ(TRX_VoltageStepSize, 0.0);
}

TEST_F(TracerControlsTest, DeviceTypes) {
  // A set drops duplicates, so the size of 16 below also proves that no two types share a key.
  std::set<std::string> keys;
  for (const TrxDeviceTypeInfo& t : kTrxDeviceTypes) {
    keys.insert(t.key);
    EXPECT_TRUE(std::string(t.output) == "I" || std::string(t.output) == "V") << t.key;
    EXPECT_LE(t.firstGraphType, t.lastGraphType) << t.key;
  }
  EXPECT_EQ(keys.size(), 16u);

  struct Case {
    const char* key;
    const char* collector;
    const char* step;
    const char* output;
    int64_t first, last;
  };
  // ZENER and TRIACQ2 have unlike collector and step polarities, so mixed-up columns would show.
  // Equal first and last types, as with 502, are a range of one.
  const Case cases[] = {
      {"PNP", "Negative", "Negative", "I", 100, 199},
      {"PJFET", "Negative", "Negative", "V", 300, 399},
      {"ZENER", "Negative", "Positive", "I", 502, 502},
      {"TRIACQ2", "Positive", "Negative", "I", 651, 651},
      {"OPTO", "Positive", "Positive", "I", 700, 799},
  };
  for (const Case& c : cases) {
    const TrxDeviceTypeInfo* t = TRX_FindDeviceType(c.key);
    ASSERT_NE(t, nullptr) << c.key;
    EXPECT_STREQ(t->collector, c.collector) << c.key;
    EXPECT_STREQ(t->step, c.step) << c.key;
    EXPECT_STREQ(t->offset, c.step) << c.key;  // the offset follows the step generator
    EXPECT_STREQ(t->output, c.output) << c.key;
    EXPECT_EQ(t->firstGraphType, c.first) << c.key;
    EXPECT_EQ(t->lastGraphType, c.last) << c.key;
  }
  EXPECT_EQ(TRX_FindDeviceType("npn"), nullptr);

  // "ReSeT" and the empty type set the three wizard buttons to 0, while NPN leaves them at 3. The
  // collector polarity stays in all three cases: setting the type does not load the polarities
  // listed for it.
  for (const char* type : {"ReSeT", "", "NPN"}) {
    wizardActiveButton = wizardFETActiveButton = wizardOTHERActiveButton = 3;
    collectorSupplyPolarity = "Negative";
    TRX_SetDeviceType(type);
    const int64_t want = std::string(type) == "NPN" ? 3 : 0;
    EXPECT_EQ(wizardActiveButton, want) << type;
    EXPECT_EQ(wizardFETActiveButton, want) << type;
    EXPECT_EQ(wizardOTHERActiveButton, want) << type;
    EXPECT_EQ(collectorSupplyPolarity, "Negative") << type;
  }
}

TEST(TracerTestConfigs, GraphTypeKeys) {
  struct Case {
    const char* cell;
    int64_t key;
  };
  // Blanks before the number are skipped and text after it is ignored. $ starts hexadecimal (12E
  // is 302) and % binary (111110100 is 500). A cell without a number gives 0, and too many digits
  // stop at INT64_MAX.
  const Case cases[] = {{" \t301abc", 301}, {"-7", -7}, {"+12", 12},  {"$12E", 302},
                        {"%111110100", 500}, {"$", 0}, {"GraphType", 0}, {"", 0},
                        {"99999999999999999999999", INT64_MAX}};
  for (const Case& c : cases) EXPECT_EQ(TRX_ParseGraphTypeKey(c.cell), c.key) << '"' << c.cell << '"';
}

class TracerTestConfigsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ALL_InitialiseGlobals()); }
  testsupport::ProgramFolder folder_;
};

TEST_F(TracerTestConfigsTest, FileRowsByKeyTheLastOneWins) {
  // Key 301 appears twice to test replacement. The rows with keys 0, -5 and 2000 must leave no
  // entry; skipping key 0 also drops the header, whose first cell reads as 0.
  testsupport::WriteAll(
      "settings/TestConfigurations.csv",
      "GraphType,Device,Name,Detail\r\n"
      "\r\n"
      "0,,zero\r\n"
      "301,FET,first,d1,xt,yt,vc,X,sub,note,ic,Y,ysub,ynote,ib,extra\r\n"
      "301,FET,second\r\n"
      "$12E,FET,\"hex, quoted\"\r\n"
      "%111110100,DIODE,binary\r\n"
      "2000,,far\r\n"
      "-5,,negative\r\n");
  TRX_LoadTestConfigurations();
  EXPECT_EQ(TRX_TestConfigs[301][2], "second");
  EXPECT_EQ(TRX_TestConfigs[301][3], "");   // the short second row empties the rest
  EXPECT_EQ(TRX_TestConfigs[301][15], "");
  EXPECT_EQ(TRX_TestConfigs[302][2], "hex, quoted");
  EXPECT_EQ(TRX_TestConfigs[500][2], "binary");
  EXPECT_EQ(TRX_TestConfigs[0][2], "");
  // Key 2000 is dropped when loading, not moved to entry 1000.
  EXPECT_EQ(TRX_TestConfigs[1000][2], "");
}

TEST_F(TracerTestConfigsTest, RowAppliedToTheOutputMode) {
  // Row 100 leaves its titles empty so that they are built, row 101 brings its own, and row 1000
  // ends after three cells, the rest counting as empty.
  const std::vector<std::vector<std::string>> rows = {
      {"100", "NPN", "Name", "Detail", "", "", "vc", "V", "CE", "", "ic", "I", "C", "", "ib"},
      {"101", "NPN", "Gain", "", "Xline", "Yline", "VC", "", "", "", "hfe", "", "", "", "hfe"},
      {"1000", "", "Last"}};
  TRX_StoreTestConfigRows(rows, 3, 15);

  struct Case {
    int64_t type;
    const char* output;
    const char* step;
    const char* xUnit;
    const char* yUnit;
    const char* xTitle;
    int64_t templateAfter;
  };
  // In voltage mode the step quantity "ib" becomes "vb", but "hfe" stays. An empty title is built
  // from the axis letter and subscript: V and CE give "X axis: VCE". Type 50 is raised to 100 and
  // 5000 lowered to 1000, and the corrected number is written back to testConfigTemplate.
  const Case cases[] = {
      {100, "V", "vb", "V", "A", "X axis: VCE", 100},
      {100, "I", "ib", "V", "A", "X axis: VCE", 100},
      {101, "V", "hfe", "V", "", "Xline", 101},   // "VC" in capitals still gives volts
      {50, "I", "ib", "V", "A", "X axis: VCE", 100},
      {5000, "I", "", "", "", "X axis: ", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    testConfigTemplate = c.type;
    outputMode = c.output;
    TRX_ApplyTestConfiguration(c.type);
    EXPECT_EQ(TRX_GraphConfig.stepQuantity, c.step);
    EXPECT_EQ(TRX_GraphConfig.xUnit, c.xUnit);
    EXPECT_EQ(TRX_GraphConfig.yUnit, c.yUnit);
    EXPECT_EQ(TRX_GraphConfig.xTitle, c.xTitle);
    EXPECT_EQ(testConfigTemplate, c.templateAfter);
  }
  // Relies on the last case, type 5000, having ended on row 1000.
  EXPECT_EQ(TRX_GraphConfig.configName, "Last");
  EXPECT_EQ(TRX_GraphConfig.yTitle, "Y axis: ");
  TRX_ApplyTestConfiguration(101);
  // The quantity keeps the row's capitals; only the unit lookup ignores them.
  EXPECT_EQ(TRX_GraphConfig.xQuantity, "VC");

  // No file: an empty table, and no message.
  TRX_LoadTestConfigurations();
  // Row 100 was stored above, so the empty texts here show that the load cleared the table.
  TRX_ApplyTestConfiguration(100);
  EXPECT_EQ(TRX_GraphConfig.xTitle, "X axis: ");
  EXPECT_EQ(TRX_GraphConfig.configName, "");
}

// The installed file has a configuration for every device type's first graph type.
TEST(TracerTestConfigsAsset, EveryDeviceTypeHasItsGraphType) {
  testsupport::ProgramFolder folder(true);
  ASSERT_TRUE(ALL_InitialiseGlobals());
  TRX_LoadTestConfigurations();
  for (const TrxDeviceTypeInfo& t : kTrxDeviceTypes) {
    const std::string* row = TRX_TestConfigs[t.firstGraphType];
    EXPECT_FALSE(row[2].empty()) << t.key;
    // The x quantity must have a known unit; hfe is the one exception, as it has none.
    EXPECT_FALSE(TRX_QuantityUnit(row[6])[0] == '\0' && row[6] != "hfe") << t.key;
    EXPECT_FALSE(row[14].empty()) << t.key;
  }
}

}  // namespace
