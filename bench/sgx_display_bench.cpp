// Cost of the signature analysers' display at 1545 x 725 (the Advanced window): one
// scope redraw (the scope image and the nine mini-scopes), one panel redraw (golden,
// DUT and live signature with the status line), the whole frame (both redraws and the
// composition), and a PCB panel of 10,000 pins; each against the 16 ms frame period.
// Counters: ms per call and its share of the 16 ms frame period.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/model_table.h"
#include "app/startup.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "links/links_state.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "signature/sgx_layout.h"
#include "signature/sgx_miniscopes.h"
#include "signature/sgx_pcb.h"
#include "signature/sgx_state.h"
#include "signature/sgx_traces.h"
#include "signature/testplan/sgx_plan_table.h"
#include "support/program_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFramePeriodMs = 16.0;
constexpr int64_t kRecords = 50;
constexpr int64_t kPins = 10000;

// A record judged "Good" with a golden and a DUT ellipse of 64 points each.
void FillRecord(int64_t row, int64_t pins) {
  SGX_SetPlanCell(row, 1, std::to_string(row - 1));
  SGX_SetPlanCell(row, 2, "1000");
  SGX_SetPlanCell(row, 4, "1000");
  SGX_SetPlanCell(row, 6, "50");
  SGX_SetPlanCell(row, 8, "R" + std::to_string(row) + "\xC2\xA3 Pin 1");
  SGX_SetPlanCell(row, 9, "Good");
  SGX_SetPlanCell(row, 11, std::to_string(row % 3));
  SGX_SetPlanCell(row, 17, std::to_string(1 + (row * 37) % 999));
  SGX_SetPlanCell(row, 18, std::to_string(1 + (row * 53) % 799));
  SGX_SetPlanCell(row, 30, "Yes");
  if (pins > 0) return;   // the PCB needs positions only
  for (const int64_t block : {int64_t{31}, int64_t{319}}) {
    SGX_SetPlanCell(row, block, "64");
    for (int64_t k = 0; k < 64; ++k) {
      const double a = 2 * M_PI * static_cast<double>(k) / 64;
      SGX_SetPlanCell(row, block + 1 + 2 * k, std::to_string(0.8 * std::cos(a)));
      SGX_SetPlanCell(row, block + 2 + 2 * k, std::to_string(0.0008 * std::sin(a + row * 0.01)));
    }
  }
}

// The started program (SGX540 in developer mode, Advanced, no instrument) in a scratch
// program folder with the program's assets; ended at exit.
class Program {
 public:
  Program() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fs::create_directories("settings");
    std::FILE* f = std::fopen("settings/system_settings.json", "w");
    if (f != nullptr) {
      std::fputs(R"({"general": {"activeInstrument": "SGX540"}})", f);
      std::fclose(f);
    }
    if (std::FILE* marker = std::fopen("developermode.txt", "w")) std::fclose(marker);
    plat::EnableScripting(true);
    started_ = ALL_StartProgram() == 1 && ScreenOpenFlag == 1;
    if (!started_) return;
    SGX_Mode = "Advanced";
    SGX_DisplayView = "9miniscopes";
    SGX_ResetPlanTable(kRecords + 1, kPlanLayoutColumns);
    for (int64_t row = 2; row <= kRecords + 1; ++row) FillRecord(row, 0);
    SGX_RecordIndex = 10;
    SGX_AppliedAmplitude = 1000;
    SGX_AppliedSourceResistance = 1000;
    SGX_AppliedFrequency = 50;
    SGX_SignatureScale = 1000;
    for (int64_t k = 1; k <= 64; ++k) {
      SGX_LiveX[k] = static_cast<float>(0.5 * std::cos(2 * M_PI * k / 64));
      SGX_LiveY[k] = static_cast<float>(0.0005 * std::sin(2 * M_PI * k / 64));
    }
    ALL_RunRedrawChain();   // lays the areas out at the window's size
  }
  ~Program() {
    SGX_CommsCommandFlag = 0;
    status_USB = 0;
    ALL_EndProgram();
  }
  bool Started() const { return started_; }

 private:
  testsupport::ProgramFolder folder_{true};
  bool started_ = false;
};

Program& TheProgram() {
  static Program program;
  return program;
}

// The live trace and its status line are drawn only while a link is up: the comms
// thread is held aside (as during a connection command) while the link is marked up.
class LinkShown {
 public:
  LinkShown() {
    SGX_CommsCommandFlag = 1;
    status_USB = 1;
  }
  ~LinkShown() {
    status_USB = 0;
    SGX_CommsCommandFlag = 0;
  }
};

void ReportFrames(benchmark::State& state, const std::string& name, double seconds) {
  const double ms = state.iterations() > 0 ? 1e3 * seconds / static_cast<double>(state.iterations()) : 0.0;
  state.counters["ms"] = ms;
  state.counters["of_16ms"] = ms / kFramePeriodMs;
  state.SetLabel(name);
}

template <typename Body>
double Timed(benchmark::State& state, Body body) {
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    body();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return seconds;
}

bool Ready(benchmark::State& state) {
  if (TheProgram().Started()) return true;
  state.SkipWithError("start-up failed");
  return false;
}

void BM_SgxScopeRedraw(benchmark::State& state) {
  if (!Ready(state)) return;
  SGX_ComputePanelSizes();
  const double s = Timed(state, [] { SGX_RunScopeRedraw(); });
  ReportFrames(state, "scope " + std::to_string(SGX_ScopeOrigin) + "x" + std::to_string(SGX_ScopeSize) +
                          " and nine mini-scopes", s);
}
BENCHMARK(BM_SgxScopeRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SgxPanelRedraw(benchmark::State& state) {
  if (!Ready(state)) return;
  SGX_RunScopeRedraw();
  const LinkShown link;
  const double s = Timed(state, [] { SGX_RunPanelRedraw(); });
  ReportFrames(state, "golden, DUT and live signature with the status line", s);
}
BENCHMARK(BM_SgxPanelRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SgxWholeFrame(benchmark::State& state) {
  if (!Ready(state)) return;
  const LinkShown link;
  const double s = Timed(state, [] {
    SGX_ScopeRedrawFlag = 1;   // a changed record: everything drawn anew
    SGX_RunScopeRedraw();
    SGX_RunPanelRedraw();
    ALL_RunRedrawChain();
  });
  ReportFrames(state, "scope and panel redraw and the composition at " + std::to_string(DisplayWidth) +
                          "x" + std::to_string(ScreenHeight), s);
}
BENCHMARK(BM_SgxWholeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SgxPcbPanel10000Pins(benchmark::State& state) {
  if (!Ready(state)) return;
  SGX_ResetPlanTable(kPins + 1, kPlanLayoutColumns);
  for (int64_t row = 2; row <= kPins + 1; ++row) FillRecord(row, 1);
  plat::CreateImage(kSgxPcbImage, 1000, 800, 24, 0x204020);
  SGX_PcbImageLoaded = "board.png";
  SGX_RecordIndex = 500;
  const double s = Timed(state, [] { SGX_DrawPcbPanel(kMainDisplayImage, 800, 272, 500, 400); });
  ReportFrames(state, "10000 pins on a 1000x800 photograph in 500x400", s);
}
BENCHMARK(BM_SgxPcbPanel10000Pins)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
