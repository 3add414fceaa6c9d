// The picoammeters' panel commands: each id's effect on the control state, the gang
// rules, the bounds, the help topics, and the best fixed Y scale.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/core_state.h"
#include "graph/graph_state.h"
#include "picoammeter/pkm_panel_commands.h"
#include "picoammeter/pkm_state.h"
#include "pkm_fixture.h"
#include "ribbon/ribbon_state.h"

namespace {

using pkmtest::PkmTest;

// Sends panel command ids to PKM_HandlePanelCommand and checks the control state, the return value
// and HelpTopic afterwards. A table drives the accepted ids: a row prepares the globals, sends its
// id once and judges what changed, which covers the bounds, the ganging of channel 2 to channel 1
// and the axis choices. A second test sends a list of ids while the model is PKM600 and expects a
// 0 and untouched state. The last test sets the three graph scaling globals and asks
// PKM_FindBestYScale for an index; its first row has the same numbers as the Y auto box row of the
// table, and both expect 11.
class PkmPanelCommandsTest : public PkmTest {};

TEST_F(PkmPanelCommandsTest, EachIdChangesItsSettingWithinBoundsAndSetsItsTopic) {
  // The two functions capture nothing and work on the program's globals: before prepares them,
  // after tells whether the command left them as expected. topic is the HelpTopic the id must set,
  // and no row expects 0.
  struct Case {
    const char* what;
    const char* model;
    int64_t id;
    std::function<void()> before;
    std::function<bool()> after;
    int64_t topic;
  };
  // The start values are chosen so that a wrong rule shows. Ganged range up starts from 3 and 0
  // and expects 4 and 4, so channel 2 takes channel 1's index; a step of its own would give 1.
  // MAXIMUM + has a reading of 3e-9 with a null of 1e-9 active and expects 3e-9, where a
  // null-corrected restart would give 2e-9. Source 39.5 V up must end at 40 V exactly, and 0.5 V
  // down at 0 V.
  const Case cases[] = {
      {"range down at 0 stays, auto off", "PKM600", 1973, [] { PKM_Ch1RangeIndex = 0; modeChanOne = 1; },
       [] { return PKM_Ch1RangeIndex == 0 && modeChanOne == 0; }, 18},
      {"ganged range up carries ch2, both manual", "PKM620", 1974,
       [] { PKM_GangRange = 1; PKM_Ch1RangeIndex = 3; PKM_Ch2RangeIndex = 0; modeChanTwo = 1; },
       [] { return PKM_Ch1RangeIndex == 4 && PKM_Ch2RangeIndex == 4 && modeChanTwo == 0; }, 18},
      {"ganged ch2 range up does nothing", "PKM620", 2055, [] { PKM_GangRange = 1; PKM_Ch2RangeIndex = 2; },
       [] { return PKM_Ch2RangeIndex == 2; }, 18},
      {"ganged auto on: both on, counters reset", "PKM620", 1979,
       [] { PKM_GangRange = 1; modeChanOne = 0; modeChanTwo = 0; PKM_AutoRangeCountCh2 = 5; PKM_Ch1AutoRangeCount = 3; },
       [] { return modeChanOne == 1 && modeChanTwo == 1 && PKM_AutoRangeCountCh2 == 0 && PKM_Ch1AutoRangeCount == 0; },
       18},
      {"ganged auto off: counters kept", "PKM620", 1979,
       [] { PKM_GangRange = 1; modeChanOne = 1; modeChanTwo = 1; PKM_AutoRangeCountCh2 = 5; },
       [] { return modeChanOne == 0 && modeChanTwo == 0 && PKM_AutoRangeCountCh2 == 5; }, 18},
      {"null on takes the current", "PKM600", 2116,
       [] { PKM_Ch1NullActive = 0; PKM_Ch1Current = 4e-9; PKM_Ch1NullOffset = 0; },
       [] { return PKM_Ch1NullActive == 1 && PKM_Ch1NullOffset == 4e-9; }, 18},
      {"null off keeps the offset", "PKM600", 2116, [] { PKM_Ch1NullActive = 1; PKM_Ch1NullOffset = 4e-9; },
       [] { return PKM_Ch1NullActive == 0 && PKM_Ch1NullOffset == 4e-9; }, 18},
      {"rate up at 2 stays", "PKM600", 2109, [] { pkmSampleRate = 2; }, [] { return pkmSampleRate == 2; }, 18},
      {"averaging down at 0 stays", "PKM600", 2153, [] { PKM_AveragingIndex = 0; },
       [] { return PKM_AveragingIndex == 0; }, 18},
      {"source 39.5 V up is 40 V", "PKM600", 1983, [] { PKM_SourceVoltageCh1 = 39.5F; },
       [] { return PKM_SourceVoltageCh1 == 40.0F; }, 19},
      {"source 0.5 V down is 0 V", "PKM600", 1982, [] { PKM_SourceVoltageCh1 = 0.5F; },
       [] { return PKM_SourceVoltageCh1 == 0.0F; }, 19},
      {"ganged polarity carries ch2", "PKM620", 1987,
       [] { PKM_GangSourceFlag = 1; PKM_Ch1SourcePolarity = "Positive"; PKM_Ch2SourcePolarity = "Positive"; },
       [] { return PKM_Ch1SourcePolarity == "Negative" && PKM_Ch2SourcePolarity == "Negative"; }, 19},
      {"ganged ch2 source off does nothing", "PKM620", 2170, [] { PKM_GangSourceFlag = 1; PKM_Ch2SourceOnOff = "On"; },
       [] { return PKM_Ch2SourceOnOff == "On"; }, 19},
      {"source button toggles", "PKM600", 2161, [] { PKM_SourceOnOffCh1 = "Off"; },
       [] { return PKM_SourceOnOffCh1 == "On"; }, 19},
      {"time/div up at 12 stays", "PKM600", 2181, [] { timebaseIndex = 12; }, [] { return timebaseIndex == 12; }, 20},
      {"Y scale down at 0 stays", "PKM600", 2207, [] { yScaleIndex = 0; }, [] { return yScaleIndex == 0; }, 20},
      {"Y auto box: fixed back to auto", "PKM600", 2213, [] { yScaleIndex = 9; }, [] { return yScaleIndex == 0; }, 20},
      {"Y auto box: auto to the closest fixed", "PKM600", 2213,
       [] { yScaleIndex = 0; GraphYFullScaleMantissa = 1.5; GraphYDecade = 1e-8; GraphYDivisions = 5; },
       [] { return yScaleIndex == 11; }, 20},
      {"CENTRE", "PKM600", 2233, [] { yAxisMode = 0; }, [] { return yAxisMode == 1; }, 20},
      {"UTC labels", "PKM600", 2287, [] { timeDisplayMode = 0; }, [] { return timeDisplayMode == 3; }, 20},
      {"MAXIMUM + restarts from the reading, no null", "PKM600", 1999,
       [] { PKM_Ch1PeakPositive = 9e-9; PKM_Ch1Reading = 3e-9; PKM_Ch1NullActive = 1; PKM_Ch1NullOffset = 1e-9; },
       [] { return PKM_Ch1PeakPositive == 3e-9; }, 21},
      {"ch2 MAXIMUM -", "PKM620", 2089, [] { PKM_Ch2PeakNegative = -9e-9; PKM_Ch2Reading = -2e-9; },
       [] { return PKM_Ch2PeakNegative == -2e-9; }, 21},
      {"gang range on copies range and auto", "PKM620", 757,
       [] { PKM_GangRange = 0; PKM_Ch1RangeIndex = 5; modeChanOne = 0; modeChanTwo = 1; },
       [] { return PKM_GangRange == 1 && PKM_Ch2RangeIndex == 5 && modeChanTwo == 0; }, 18},
      {"gang dot only toggles the shown flag", "PKM620", 766,
       [] { PKM_GangSourceFlag = 0; RibbonShown[775] = 0; },
       [] { return PKM_GangSourceFlag == 0 && RibbonShown[775] == 1; }, 18},
      {"topic-only area", "PKM600", 1962, [] {}, [] { return true; }, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reset comes first so that a gang flag or null set by an earlier row doesn't reach this
    // one; the model is set after it, and the row's own setup last.
    PKM_ResetState();
    activeInstrument = c.model;
    // Zero is a value no row expects, so an id that changes its setting but forgets its topic
    // fails below.
    HelpTopic = 0;
    c.before();
    EXPECT_EQ(PKM_HandlePanelCommand(c.id), 1);
    EXPECT_TRUE(c.after());
    EXPECT_EQ(HelpTopic, c.topic);
  }
}

// An id refused for the model must have no side effect at all: the return is 0, the help topic
// stays as it was and channel 2's range keeps its index.
TEST_F(PkmPanelCommandsTest, ChannelTwoIdsAreNotThePkm600s) {
  activeInstrument = "PKM600";
  for (int64_t id : {2054, 2055, 2060, 2063, 2064, 2068, 2069, 2080, 2089, 2125, 2170, 2197, 2359, 757, 748}) {
    // Start at 3, away from 0, so that a step in either direction would be seen; 2055, for
    // instance, is the range up of channel 2 and would give 4.
    PKM_Ch2RangeIndex = 3;
    HelpTopic = 0;
    EXPECT_EQ(PKM_HandlePanelCommand(id), 0) << id;
    EXPECT_EQ(HelpTopic, 0) << id;
    EXPECT_EQ(PKM_Ch2RangeIndex, 3) << id;
  }
  // An id outside the list is answered with 0 as well, so a caller can't tell an unknown id from
  // one refused for the model.
  EXPECT_EQ(PKM_HandlePanelCommand(12345), 0);
}

TEST_F(PkmPanelCommandsTest, BestFixedScaleIsTheLogarithmicallyClosest) {
  struct Case {
    double mantissa, decade;
    int64_t divisions, index;
  };
  // The wanted scale is mantissa * decade / divisions: 1.5 * 1e-8 / 5 = 3e-9 A/div. On a
  // logarithmic scale 3e-9 is a factor 1.5 from 2e-9 and about 1.67 from 5e-9, so 2e-9 at index 11
  // wins. Values off either end take the end index. The rows without a usable scale expect 1 and
  // not 0, because yScaleIndex 0 stands for auto.
  const Case cases[] = {
      {1.5, 1e-8, 5, 11},   // 3e-9 A/div: 2e-9 is closer than 5e-9
      {5, 1e-6, 5, 19},     // exactly 1e-6
      {1, 1e-2, 5, 27},     // beyond the largest
      {1, 1e-13, 5, 1},     // below the smallest
      {0, 1, 5, 1},         // nothing scaled yet
      {1, 1e-6, 0, 1},      // no divisions
  };
  for (const Case& c : cases) {
    // All three globals are set for each row, so no scaling is carried over from the row before.
    GraphYFullScaleMantissa = c.mantissa;
    GraphYDecade = c.decade;
    GraphYDivisions = c.divisions;
    EXPECT_EQ(PKM_FindBestYScale(), c.index) << c.mantissa * c.decade;
  }
}

}  // namespace
