// End to end under a real X server: the program as its own process on an X display of
// the test's own, clicked with real mouse events (XTest) where the program drew its
// buttons, with real dialogs answered by real keys. What a user does: a sweep of the
// simulated curve tracer; clicks that must each reach the dispatcher once, however
// they arrive; a close of the main window while a start-up message box is up.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graph/hit_ids.h"
#include "platform/files.h"
#include "sim/trx_sim.h"
#include "support/on_screen.h"
#include "support/program_folder.h"
#include "support/program_process.h"
#include "support/x_session.h"
#include "tracer/trx_hit_ids.h"

namespace {

using testsupport::ProgramProcess;
using testsupport::WaitFor;
using testsupport::XSession;
using testsupport::XWindowPlace;

constexpr int64_t kMainWindow = 26;
constexpr int64_t kCom = 9;

// Where the main window's hit area id is on the screen.
bool OnScreen(XSession& x, ProgramProcess& program, int64_t id, int* sx, int* sy) {
  return testsupport::OnScreen(x, program, kMainWindow, id, sx, sy);
}

std::string Press(int64_t id) { return "remote: press " + std::to_string(id) + "\n"; }

// A curve tracer set up with its calibration, so that no box stands in the way.
void WriteTracerSettings() {
  testsupport::WriteAll("settings/system_settings.json",
                        R"({"general": {"activeInstrument": "TRX803"}, "trx803": {"comPort": )" +
                            std::to_string(kCom) + "}}");
  testsupport::WriteAll("settings/TRX803_cal.txt", sim::TrxSimCalibrationImage());
}

TEST(EndToEndUnderX, SweepWithRealClicksAndTheCloseBoxEndsWithTheHighVoltageOff) {
  XSession x;   // before the simulator's threads
  ASSERT_TRUE(x.Ok()) << x.Failure();
  testsupport::ProgramFolder folder(true);
  WriteTracerSettings();
  sim::TrxSim sim(kCom);
  ASSERT_TRUE(sim.Ok());
  sim.SetRampEntries(4);
  ProgramProcess program(folder.Path(), x.ProgramEnv());
  ASSERT_TRUE(program.Started());

  int sx = 0, sy = 0;
  // Connect: press and release as separate events.
  ASSERT_TRUE(OnScreen(x, program, kHitConnect.ribbon, &sx, &sy)) << program.Diagnostics();
  x.Press(sx, sy);
  ASSERT_TRUE(program.WaitForErrors(Press(kHitConnect.ribbon), 10000)) << program.Diagnostics();
  x.Release(sx, sy);
  ASSERT_TRUE(program.WaitForStatus("Idling, HV is OFF", 10000)) << program.Diagnostics();
  // The high voltage and Run: each a click whose press and release come together.
  ASSERT_TRUE(OnScreen(x, program, kHitHv.ribbon, &sx, &sy)) << program.Diagnostics();
  x.Click(sx, sy);
  ASSERT_TRUE(program.WaitForStatus("Idling, HV is ON", 10000)) << program.Diagnostics();
  ASSERT_TRUE(OnScreen(x, program, kHitRunStop.ribbon, &sx, &sy)) << program.Diagnostics();
  x.Click(sx, sy);
  ASSERT_TRUE(program.WaitForStatus("Test complete", 25000)) << program.Diagnostics();
  EXPECT_TRUE(WaitFor([] { return plat::FileExists("sampleruns_TRX/0001.csv"); }, 5000));
  EXPECT_TRUE(sim.HvOn());

  // The window manager's close request: the program ends and switches the voltage off.
  XWindowPlace main;
  ASSERT_TRUE(x.FindWindow(program.Pid(), "", 5000, &main));
  x.CloseWindow(main.id);
  EXPECT_EQ(program.WaitForEnd(15000), 0) << program.Diagnostics();
  EXPECT_TRUE(WaitFor([&] { return !sim.HvOn(); }, 5000));
  EXPECT_EQ(program.Count("remote: press "), 3u) << program.Diagnostics();
}

TEST(EndToEndUnderX, EveryClickReachesTheDispatcherOnce) {
  XSession x;
  ASSERT_TRUE(x.Ok()) << x.Failure();
  testsupport::ProgramFolder folder(true);
  WriteTracerSettings();
  ProgramProcess program(folder.Path(), x.ProgramEnv());
  ASSERT_TRUE(program.Started());

  // Info only turns an overlay on and off: a button that can be clicked again and again.
  const int64_t target = kHitInfo.ribbon;
  int ix = 0, iy = 0;
  ASSERT_TRUE(OnScreen(x, program, target, &ix, &iy)) << program.Diagnostics();
  // A dialog opened by a press takes that press's release: the power limit's value box.
  const auto openAndEscapeDialog = [&] {
    int dx = 0, dy = 0;
    ASSERT_TRUE(OnScreen(x, program, kHitTrxMaxPower.value(), &dx, &dy));
    const size_t shown = program.Count("dialog: input");
    x.Click(dx, dy);
    ASSERT_TRUE(program.WaitForErrors("dialog: input", 10000, shown + 1)) << program.Diagnostics();
    // The box takes the key once it is up and has the focus: Escape until it is gone.
    XWindowPlace box;
    ASSERT_TRUE(x.FindWindow(program.Pid(), "Power Limit", 10000, &box));
    const auto gone = [&] {
      for (const XWindowPlace& w : x.Windows(program.Pid())) {
        if (w.id == box.id) return false;
      }
      return true;
    };
    bool closed = false;
    for (int attempt = 0; attempt < 20 && !closed; ++attempt) {
      x.Key("Escape");
      closed = WaitFor(gone, 500);
    }
    ASSERT_TRUE(closed);
  };
  const struct {
    const char* what;
    std::function<void()> before;   // what the user did just before
    std::function<void()> click;
    size_t presses;                 // presses the dispatcher must see on the target
  } cases[] = {
      {"press and release in one batch", [] {}, [&] { x.Click(ix, iy); }, 1},
      {"press and release apart", [] {}, [&] { x.Press(ix, iy); x.Release(ix, iy); }, 1},
      {"two clicks in one batch (a double click)", [] {}, [&] { x.Click(ix, iy); x.Click(ix, iy); }, 2},
      {"first click after a dialog closed", openAndEscapeDialog, [&] { x.Click(ix, iy); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    const size_t before = program.Count(Press(target));
    // After a dialog the first click must land: repeat nothing, wait for it.
    c.click();
    EXPECT_TRUE(program.WaitForErrors(Press(target), 10000, before + c.presses)) << program.Diagnostics();
    // And no more than those: a later, separate click is counted apart.
    x.Press(ix, iy);
    x.Release(ix, iy);
    ASSERT_TRUE(program.WaitForErrors(Press(target), 10000, before + c.presses + 1)) << program.Diagnostics();
    EXPECT_EQ(program.Count(Press(target)), before + c.presses + 1);
  }
}

TEST(EndToEndUnderX, CloseDuringTheStartUpBoxEndsTheProgramOnceTheBoxIsAnswered) {
  XSession x;
  ASSERT_TRUE(x.Ok()) << x.Failure();
  testsupport::ProgramFolder folder(true);
  // No calibration file: the curve tracer's start-up says so in a box.
  testsupport::WriteAll("settings/system_settings.json", R"({"general": {"activeInstrument": "TRX803"}})");
  plat::DeleteFile("settings/TRX803_cal.txt");
  ProgramProcess program(folder.Path(), x.ProgramEnv());
  ASSERT_TRUE(program.Started());

  ASSERT_TRUE(program.WaitForErrors("dialog: message | Cannot find calibration file", 20000))
      << program.Diagnostics();
  XWindowPlace main, box;
  ASSERT_TRUE(x.FindWindow(program.Pid(), "Cannot find calibration file", 10000, &box));
  ASSERT_TRUE(WaitFor([&] {
    for (const XWindowPlace& w : x.Windows(program.Pid())) {
      if (w.id != box.id) main = w;
    }
    return main.id != 0;
  }, 10000));
  x.CloseWindow(main.id);
  // The box is answered after the close: the program ends then, on its own.
  x.Key("Return");
  EXPECT_EQ(program.WaitForEnd(15000), 0) << program.Diagnostics();
}

}  // namespace
