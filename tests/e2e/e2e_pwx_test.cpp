// End to end under a real X server: the program with a simulated PWX70 on a pseudo-
// terminal, driven with real mouse clicks where it drew its buttons: Connect, Run,
// three seconds of results, Run again. The session and experiment files written at the
// Stop hold one sample per 100 ms, each the simulator's rms voltage and current, and the
// value table's title shows the latest rms voltage.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graph/hit_ids.h"
#include "graph/screen.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "sim/pwx_peer.h"
#include "support/on_screen.h"
#include "support/program_folder.h"
#include "support/program_process.h"
#include "support/x_session.h"

namespace {

using testsupport::ProgramProcess;
using testsupport::WaitFor;
using testsupport::XSession;
using testsupport::XWindowPlace;

constexpr int64_t kCom = 11;

// Where the main window's hit area id is on the screen.
bool OnScreen(XSession& x, ProgramProcess& program, int64_t id, int* sx, int* sy) {
  return testsupport::OnScreen(x, program, kMainWindow, id, sx, sy);
}

TEST(EndToEndUnderX, PowerAnalyserRecordingIsSavedAtTheStop) {
  XSession x;
  ASSERT_TRUE(x.Ok()) << x.Failure();
  testsupport::ProgramFolder folder(true);
  testsupport::WriteAll("developermode.txt", "");   // the power analysers are offered there
  testsupport::WriteAll("settings/system_settings.json",
                        R"({"general": {"activeInstrument": "PWX70"}, "pwx": {"comPort": )" +
                            std::to_string(kCom) + "}}");
  sim::PwxPeer sim(kCom);
  ASSERT_TRUE(sim.Ok());
  ProgramProcess program(folder.Path(), x.ProgramEnv());
  ASSERT_TRUE(program.Started());

  int sx = 0, sy = 0;
  ASSERT_TRUE(OnScreen(x, program, kHitConnect.ribbon, &sx, &sy)) << program.Diagnostics();
  x.Click(sx, sy);
  ASSERT_TRUE(program.WaitForStatus("Connected", 10000)) << program.Diagnostics();
  ASSERT_TRUE(WaitFor([&] { return sim.ResultLines() >= 3; }, 5000));

  ASSERT_TRUE(OnScreen(x, program, kHitRunStop.ribbon, &sx, &sy)) << program.Diagnostics();
  x.Click(sx, sy);
  const int64_t started = plat::ElapsedMs();
  ASSERT_TRUE(program.WaitForErrors("remote: press 847", 5000)) << program.Diagnostics();
  plat::SleepMs(3000);
  ASSERT_TRUE(OnScreen(x, program, kHitRunStop.ribbon, &sx, &sy)) << program.Diagnostics();
  x.Click(sx, sy);
  ASSERT_TRUE(program.WaitForErrors("remote: press 847", 5000, 2)) << program.Diagnostics();
  const int64_t recorded = plat::ElapsedMs() - started;

  std::vector<std::string> sessions, experiments;
  ASSERT_TRUE(WaitFor([&] {
    sessions = plat::ListFolder("sessions/PWX70", "PWX70_Session_*.json");
    experiments = plat::ListFolder("experiments/PWX70", "*.json");
    return sessions.size() == 1 && experiments.size() == 1;
  }, 10000)) << program.Diagnostics();

  plat::Json session, experiment;
  ASSERT_TRUE(plat::LoadJsonFile("sessions/PWX70/" + sessions[0], session));
  ASSERT_TRUE(plat::LoadJsonFile("experiments/PWX70/" + experiments[0], experiment));
  const plat::Json& rows = session["samples"];
  // One sample a 100 ms of the recording, give or take the clicks' own travel.
  EXPECT_GE(static_cast<int64_t>(rows.size()), 25);
  EXPECT_LE(static_cast<int64_t>(rows.size()), recorded / 100 + 2);
  EXPECT_EQ(session["total_samples"], rows.size());
  const sim::PwxModel model;
  // The first sample may fall before the first result of the period is counted.
  for (size_t i = 1; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(rows[i][0].get<double>(), model.voltsRms, 1e-3);
    EXPECT_NEAR(rows[i][1].get<double>(), model.ampsRms, 1e-3);
    EXPECT_EQ(rows[i][2].get<std::string>().size(), 8u);
  }
  const plat::Json& table = experiment["datasets"][0]["rows"];
  ASSERT_EQ(table.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(table[i][0], i);
    EXPECT_EQ(table[i][1], rows[i][2]);
    EXPECT_EQ(table[i][2], rows[i][0]);
    EXPECT_EQ(table[i][3], rows[i][1]);
  }
  EXPECT_EQ(experiment["experiment"]["total_samples"], rows.size());

  // The value table's title reads the latest rms voltage, as drawn on the display.
  const std::string image = std::to_string(kMainDisplayImage);
  program.Command("texts " + image);
  ASSERT_TRUE(program.WaitForErrors("remote: texts " + image + " end", 5000)) << program.Diagnostics();
  char title[64];
  std::snprintf(title, sizeof title, " Vrms  %.3f V\n", model.voltsRms);
  EXPECT_NE(program.Errors().find(title), std::string::npos) << program.Diagnostics();

  XWindowPlace main;
  ASSERT_TRUE(x.FindWindow(program.Pid(), "", 5000, &main));
  x.CloseWindow(main.id);
  EXPECT_EQ(program.WaitForEnd(15000), 0) << program.Diagnostics();
  EXPECT_EQ(program.Errors().find("dialog:"), std::string::npos) << program.Diagnostics();
}

}  // namespace
