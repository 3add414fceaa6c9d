// End to end: the program itself, started as its own process in a temporary program
// folder with no display (offscreen), against the simulated curve tracer on a pseudo-
// terminal. The test clicks Connect, the high voltage and Run on the drawn ribbon
// through the command file of the windowing layer (clicks at the rectangles the
// composed display registered), lets the simulator answer a sweep of seven steps,
// checks the stored run record and experiment file against the simulated device, and
// closes the main window: the program must end on its own, with the high voltage off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/csv_table.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/numtext.h"
#include "sim/trx_sim.h"
#include "support/program_folder.h"
#include "support/program_process.h"

namespace {

using testsupport::WaitFor;

constexpr int64_t kCom = 9;
constexpr int64_t kRampEntries = 8;
constexpr int64_t kSteps = 7;   // steps 0..6 with the program's initial controls

// Hit ids of the main ribbon's buttons.
constexpr int64_t kConnect = 1423, kHighVoltage = 1774, kRun = 847;
constexpr int64_t kMainWindow = 26;

double Cell(int64_t row, int64_t column) { return plat::LeadingDouble(ALL_CsvCell(row, column)); }

TEST(EndToEnd, SweepIsStoredAndTheProgramEndsWithTheHighVoltageOff) {
  testsupport::ProgramFolder folder(true);
  testsupport::WriteAll("settings/system_settings.json",
                        R"({"general": {"activeInstrument": "TRX803"}, "trx803": {"comPort": )" +
                            std::to_string(kCom) + "}}");
  testsupport::WriteAll("settings/TRX803_cal.txt", sim::TrxSimCalibrationImage());
  sim::TrxSim sim(kCom);
  ASSERT_TRUE(sim.Ok());
  sim.SetRampEntries(kRampEntries);

  testsupport::ProgramProcess program(folder.Path());
  ASSERT_TRUE(program.Started());

  // Each button is pressed once the status line shows the state it acts in, as a user
  // would wait for it (a Run pressed while the high voltage is still off does nothing).
  ASSERT_TRUE(program.ClickHit(kMainWindow, kConnect, 20000)) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForStatus("Idling, HV is OFF", 10000)) << program.Diagnostics();
  EXPECT_TRUE(WaitFor([&] { return sim.Blocks() >= 1; }, 5000));   // the idle configuration
  ASSERT_TRUE(program.ClickHit(kMainWindow, kHighVoltage, 10000)) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForStatus("Idling, HV is ON", 10000)) << program.Diagnostics();
  EXPECT_TRUE(sim.HvOn());   // the program learnt it from the instrument's status
  ASSERT_TRUE(program.ClickHit(kMainWindow, kRun, 10000)) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForStatus("Test complete", 25000))
      << "ramps started " << sim.RampsStarted() << "\n" << program.Diagnostics();
  // The record and the experiment file are written in the pass that completes the run.
  std::vector<std::string> experiments;
  ASSERT_TRUE(WaitFor([&] {
    experiments = plat::ListFolder("experiments/TRX803", "*.json");
    return plat::FileExists("sampleruns_TRX/0001.csv") && !experiments.empty();
  }, 5000)) << program.Diagnostics();
  EXPECT_EQ(experiments.size(), 1u);
  EXPECT_EQ(sim.RampsStarted(), kSteps);
  EXPECT_TRUE(sim.HvOn());   // a run leaves the high voltage on

  program.Command("close " + std::to_string(kMainWindow));
  EXPECT_EQ(program.WaitForEnd(15000), 0) << program.Diagnostics();
  EXPECT_TRUE(WaitFor([&] { return !sim.HvOn(); }, 5000));   // its last frames may still be read
  EXPECT_EQ(sim.Peer().BadFrameCount(), 0);
  EXPECT_EQ(program.Errors().find("dialog:"), std::string::npos) << program.Diagnostics();

  // The record: 41 columns, one line per simulated sample, the simulated transistor's
  // values (a ramp to the collector's maximum voltage; gain 100, a 50 mV knee).
  ALL_ReadCsvTable("sampleruns_TRX/0001.csv", ",");
  ASSERT_EQ(CsvTableColumns, 41);
  ASSERT_EQ(CsvTableRows, 1 + kSteps * kRampEntries);
  EXPECT_EQ(ALL_CsvCell(0, 40), "GM");
  const double vmax = Cell(1, 13);
  EXPECT_GT(vmax, 0.0);
  for (int64_t r = 1; r < CsvTableRows; ++r) {
    SCOPED_TRACE("line " + std::to_string(r + 1));
    const int64_t step = (r - 1) / kRampEntries;
    const int64_t entry = (r - 1) % kRampEntries;
    ASSERT_EQ(Cell(r, 0), step);
    ASSERT_EQ(Cell(r, 2), entry);
    const double vc = vmax * static_cast<double>(entry + 1) / kRampEntries;
    EXPECT_NEAR(Cell(r, 7), vc, 1e-3);
    const double ib = Cell(r, 11);
    EXPECT_NEAR(Cell(r, 10), 100.0 * ib * (1.0 - std::exp(-vc / 0.05)) * (1.0 + 1e-3 * vc), 1e-5);
  }
  EXPECT_GT(Cell(1 + (kSteps - 1) * kRampEntries, 11), 0.0);  // the last step has base current

  // The experiment file holds the same samples.
  plat::Json doc;
  ASSERT_TRUE(plat::LoadJsonFile("experiments/TRX803/" + experiments[0], doc));
  EXPECT_EQ(doc["experiment"]["total_samples"], kSteps * kRampEntries);
  EXPECT_EQ(doc["experiment_id"], ALL_CsvCell(1, 37));
  const plat::Json& rows = doc["datasets"][0]["rows"];
  ASSERT_EQ(rows.size(), static_cast<size_t>(kSteps * kRampEntries));
  for (int64_t r = 1; r < CsvTableRows; r += 5) {
    EXPECT_NEAR(rows[r - 1][2].get<double>(), Cell(r, 7), 1e-9);   // CH1 collector voltage
    EXPECT_NEAR(rows[r - 1][3].get<double>(), Cell(r, 10), 1e-9);  // CH2 collector current
  }
}

}  // namespace
