// The curve tracer's run records: the per-step plan of a new run, the 41-column record
// written when the run ends, and the export table of the ribbon's CSV button.
#include "tracer/trx_record.h"

#include <cmath>

#include "common/csv_table.h"
#include "common/experiment_files.h"
#include "common/export_names.h"
#include "common/number_text.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/text.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "tracer/trx_experiment.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_state.h"

// Turns the sweep's shared run arrays into 41-column text rows. TRX_PrepareRunSteps copies the
// control values into the per-step arrays at run start. When the run has ended, TRX_SaveSampleRun
// picks a free number and writes the rows to disk, while TRX_BuildRunExportTable puts similar rows
// into the shared CSV table. Both build each row through TRX_RunRecordCells and differ only in the
// TrxRowExtras they pass. The position of a text in this header is its column number, so a change
// of order here must be matched by the cell indexes in that function.
const std::array<std::string_view, kTrxRecordColumns> kTrxRecordHeader = {
    "Step",
    "TotalSteps",
    "Entry",
    "TotalEntries",
    "RunStatus",
    "VR_V",
    "VB_V",
    "VC_V",
    "IR_A",
    "IB_A",
    "IC_A",
    "TIB_A",
    "TVB_V",
    "CollectorMaxVoltage",
    "CollectorResistorOhms",
    "CollectorMaxCurrent",
    "BaseGateOutputMode",
    "BaseGateResistorOhms",
    "BaseGateOffsetCurrent",
    "BaseGateActiveCurrent",
    "BaseGateOffsetVoltage",
    "BaseGateActiveVoltage",
    "CollectorPulseLength",
    "BaseGatePulseLength",
    "SampleRate",
    "BaseGateClampMode",
    "GraphType",
    "GraphTitle",
    "Notes",
    "Date",
    "Time",
    "ModelID",
    "FirmwareID",
    "SerialID",
    "CalibrationDate",
    "ZELO_InstallID",
    "ZELO_Version",
    "ExperimentID",
    "Segment",
    "HFE",
    "GM",
};

namespace {

// Metadata of a live run: the instrument reports none of it.
constexpr const char* kLiveRunNotes = "Notes here";
constexpr const char* kLiveRunDate = "12/12/2025";
constexpr const char* kLiveRunTime = "12:34:56";
constexpr const char* kLiveRunModel = "TRX803";
constexpr const char* kLiveRunFirmware = "unknown";
constexpr const char* kLiveRunSerial = "0X0X0X";
constexpr const char* kLiveRunCalibrationDate = "unknown";
// The export puts this in the TotalSteps column of every row, whatever TRX_RunTotalSteps holds; it
// is the index of the last of the 25 steps.
constexpr int64_t kExportTotalSteps = 24;
constexpr int64_t kSaveSettleMs = 100;

std::string Real(double value) { return ALL_FormatCellReal(value); }
std::string Integer(int64_t value) { return std::to_string(value); }

// IC / TIB of a sample; 0 when the set base current is 0 or not a number.
double CurrentGain(int64_t s, int64_t e) {
  // The zero test comes before the division, so a step without base current gives 0 instead of
  // infinity. For example, 2 mA over 10 uA gives a gain of 200.
  const double tib = TRX_RunTIB_A[s][e];
  if (tib == 0.0 || std::isnan(tib)) return 0.0;
  return TRX_RunIC_A[s][e] / tib;
}

// Path of run file `number` in a folder given with or without its final separator.
std::string InFolder(std::string_view folder, int64_t number) {
  // "runs" and "runs/" lead to the same path, and an empty folder yields the bare file name,
  // because a separator is added only after a non-empty name.
  std::string path(folder);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + ALL_MakeCsvRunFileName(number);
}

// Writes the record's header and every sample line of the run to the path, replacing
// the file atomically. True when the new file is in place.
bool WriteRecordFile(const std::string& path, const TrxRowExtras& firstRow) {
  // Returning early leaves nothing to undo. The individual writes are not checked; the result of
  // Commit decides whether the file counts as written.
  plat::FileReplacer file(path);
  if (!file.Ok()) return false;
  std::vector<std::string> header(kTrxRecordHeader.begin(), kTrxRecordHeader.end());
  file.Write(TRX_JoinRecordLine(header));
  // Both loops run up to and including their last index, and the clamps keep those indexes inside
  // the run arrays even if the shared counters are out of range.
  const int64_t lastStep = std::clamp<int64_t>(TRX_RunTotalSteps, 0, kTrxLastStep);
  for (int64_t s = 0; s <= lastStep; ++s) {
    // The count is used as the index of the last entry, so a step whose count is 0 still yields
    // one row, for entry 0.
    const int64_t lastEntry = std::clamp<int64_t>(TRX_RunCount[s], 0, kTrxRunEntries - 1);
    for (int64_t e = 0; e <= lastEntry; ++e) {
      TrxRowExtras extras;
      extras.totalSteps = TRX_RunTotalSteps;
      extras.stepSettings = e == 0;
      // The first row's extras replace the whole struct, including the stepSettings flag set just
      // above, so the caller must set that flag in firstRow itself.
      if (s == 0 && e == 0) extras = firstRow;
      file.Write(TRX_JoinRecordLine(TRX_RunRecordCells(s, e, extras)));
    }
  }
  return file.Commit();
}

}  // namespace

// All 41 cells start out empty and are filled by index. A group that the extras switch off
// therefore stays as empty cells, and the later columns keep their places. The indexes s and e are
// not checked here; the callers clamp them first.
std::vector<std::string> TRX_RunRecordCells(int64_t s, int64_t e, const TrxRowExtras& extras) {
  std::vector<std::string> cells(kTrxRecordColumns);
  cells[0] = Integer(s);
  cells[1] = Integer(extras.totalSteps);
  cells[2] = Integer(e);
  // This is the stored count itself, not the clamped value that the callers loop to.
  cells[3] = Integer(TRX_RunCount[s]);
  cells[4] = Integer(TRX_RunStatus[s][e]);
  cells[5] = Real(TRX_RunVR_V[s][e]);
  cells[6] = Real(TRX_RunVB_V[s][e]);
  cells[7] = Real(TRX_RunVC_V[s][e]);
  cells[8] = Real(TRX_RunIR_A[s][e]);
  cells[9] = Real(TRX_RunIB_A[s][e]);
  cells[10] = Real(TRX_RunIC_A[s][e]);
  cells[11] = Real(TRX_RunTIB_A[s][e]);
  cells[12] = Real(TRX_RunTVB_V[s][e]);
  // These values belong to the step and not to the sample, so the record carries them once per
  // step, on entry 0.
  if (extras.stepSettings) {
    cells[13] = Real(TRX_StepCollectorMaxVoltage[s]);
    cells[14] = Real(TRX_StepCollectorResistorOhms[s]);
    cells[15] = Real(TRX_StepCollectorMaxCurrent[s]);
    cells[16] = TRX_StepBaseGateOutputMode[s];
    cells[17] = Real(TRX_StepBaseGateResistorOhms[s]);
    cells[18] = Real(TRX_StepBaseGateOffsetCurrent[s]);
    cells[19] = Real(TRX_StepBaseGateActiveCurrent[s]);
    cells[20] = Real(TRX_StepBaseGateOffsetVoltage[s]);
    cells[21] = Real(TRX_StepBaseGateActiveVoltage[s]);
    cells[22] = Real(TRX_StepCollectorPulseLength[s]);
    cells[23] = Real(TRX_StepBaseGatePulseLength[s]);
    cells[24] = Real(TRX_SweepSampleRate);
    cells[25] = TRX_StepBaseGateClampMode[s];
  }
  if (extras.runMetadata) {
    cells[26] = Integer(TRX_RunGraphType);
    cells[27] = TRX_RunGraphTitle;
    cells[28] = TRX_RunNotes;
    // Date, time and experiment id come from the caller, unlike the rest of this group, which is
    // read from the run state.
    cells[29] = extras.date;
    cells[30] = extras.time;
    cells[31] = TRX_RunModelId;
    cells[32] = TRX_RunFirmwareId;
    cells[33] = TRX_RunSerialId;
    cells[34] = TRX_RunCalibrationDate;
    cells[35] = zeloInstallID;
    cells[36] = ProgramVersion;
    cells[37] = extras.experimentId;
  }
  // Segment and GM are constant texts in each row; of the last three columns only HFE is computed.
  cells[38] = "1";
  cells[39] = Real(CurrentGain(s, e));
  cells[40] = "0";
  return cells;
}

// The separator goes before each cell but the first, so empty cells still count: 41 cells always
// give 40 separating commas.
std::string TRX_JoinRecordLine(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t c = 0; c < cells.size(); ++c) {
    if (c > 0) line += ',';
    line += ALL_QuoteCsvCell(cells[c], ",");
  }
  line += "\r\n";
  return line;
}

// Gaps are not filled: with 0001.csv and 0007.csv present the result is 8. When the highest number
// is already taken, the result lies one above kRunNumberMax, and the caller has to test for that
// before using it.
int64_t TRX_NextFreeRunNumber(std::string_view folder) {
  int64_t highest = 0;
  for (const std::string& entry : plat::ListFolder(folder, "*.csv")) {
    // The listing pattern guarantees the four characters of ".csv" that are cut off here.
    const std::string stem = entry.substr(0, entry.size() - 4);
    const std::optional<int64_t> number = plat::ParseInt(stem);
    // Only run files count ("0007.csv"); an export or a note beside them does not.
    if (!number || *number < 1 || *number > kRunNumberMax) continue;
    highest = std::max(highest, *number);
  }
  return highest + 1;
}

// Copies the controls into per-step arrays, so that the run works from its own values and later
// changes to the controls do not alter steps already planned.
int64_t TRX_PrepareRunSteps() {
  TRX_RunGraphType = testConfigTemplate;
  TRX_StepSource = TRX_GraphConfig.stepQuantity;
  TRX_RunGraphTitle = graphTitle;
  TRX_RunNotes = kLiveRunNotes;
  TRX_RunDate = kLiveRunDate;
  TRX_RunTime = kLiveRunTime;
  TRX_RunModelId = kLiveRunModel;
  TRX_RunFirmwareId = kLiveRunFirmware;
  TRX_RunSerialId = kLiveRunSerial;
  TRX_RunCalibrationDate = kLiveRunCalibrationDate;
  // The clamp must come before the loop, which uses this total as its last index. A setting of 5
  // fills six steps, 0 to 5.
  TRX_RunTotalSteps = std::clamp<int64_t>(stepGeneratorSteps, 0, kTrxLastStep);
  TRX_SweepSampleRate = sampleRate;
  for (int64_t i = 0; i <= TRX_RunTotalSteps; ++i) {
    TRX_StepExtra3[i] = 1.0;
    TRX_StepExtra4[i] = 10.0;
    TRX_StepCollectorMaxVoltage[i] = TRX_MaxVoltage;
    TRX_StepCollectorMaxCurrent[i] = TRX_MaxCurrent;
    TRX_StepCollectorResistorOhms[i] = TRX_RangeDerivedValue;
    TRX_StepExtra1[i] = TRX_CollectorRange;
    TRX_StepCollectorPulseLength[i] = collectorSupplyPulseLength;
    TRX_StepBaseGateOutputMode[i] = outputMode;
    TRX_StepBaseGateClampMode[i] = baseGateClampMode;
    TRX_StepBaseGateResistorOhms[i] = TRX_BaseGateResistorOhms;
    TRX_StepExtra2[i] = TRX_BaseCurrentRange;
    const double step = static_cast<double>(i);
    // Only the driven quantity gets a staircase; the other one is set to zero so that no value of
    // an earlier run remains. With an offset of 10 uA and a step size of 2 uA, step 3 gets 10 + 3
    // * 2 = 16 uA. The comparison is exact, and any text but "I" takes the voltage branch.
    if (TRX_StepBaseGateOutputMode[i] == "I") {
      TRX_StepBaseGateOffsetCurrent[i] = TRX_OffsetCurrentValue;
      TRX_StepBaseGateActiveCurrent[i] = TRX_OffsetCurrentValue + step * TRX_CurrentStepSize;
      TRX_StepBaseGateOffsetVoltage[i] = 0.0;
      TRX_StepBaseGateActiveVoltage[i] = 0.0;
    } else {
      TRX_StepBaseGateOffsetCurrent[i] = 0.0;
      TRX_StepBaseGateActiveCurrent[i] = 0.0;
      TRX_StepBaseGateOffsetVoltage[i] = TRX_OffsetVoltageValue;
      TRX_StepBaseGateActiveVoltage[i] = TRX_OffsetVoltageValue + step * TRX_VoltageStepSize;
    }
    TRX_StepBaseGatePulseLength[i] = stepGeneratorPulseLength;

    // The plan set is copied from the step set, so this block has to stay below the assignments
    // above; a new per-step setting needs a line in both.
    TRX_PlanSampleRate[i] = sampleRate;
    TRX_PlanCollectorMaxVoltage[i] = TRX_StepCollectorMaxVoltage[i];
    TRX_PlanCollectorMaxCurrent[i] = TRX_StepCollectorMaxCurrent[i];
    TRX_PlanCollectorResistorOhms[i] = TRX_StepCollectorResistorOhms[i];
    TRX_PlanExtra1[i] = TRX_StepExtra1[i];
    TRX_PlanCollectorPulseLength[i] = TRX_StepCollectorPulseLength[i];
    TRX_PlanBaseGateOutputMode[i] = TRX_StepBaseGateOutputMode[i];
    TRX_PlanBaseGateClampMode[i] = TRX_StepBaseGateClampMode[i];
    TRX_PlanBaseGateResistorOhms[i] = TRX_StepBaseGateResistorOhms[i];
    TRX_PlanExtra2[i] = TRX_StepExtra2[i];
    TRX_PlanBaseGateOffsetCurrent[i] = TRX_StepBaseGateOffsetCurrent[i];
    TRX_PlanBaseGateActiveCurrent[i] = TRX_StepBaseGateActiveCurrent[i];
    TRX_PlanBaseGateOffsetVoltage[i] = TRX_StepBaseGateOffsetVoltage[i];
    TRX_PlanBaseGateActiveVoltage[i] = TRX_StepBaseGateActiveVoltage[i];
    TRX_PlanBaseGatePulseLength[i] = TRX_StepBaseGatePulseLength[i];
  }
  return 0;
}

int64_t TRX_SaveSampleRun() {
  // The id is made once, so that the record, its copy and the experiment file all carry the same
  // one.
  const std::string experimentId = ALL_MakeExperimentId();
  const plat::DateTime now = plat::LocalNow();
  TrxRowExtras first;
  first.stepSettings = true;
  first.runMetadata = true;
  first.totalSteps = TRX_RunTotalSteps;
  first.date = plat::FormatDate("%dd/%mm/%yyyy", now);
  first.time = plat::FormatDate("%hh:%ii:%ss", now);
  first.experimentId = experimentId;

  int64_t written = 0;
  const int64_t number = TRX_NextFreeRunNumber(kTrxRunFolder);
  // The number is tested before anything is created or written, since a number past the limit has
  // no place among the run files.
  if (number > kRunNumberMax) {
    ALL_Report("Error", "", "The run folder \"" + std::string(kTrxRunFolder) +
                                "\" holds run 9999: this run was not stored as a run record, "
                                "so that no stored run is replaced. Move older runs away to "
                                "store new ones. The run is kept in the experiment file " +
                                experimentId + ".json.");
  } else if (!plat::IsFolder(kTrxRunFolder) && !plat::CreateFolders(kTrxRunFolder)) {
    ALL_Report("Error", "", "Cannot create the folder \"" + std::string(kTrxRunFolder) +
                                "\": the run was not stored as a run record.");
  } else {
    const std::string path = InFolder(kTrxRunFolder, number);
    if (WriteRecordFile(path, first)) {
      written = 1;
      // The shared numbers change only after the file is in place, so a failed write leaves them
      // as they were.
      TRX_SampleRunNumber = number;
      // Taking the maximum means the number never goes down: with TRX_RunNumber at 12, writing
      // record 9 leaves it at 12.
      TRX_RunNumber = std::max(TRX_RunNumber, number);
    } else {
      ALL_Report("Error", "", "Cannot write the run record \"" + path + "\".");
    }
  }
  // The copy reuses the record's number, so it is made only when the record exists. A copy that
  // fails is reported but does not change the return value.
  if (written == 1 && ALL_LowerCase(csvFileEnabled) == "yes") {
    const std::string copy = InFolder(csvFileLocation, TRX_SampleRunNumber);
    const std::string folder = plat::NativePath(csvFileLocation);
    if (!folder.empty() && !plat::IsFolder(folder)) plat::CreateFolders(folder);
    if (!WriteRecordFile(copy, first)) {
      ALL_Report("Error", "", "Cannot write the copy of the run record \"" + copy + "\".");
    }
  }
  // This runs after every outcome above, so a run whose record was refused or failed is still
  // handed to the experiment file.
  TRX_SaveExperimentJson(experimentId);
  // Blocks the calling thread for 100 ms on each save, successful or not.
  plat::SleepMs(kSaveSettleMs);
  return written;
}

// Walks all steps, not just those up to TRX_RunTotalSteps, and each gives at least one row. The
// stepSettings flag stays false, which leaves columns 13 to 25 empty, and the experiment id is
// never filled.
int64_t TRX_BuildRunExportTable() {
  ALL_ResetCsvTable(0, 0);
  for (int64_t c = 0; c < kTrxRecordColumns; ++c) ALL_SetCsvCell(0, c, kTrxRecordHeader[c]);
  // Row 0 holds the header. As row is raised after each data row, it ends up as the row count with
  // the header included: 25 data rows leave it at 26.
  int64_t row = 1;
  for (int64_t s = 0; s < kTrxSteps; ++s) {
    const int64_t lastEntry = std::clamp<int64_t>(TRX_RunCount[s], 0, kTrxRunEntries - 1);
    for (int64_t e = 0; e <= lastEntry; ++e) {
      TrxRowExtras extras;
      extras.totalSteps = kExportTotalSteps;
      if (s == 0 && e == 0) {
        extras.runMetadata = true;
        extras.date = TRX_RunDate;
        extras.time = TRX_RunTime;
      }
      const std::vector<std::string> cells = TRX_RunRecordCells(s, e, extras);
      for (int64_t c = 0; c < kTrxRecordColumns; ++c) ALL_SetCsvCell(row, c, cells[c]);
      ++row;
    }
  }
  CsvTableRows = row;
  CsvTableColumns = kTrxRecordColumns;
  return 0;
}
