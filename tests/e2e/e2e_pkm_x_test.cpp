// End to end under a real X server: the program recording the simulated picoammeter,
// driven with real mouse events where it drew its controls. Connect, a source voltage,
// Run, Pause, Run and Stop give one session file of two contiguous segments and an
// experiment file that agree with each other and with the simulated instrument; the
// program leaves the instrument stopped when it ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graph/hit_ids.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "sim/pkm_sim.h"
#include "support/on_screen.h"
#include "support/program_folder.h"
#include "support/program_process.h"
#include "support/x_session.h"

namespace {

using testsupport::ProgramProcess;
using testsupport::WaitFor;
using testsupport::XSession;
using testsupport::XWindowPlace;

constexpr int64_t kMainWindow = 26;
constexpr int64_t kCom = 11;
constexpr int64_t kSourcePlus = 1983;     // channel-1 source [+]
constexpr int64_t kSourceButton = 2161;   // channel-1 SOURCE: ON / OFF
constexpr double kLoadOhms = 5000.0;
constexpr double kVolts = 5.0;
constexpr uint32_t kRunBit = 0x10000;

// Where the main window's hit area id is on the screen.
bool OnScreen(XSession& x, ProgramProcess& program, int64_t id, int* sx, int* sy) {
  return testsupport::OnScreen(x, program, kMainWindow, id, sx, sy);
}

std::string Press(int64_t id) { return "remote: press " + std::to_string(id) + "\n"; }

// A real click on a hit area, waited for until the dispatcher has seen it.
void ClickHit(XSession& x, ProgramProcess& program, int64_t id) {
  int sx = 0, sy = 0;
  ASSERT_TRUE(OnScreen(x, program, id, &sx, &sy)) << program.Diagnostics();
  const size_t before = program.Count(Press(id));
  x.Click(sx, sy);
  ASSERT_TRUE(program.WaitForErrors(Press(id), 10000, before + 1)) << program.Diagnostics();
}

plat::Json LoadOnly(const std::string& folder) {
  const std::vector<std::string> files = plat::ListFolder(folder, "*.json");
  EXPECT_EQ(files.size(), 1u) << folder;
  plat::Json doc;
  if (files.size() == 1) {
    EXPECT_TRUE(plat::LoadJsonFile(folder + files[0], doc)) << files[0];
  }
  return doc;
}

TEST(EndToEndUnderX, PicoammeterRecordingWithAPauseGivesTwoSegmentsAndAgreeingFiles) {
  XSession x;   // before the simulator's threads
  ASSERT_TRUE(x.Ok()) << x.Failure();
  testsupport::ProgramFolder folder(true);
  testsupport::WriteAll("settings/system_settings.json",
                        R"({"general": {"activeInstrument": "PKM600"}, "pkm": {"pkm600ComPort": )" +
                            std::to_string(kCom) + R"(, "autoRunOnConnect": 0}})");
  sim::PkmSim sim(kCom, 1);
  ASSERT_TRUE(sim.Ok());
  sim.SetLoad(1, kLoadOhms);
  sim.SetTimeScale(5);   // the calibration download in seconds rather than a minute
  ProgramProcess program(folder.Path(), x.ProgramEnv());
  ASSERT_TRUE(program.Started());

  ClickHit(x, program, kHitConnect.ribbon);
  // Currents are right once the instrument's calibration is in effect.
  ASSERT_TRUE(program.WaitForErrors("remote: status Connected (CAL#9-DONE)", 60000)) << program.Diagnostics();
  for (int v = 0; v < static_cast<int>(kVolts); ++v) ClickHit(x, program, kSourcePlus);
  ClickHit(x, program, kSourceButton);   // the output starts off
  plat::SleepMs(2000);   // the source and the averaging settle

  ClickHit(x, program, kHitRunStop.ribbon);
  plat::SleepMs(1500);
  ClickHit(x, program, kHitPause.ribbon);
  const int64_t pauseMs = 1500;
  plat::SleepMs(pauseMs);
  ClickHit(x, program, kHitRunStop.ribbon);   // resumes
  plat::SleepMs(1500);
  ClickHit(x, program, kHitRunStop.ribbon);   // stops: both files written
  ASSERT_TRUE(WaitFor([] { return !plat::ListFolder("sessions/PKM600/", "*.json").empty(); }, 10000))
      << program.Diagnostics();

  const plat::Json session = LoadOnly("sessions/PKM600/");
  const plat::Json experiment = LoadOnly("experiments/PKM600/");
  const int64_t total = session["total_samples"].get<int64_t>();
  ASSERT_GT(total, 10);
  const plat::Json& rows = session["samples"];
  ASSERT_EQ(static_cast<int64_t>(rows.size()), total);
  const plat::Json& segments = session["segments"];
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0]["start"], 0);
  EXPECT_EQ(segments[1]["start"].get<int64_t>(), segments[0]["end"].get<int64_t>() + 1);
  EXPECT_EQ(segments[1]["end"].get<int64_t>(), total - 1);
  const double expected = kVolts / kLoadOhms;
  for (int64_t i = 0; i < total; ++i) {
    EXPECT_NEAR(rows[i][0].get<double>(), expected, expected * 0.01) << i;
    if (i > 0) {
      EXPECT_GT(rows[i][5].get<int64_t>(), rows[i - 1][5].get<int64_t>()) << i;
    }
  }
  // The gap spans the pause as the program saw it: the two clicks may reach it with
  // different delays on a busy machine, so it may fall short of the test's own pause by
  // those few milliseconds; it is still far longer than the 50 ms between samples.
  const int64_t resume = segments[1]["start"].get<int64_t>();
  constexpr int64_t kClickDelaysMs = 250;
  EXPECT_GE(rows[resume][5].get<int64_t>() - rows[resume - 1][5].get<int64_t>(),
            pauseMs - kClickDelaysMs);

  EXPECT_EQ(experiment["experiment"]["total_samples"], total);
  const plat::Json& data = experiment["datasets"][0]["rows"];
  ASSERT_EQ(static_cast<int64_t>(data.size()), total);
  for (int64_t i = 0; i < total; ++i) EXPECT_EQ(data[i][3], rows[i][0]) << i;
  EXPECT_EQ(experiment["experiment"]["segments"].size(), 2u);

  XWindowPlace main;
  ASSERT_TRUE(x.FindWindow(program.Pid(), "", 5000, &main));
  x.CloseWindow(main.id);
  EXPECT_EQ(program.WaitForEnd(15000), 0) << program.Diagnostics();
  EXPECT_TRUE(WaitFor([&] { return (sim.Register(1) & kRunBit) == 0; }, 5000));
}

}  // namespace
