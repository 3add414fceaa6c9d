// End to end: the program itself, started as its own process in a temporary program
// folder with no display (offscreen), against the simulated curve tracer on a pseudo-
// terminal. The test clicks Connect, the high voltage and Run on the drawn ribbon
// through the command file of the windowing layer (clicks at the rectangles the
// composed display registered), lets the simulator answer a sweep of seven steps,
// checks the stored run record and experiment file against the simulated device, and
// closes the main window: the program must end on its own, with the high voltage off.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/csv_table.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/numtext.h"
#include "sim/trx_sim.h"
#include "support/program_folder.h"

namespace {

constexpr int64_t kCom = 9;
constexpr int64_t kRampEntries = 8;
constexpr int64_t kSteps = 7;   // steps 0..6 with the program's initial controls

// Hit ids of the main ribbon's buttons.
constexpr int64_t kConnect = 1423, kHighVoltage = 1774, kRun = 847;
constexpr int64_t kMainWindow = 26;

template <typename Condition>
bool WaitFor(Condition condition, int64_t timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The program as a child process of the test.
class Program {
 public:
  explicit Program(const std::string& folder) : folder_(folder) {
    const std::string exe = folder_ + "zelo";
    // A hard link where the file system allows, else a copy: the program takes its own
    // folder as its working folder.
    std::error_code ec;
    std::filesystem::create_hard_link(std::string(ZELO_APP_DIR) + "/zelo", exe, ec);
    if (ec) std::filesystem::copy_file(std::string(ZELO_APP_DIR) + "/zelo", exe, ec);
    // Leaks inside the system libraries that the program cannot free.
    testsupport::WriteAll(folder_ + "lsan.supp",
                          "leak:libfontconfig\nleak:libQt6\nleak:libdbus\nleak:libglib\nleak:libgobject\n");
    testsupport::WriteAll(commands(), "");

    // Everything the child needs is made before the fork: the simulator's threads run,
    // and the child may only make calls that take no lock until it executes the program.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("LSAN_OPTIONS=", 0) != 0) {
        env.push_back(entry);
      }
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("ZELO_NO_CRASH_BOX=1");
    env.push_back("ZELO_TEST_COMMANDS=" + commands());
    env.push_back("LSAN_OPTIONS=suppressions=" + folder_ + "lsan.supp");
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    const int err = ::open((folder_ + "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err < 0) return;

    pid_ = fork();
    if (pid_ == 0) {
#ifdef __linux__
      prctl(PR_SET_PDEATHSIG, SIGKILL);   // a test killed on its time-out takes the program along
#endif
      if (dup2(err, STDERR_FILENO) < 0) _exit(126);
      execve(exe.c_str(), argv, envp.data());
      _exit(127);
    }
    ::close(err);
  }

  ~Program() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Started() const { return pid_ > 0; }
  void Command(const std::string& line) { plat::AppendFile(commands(), line + "\n"); }

  // Waits for the program to end by itself; its exit status, -1 on time-out.
  int WaitForEnd(int64_t timeoutMs) {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, timeoutMs);
    if (!ended) return -1;
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Clicks the centre of a hit area of the main window. The program reports each
  // click on its standard error stream, or that the area is not drawn yet; then the
  // click is sent again. False when no click landed within the time.
  bool ClickHit(int64_t id, int64_t timeoutMs) {
    const std::string command = "click-hit " + std::to_string(kMainWindow) + " " + std::to_string(id);
    const std::string landed = "remote: " + command + " at ";
    const std::string skipped = "remote: " + command + " skipped";
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      const size_t clicks = Count(landed), skips = Count(skipped);
      Command(command);
      const bool answered = WaitFor([&] { return Count(landed) > clicks || Count(skipped) > skips; },
                                    std::chrono::duration_cast<std::chrono::milliseconds>(
                                        until - std::chrono::steady_clock::now()).count());
      if (Count(landed) > clicks) return true;
      if (!answered) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));   // let it draw
    }
    return false;
  }

  // Waits until the program's status line (what the ribbon shows) has read `text`.
  bool WaitForStatus(const std::string& text, int64_t timeoutMs) {
    return WaitFor([&] { return Count("remote: status " + text + "\n") > 0; }, timeoutMs);
  }

  std::string Errors() const { return testsupport::ReadAll(folder_ + "stderr.txt"); }
  // The standard error stream and the program's log, for a failure's message.
  std::string Diagnostics() const {
    return "--- stderr\n" + Errors() + "--- log.txt\n" + testsupport::ReadAll(folder_ + "log.txt");
  }

 private:
  std::string commands() const { return folder_ + "commands.txt"; }

  size_t Count(const std::string& text) const {
    const std::string errors = Errors();
    size_t n = 0;
    for (size_t at = errors.find(text); at != std::string::npos; at = errors.find(text, at + 1)) ++n;
    return n;
  }

  std::string folder_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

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

  Program program(folder.Path());
  ASSERT_TRUE(program.Started());

  // Each button is pressed once the status line shows the state it acts in, as a user
  // would wait for it (a Run pressed while the high voltage is still off does nothing).
  ASSERT_TRUE(program.ClickHit(kConnect, 20000)) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForStatus("Idling, HV is OFF", 10000)) << program.Diagnostics();
  EXPECT_TRUE(WaitFor([&] { return sim.Blocks() >= 1; }, 5000));   // the idle configuration
  ASSERT_TRUE(program.ClickHit(kHighVoltage, 10000)) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForStatus("Idling, HV is ON", 10000)) << program.Diagnostics();
  EXPECT_TRUE(sim.HvOn());   // the program learnt it from the instrument's status
  ASSERT_TRUE(program.ClickHit(kRun, 10000)) << program.Diagnostics();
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
