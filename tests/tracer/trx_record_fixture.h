// Fixture of the run-record tests: the curve tracer's globals at their initial values
// in a fresh program folder, a fixed local time, and a small run in the run arrays.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_state.h"

namespace trxtest {

class RunRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ALL_InitialiseGlobals());
    testsupport::BeginScriptedUi();
    activeInstrument = "TRX803";
    csvFileEnabled = "No";
    plat::SetLocalTimeSourceForTest([] { return plat::DateTime{2026, 3, 4, 5, 6, 7, 0}; });
  }

  void TearDown() override {
    plat::SetLocalTimeSourceForTest(nullptr);
    testsupport::EndScriptedUi();
  }

  // Steps 0 and 1 ending at entries 2 and 3 (7 samples). Sample [s][e] has VC = s + e / 10,
  // IC = 0.002 and TIB = 0.00001 except entry 1 of step 0 (TIB 0); per-step settings
  // differ by step.
  static void FillSmallRun() {
    TRX_RunTotalSteps = 1;
    TRX_RunCount[0] = 2;
    TRX_RunCount[1] = 3;
    for (int64_t s = 0; s <= 1; ++s) {
      for (int64_t e = 0; e <= TRX_RunCount[s]; ++e) {
        TRX_RunStatus[s][e] = 4 + e;
        TRX_RunVR_V[s][e] = -0.0;
        TRX_RunVB_V[s][e] = 0.65;
        TRX_RunVC_V[s][e] = static_cast<double>(s) + static_cast<double>(e) / 10.0;
        TRX_RunIR_A[s][e] = 1.2e-11;
        TRX_RunIB_A[s][e] = 0.0;
        TRX_RunIC_A[s][e] = 0.002;
        TRX_RunTIB_A[s][e] = 0.00001;
        TRX_RunTVB_V[s][e] = 0.0;
      }
      TRX_StepCollectorMaxVoltage[s] = 13.0;
      TRX_StepCollectorResistorOhms[s] = 100.0;
      TRX_StepCollectorMaxCurrent[s] = 0.01;
      TRX_StepBaseGateOutputMode[s] = "I";
      TRX_StepBaseGateResistorOhms[s] = 10000.0;
      TRX_StepBaseGateOffsetCurrent[s] = 0.0;
      TRX_StepBaseGateActiveCurrent[s] = 1e-5 * static_cast<double>(s + 1);
      TRX_StepBaseGateOffsetVoltage[s] = 0.0;
      TRX_StepBaseGateActiveVoltage[s] = 0.0;
      TRX_StepCollectorPulseLength[s] = 0.0003;
      TRX_StepBaseGatePulseLength[s] = 0.0;
      TRX_StepBaseGateClampMode[s] = "ClampOnIdle";
    }
    TRX_RunTIB_A[0][1] = 0.0;
    TRX_SweepSampleRate = 50.0;
    TRX_RunGraphType = 100;
    TRX_RunGraphTitle = "NPN, sample 1";
    TRX_RunNotes = "Notes here";
    TRX_RunModelId = "TRX803";
    TRX_RunFirmwareId = "unknown";
    TRX_RunSerialId = "0X0X0X";
    TRX_RunCalibrationDate = "unknown";
    zeloInstallID = "INST-1";
  }

  // The lines of a text file, line ends removed; also checks that every line ends in
  // CR LF.
  static std::vector<std::string> Lines(const std::string& path) {
    const std::string text = testsupport::ReadAll(path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << "line without CR LF in " << path;
      if (end == std::string::npos) break;
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  testsupport::ProgramFolder folder_;
};

}  // namespace trxtest
