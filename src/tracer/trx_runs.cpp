// The run browser: opening a stored run record and reading it back.
#include "tracer/trx_runs.h"

#include <algorithm>
#include <string>

#include "common/csv_table.h"
#include "common/export_names.h"
#include "common/number_text.h"
#include "core/text.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "tracer/trx_devices.h"
#include "tracer/trx_record.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_state.h"
#include "tracer/trx_test_configs.h"

namespace {

// Reads a numbered run record back into the shared run state and restores the settings that belong
// to it. TRX_OpenSampleRun settles the number and calls the reader, which splits line after line
// into CsvFields and copies the cells by column into the run arrays, plan set and metadata. Only
// then are the step source and the last table row worked out, since both depend on what was read.
// CsvFields holds a single line, so its cells have to be used before the next split.
constexpr int64_t kSplitClearedCells = 51;      // cells 0..50 are emptied by each split
constexpr int64_t kStepQuantityColumn = 14;     // of the test-configuration table

int64_t Whole(int64_t cell) { return plat::LeadingInt(CsvFields[cell]); }
double RealCell(int64_t cell) { return ALL_LeadingReal(CsvFields[cell]); }

}  // namespace

int64_t TRX_SplitCsvLine(std::string_view line) {
  // Without this a short line would show the previous line's cells. The reader's highest column is
  // 34, well inside the range emptied here.
  for (int64_t c = 0; c < kSplitClearedCells; ++c) CsvFields[c].clear();
  // The shared splitter: it undoes the doubled quotes the record writer puts into a
  // title or note, so such a cell reads back whole and the cells after it keep their place.
  const CsvLineCells split = ALL_SplitCsvLine(line, ',');
  // Bounds the copy to the array: a line of 120 cells fills cells 0..100 and loses the last 19.
  const size_t count = std::min<size_t>(split.cells.size(), kTrxCsvFieldSlots);
  for (size_t c = 0; c < count; ++c) CsvFields[c] = split.cells[c];
  return 0;
}

int64_t TRX_ReadSampleRunCsv(std::string_view path) {
  // Done before the file is opened, so that a failed open shows as an empty run and not as the
  // counts of the run read before.
  std::fill(TRX_RunCount, TRX_RunCount + kTrxSteps, 0);
  std::vector<std::string> lines;
  if (!plat::ReadTextLines(path, lines)) return 0;
  for (const std::string& line : lines) {
    TRX_SplitCsvLine(line);
    const int64_t step = Whole(0);
    const int64_t entry = Whole(2);
    // A line that names no place in the run arrays (not written by this program, or
    // damaged) is skipped whole.
    if (step < 0 || step > kTrxLastStep || entry < 0 || entry >= kTrxRunEntries) continue;
    // Holds the highest entry index, not the number of lines: entries 0, 1 and 2 give 2, and a
    // step with entry 0 alone gives 0. Taking the maximum makes the result independent of line
    // order.
    TRX_RunCount[step] = std::max(TRX_RunCount[step], entry);
    // The settings of a step are taken from its entry 0 line only, and the run's metadata only
    // from entry 0 of step 0; the measured values further down are taken from each accepted line.
    if (entry == 0) {
      TRX_PlanCollectorMaxVoltage[step] = RealCell(13);
      TRX_PlanCollectorResistorOhms[step] = RealCell(14);
      TRX_PlanCollectorMaxCurrent[step] = RealCell(15);
      TRX_PlanBaseGateOutputMode[step] = CsvFields[16];
      TRX_PlanBaseGateResistorOhms[step] = RealCell(17);
      TRX_PlanBaseGateOffsetCurrent[step] = RealCell(18);
      TRX_PlanBaseGateActiveCurrent[step] = RealCell(19);
      TRX_PlanBaseGateOffsetVoltage[step] = RealCell(20);
      TRX_PlanBaseGateActiveVoltage[step] = RealCell(21);
      TRX_PlanCollectorPulseLength[step] = RealCell(22);
      TRX_PlanBaseGatePulseLength[step] = RealCell(23);
      TRX_PlanSampleRate[step] = RealCell(24);
      TRX_PlanBaseGateClampMode[step] = CsvFields[25];
      if (step == 0) {
        TRX_RunGraphType = Whole(26);
        TRX_RunGraphTitle = CsvFields[27];
        TRX_RunNotes = CsvFields[28];
        TRX_RunDate = CsvFields[29];
        TRX_RunTime = CsvFields[30];
        TRX_RunModelId = CsvFields[31];
        TRX_RunFirmwareId = CsvFields[32];
        TRX_RunSerialId = CsvFields[33];
        TRX_RunCalibrationDate = CsvFields[34];
      }
    }
    TRX_RunStatus[step][entry] = Whole(4);
    TRX_RunVR_V[step][entry] = RealCell(5);
    TRX_RunVB_V[step][entry] = RealCell(6);
    TRX_RunVC_V[step][entry] = RealCell(7);
    TRX_RunIR_A[step][entry] = RealCell(8);
    TRX_RunIB_A[step][entry] = RealCell(9);
    TRX_RunIC_A[step][entry] = RealCell(10);
    TRX_RunTIB_A[step][entry] = RealCell(11);
    TRX_RunTVB_V[step][entry] = RealCell(12);
  }
  return 0;
}

std::string TRX_AdaptStepSource(std::string_view stepSource, std::string_view output) {
  // Only the comparison uses the lower-case copy: "TIB" with output "V" gives "tvb", while a
  // source without a match is returned in its original spelling.
  const std::string code = ALL_LowerCase(stepSource);
  static constexpr std::pair<const char*, const char*> kPairs[] = {
      {"ib", "vb"}, {"ic", "vc"}, {"ir", "vr"}, {"tib", "tvb"}};
  for (const auto& [current, voltage] : kPairs) {
    if (output == "V" && code == current) return voltage;
    if (output == "I" && code == voltage) return current;
  }
  return std::string(stepSource);
}

int64_t TRX_OpenSampleRun() {
  // The folder is searched again only when the wanted number exceeds the highest one known. With
  // 9999 wanted, 1 known and 12 found, both numbers become 12.
  if (TRX_SampleRunNumber > TRX_RunNumber) {
    TRX_RunNumber = ALL_FindHighestRunNumber(kTrxRunFolder);
    TRX_SampleRunNumber = std::min(TRX_SampleRunNumber, TRX_RunNumber);
  }
  // The lower bound matters when the search above yields less than 1 or the number was set below
  // 1.
  TRX_SampleRunNumber = std::clamp<int64_t>(TRX_SampleRunNumber, 1, kRunNumberMax);
  TRX_ReadSampleRunCsv(std::string(kTrxRunFolder) + "/" + ALL_MakeCsvRunFileName(TRX_SampleRunNumber));
  graphTitle = TRX_RunGraphTitle;
  testConfigTemplate = TRX_RunGraphType;
  // A graph type outside the table has no step quantity to restore.
  const bool known = TRX_RunGraphType >= 0 && TRX_RunGraphType < kTrxTestConfigRows;
  const std::string stored = known ? TRX_TestConfigs[TRX_RunGraphType][kStepQuantityColumn] : "";
  TRX_StepSource = TRX_AdaptStepSource(stored, TRX_PlanBaseGateOutputMode[0]);
  TRX_ApplyTestConfiguration(testConfigTemplate);
  TRX_SetDeviceType("");
  // Stays at the last step when the loop finds no empty one. With steps 0..5 filled and step 6
  // empty it becomes 5; with step 0 empty it becomes -1. A step holding entry 0 alone counts as
  // empty here, because its count is 0.
  TRX_CursorTableLastRow = kTrxLastStep;
  for (int64_t i = 0; i < kTrxSteps; ++i) {
    if (TRX_RunCount[i] == 0) {
      TRX_CursorTableLastRow = i - 1;
      break;
    }
  }
  return 0;
}
