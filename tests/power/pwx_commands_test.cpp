// The power analysers' commands, one table of (id, state before -> state after).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>
#include <string>

#include "core/core_state.h"
#include "graph/hit_ids.h"
#include "power/pwx_commands.h"
#include "power/pwx_fixture.h"
#include "power/pwx_hit_ids.h"
#include "support/program_folder.h"
#include "ribbon/ribbon_state.h"

namespace {

using pwxtest::PwxTest;

// Sends panel commands to the power analysers' handler and compares the state before and after.
// PwxState is a snapshot of the globals involved: a case edits a default snapshot, Apply writes it
// out, the command runs, and Read collects the result for a comparison of every field. A command
// that touches something its case does not mention therefore fails too. Two further tests follow
// the gain cycles over several presses and the switching of the test signal.
struct PwxState {
  // Both ranges start at their largest value, which is why [-] goes to 150 V and [+] on the
  // current has nowhere to go.
  double volts = 300, amps = 10;
  int64_t vTrace = 1, iTrace = 1, timebase = 0, acquisition = 0, page = 0;
  int64_t viewFlag = 1, layoutFlag = 1, viewMode = 2, connectStep = 0, connect = 0;
  std::string model = "PWX70";

  // Writes every field, so no case inherits state from the one before it.
  void Apply() const {
    PWX_VoltageRange = volts;
    PWX_CurrentRange = amps;
    PWX_VoltageTraceOn = vTrace;
    PWX_ShowCurrentTrace = iTrace;
    PWX_TimebaseIndex = timebase;
    PWX_AcquisitionIndex = acquisition;
    PWX_ValueTableMode = page;
    PWX_ViewFlag1 = viewFlag;
    PWX_LayoutFlag1 = layoutFlag;
    PWX_ViewMode = viewMode;
    PWX_ConnectStep = connectStep;
    ConnectRequestFlag = connect;
    activeInstrument = model;
  }

  // Must cover the same globals as Apply. A field left out here would keep its default and no
  // longer show what the command did.
  static PwxState Read() {
    PwxState s;
    s.volts = PWX_VoltageRange;
    s.amps = PWX_CurrentRange;
    s.vTrace = PWX_VoltageTraceOn;
    s.iTrace = PWX_ShowCurrentTrace;
    s.timebase = PWX_TimebaseIndex;
    s.acquisition = PWX_AcquisitionIndex;
    s.page = PWX_ValueTableMode;
    s.viewFlag = PWX_ViewFlag1;
    s.layoutFlag = PWX_LayoutFlag1;
    s.viewMode = PWX_ViewMode;
    s.connectStep = PWX_ConnectStep;
    s.connect = ConnectRequestFlag;
    s.model = activeInstrument;
    return s;
  }

  // Compares member by member, so a new field counts at once, but it is meaningful only when Apply
  // and Read carry it too.
  bool operator==(const PwxState&) const = default;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside PwxState.
void PrintTo(const PwxState& s, std::ostream* os) {
  *os << "{V " << s.volts << " A " << s.amps << " traces " << s.vTrace << s.iTrace << " tb "
      << s.timebase << " acq " << s.acquisition << " page " << s.page << " view " << s.viewFlag
      << s.layoutFlag << s.viewMode << " step " << s.connectStep << " connect " << s.connect << "}";
}

TEST_F(PwxTest, CommandsMoveTheStateAsTheTableSays) {
  struct Case {
    const char* name;
    int64_t id;
    std::function<void(PwxState&)> before, after;
  };
  // As "before" it leaves the defaults; as "after" it says that the command must change nothing.
  const auto none = [](PwxState&) {};
  // The voltage gain rounds before it looks up the cycle: 79.6 becomes 80 and steps to 40, while
  // 75 is not in the cycle and goes to 300. The view flag, layout flag and view mode may not all
  // be 0: the last flag left on stays on, and view mode 2 wraps to 0 only beside a flag, otherwise
  // to 1. Connect on the PWX700 depends on the step: 0 starts, 11 asks to stop with 100, and 5 is
  // left alone.
  const std::vector<Case> cases = {
      {"V1 field hides the voltage trace", 1326, none, [](PwxState& s) { s.vTrace = 0; }},
      {"C1 field shows the current trace", 1335, [](PwxState& s) { s.iTrace = 0; },
       [](PwxState& s) { s.iTrace = 1; }},
      {"V1 [-] steps to the next smaller range", 1324, none, [](PwxState& s) { s.volts = 150; }},
      {"C1 [+] at the largest range stays", 1334, none, none},
      {"voltage gain from 10 V wraps to 300 V", 1378, [](PwxState& s) { s.volts = 10; },
       [](PwxState& s) { s.volts = 300; }},
      {"voltage gain outside the cycle goes to 300 V", 1378, [](PwxState& s) { s.volts = 75; },
       [](PwxState& s) { s.volts = 300; }},
      {"voltage gain rounds first", 1378, [](PwxState& s) { s.volts = 79.6; },
       [](PwxState& s) { s.volts = 40; }},
      {"current gain 0.5 A to 0.25 A", 1387, [](PwxState& s) { s.amps = 0.5; },
       [](PwxState& s) { s.amps = 0.25; }},
      {"current gain 0.25 A back to 10 A", 1387, [](PwxState& s) { s.amps = 0.25; },
       [](PwxState& s) { s.amps = 10; }},
      {"timebase + at the end stays 6", 1398, [](PwxState& s) { s.timebase = 6; },
       [](PwxState& s) { s.timebase = 6; }},
      {"timebase - from 3", 1397, [](PwxState& s) { s.timebase = 3; },
       [](PwxState& s) { s.timebase = 2; }},
      {"acquisition + from 0", 1407, none, [](PwxState& s) { s.acquisition = 1; }},
      {"acquisition - at 0 stays", 1406, none, none},
      {"value table page 4 wraps to 0", 1414, [](PwxState& s) { s.page = 4; },
       [](PwxState& s) { s.page = 0; }},
      {"value table page 1 to 2", 1414, [](PwxState& s) { s.page = 1; },
       [](PwxState& s) { s.page = 2; }},
      {"view flag alone turns off and on again", 1297,
       [](PwxState& s) { s.viewFlag = 1, s.layoutFlag = 0, s.viewMode = 0; }, none},
      {"view flag off beside the layout flag", 1297, none, [](PwxState& s) { s.viewFlag = 0; }},
      {"layout flag alone stays on", 1261,
       [](PwxState& s) { s.viewFlag = 0, s.layoutFlag = 1, s.viewMode = 0; }, none},
      {"view mode 2 with both flags off gives 1", 829,
       [](PwxState& s) { s.viewFlag = 0, s.layoutFlag = 0, s.viewMode = 2; },
       [](PwxState& s) { s.viewMode = 1; }},
      {"view mode 2 wraps to 0 beside a flag", 829, none, [](PwxState& s) { s.viewMode = 0; }},
      {"PWX70 connect raises the request", 802, none, [](PwxState& s) { s.connect = 1; }},
      {"PWX700 connect starts the sequence", 802, [](PwxState& s) { s.model = "PWX700"; },
       [](PwxState& s) { s.connectStep = 1; }},
      {"PWX700 connect when connected asks to stop", 802,
       [](PwxState& s) { s.model = "PWX700", s.connectStep = 11; },
       [](PwxState& s) { s.connectStep = 100; }},
      {"PWX700 connect mid-sequence does nothing", 802,
       [](PwxState& s) { s.model = "PWX700", s.connectStep = 5; }, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PwxState start;
    c.before(start);
    start.Apply();
    // Built from the start state, not from the globals, so the expectation is independent of what
    // the command does.
    PwxState want = start;
    c.after(want);
    // The result says that the command was recognised; it is 1 even when the state stays as it
    // was.
    EXPECT_EQ(PWX_HandlePanelCommand(c.id), 1);
    EXPECT_EQ(PwxState::Read(), want);
  }
  EXPECT_EQ(PWX_HandlePanelCommand(kHitGraphTitle), 0);   // not the family's
}

TEST_F(PwxTest, CurrentGainCyclesThroughAllRangesInSixPresses) {
  const double want[] = {5, 2, 1, 0.5, 0.25, 10};
  for (const double amps : want) {
    PWX_HandlePanelCommand(1387);
    EXPECT_EQ(PWX_CurrentRange, amps);
  }
  // Only the end point is checked here: six presses bring the voltage range back to 300 V.
  for (int k = 0; k < 6; ++k) PWX_HandlePanelCommand(1378);
  EXPECT_EQ(PWX_VoltageRange, 300);
}

TEST_F(PwxTest, TheTestSignalStartsAndStopsWithoutReloading) {
  // The first press loads this file, so it must exist by then. Its single row lands at index 1.
  testsupport::WriteAll(folder_.Path() + "synth.csv", "1,1,50,1,1,0,0,0\n");
  PWX_HandlePanelCommand(kHitPwxSynthSignal);
  EXPECT_EQ(PWX_RecordRequest, 1);
  EXPECT_EQ(PWX_SynthColumn1[1], 1);
  PWX_SynthColumn1[1] = 7;   // a reload would put the file's 1 back
  PWX_HandlePanelCommand(kHitPwxSynthSignal);
  EXPECT_EQ(PWX_RecordRequest, 0);
  EXPECT_EQ(PWX_SynthColumn1[1], 7);
}

}  // namespace
