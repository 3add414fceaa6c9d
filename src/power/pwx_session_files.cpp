// The PWX70's session and experiment files.
#include "power/pwx_session_files.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "common/experiment_files.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "power/pwx_record.h"
#include "power/pwx_state.h"

namespace {

// Writes a recording's voltage, current and time samples to JSON session and experiment files and
// loads session files back. Both session writers go through Parts, which wraps three columns in a
// row callback for the shared writer: the save on the main thread passes the global recording
// arrays, the other writer passes samples copied beforehand. Loading runs the opposite way: rows
// collect in a staging structure and reach the global arrays once the shared reader has accepted
// the file. The experiment save reads the same arrays but uses its own row layout.
constexpr const char* kVoltageColumn = "voltage [SI:V]";
constexpr const char* kCurrentColumn = "current [SI:A]";
constexpr const char* kTimeColumn = "timestamp";
// One sample per 100 ms period: 1000 / 100 = 10. Both file kinds carry this value.
constexpr int64_t kRecordRateHz = 10;
constexpr const char* kLoadCode = "Session Load";

// The count is clamped so that loops over the recording arrays stay within kSessionSamplesMax:
// 1,200,000 becomes 1,000,000 and a negative count becomes 0.
int64_t WrittenSamples() { return std::clamp<int64_t>(SessionSampleCount, 0, kSessionSamplesMax); }

// The rows of a session file from three columns of count samples.
SessionFileParts Parts(int64_t count, const double* voltage, const double* current,
                       const std::string* timestamp) {
  SessionFileParts parts;
  parts.sampleCount = count;
  parts.rateKeys = {{"sample_rate_hz", static_cast<double>(kRecordRateHz)}};
  parts.columns = {kVoltageColumn, kCurrentColumn, kTimeColumn};
  parts.columnDescriptions = {
      {kVoltageColumn, "Measured voltage, 64-bit IEEE 754 double (SI unit: Volts)"},
      {kCurrentColumn, "Measured current, 64-bit IEEE 754 double (SI unit: Amperes)"},
      {kTimeColumn, "Sample timestamp string (UTC)"}};
  // The callback keeps bare pointers, so the three arrays must outlive the returned parts. The
  // cell order has to match parts.columns above and the loader, which takes cells 0, 1 and 2 as
  // voltage, current and time.
  parts.writeSample = [voltage, current, timestamp](int64_t i, JsonTextWriter& out) {
    out.BeginArray();
    out.Real(voltage[i]);
    out.Real(current[i]);
    out.String(timestamp[i]);
    out.EndArray();
  };
  return parts;
}

// Rows here are index, time, voltage, current, unlike the session rows, which start with the
// voltage and carry no index. No rows are written for an empty recording, but the dataset object
// still is.
void WriteRawDataset(JsonTextWriter& out) {
  out.BeginArray();
  out.BeginObject();
  out.Member("name", "raw");
  out.Member("type", "measured");
  out.Member("columns", plat::Json::array({"Sample", "Time", "CH1_Voltage", "CH2_Current"}));
  out.Key("rows");
  out.BeginArray();
  const int64_t count = WrittenSamples();
  for (int64_t i = 0; i < count; ++i) {
    out.BeginArray();
    out.Integer(i);
    out.String(PWX_SessionTimestamp[i]);
    out.Real(PWX_SessionVoltage[i]);
    out.Real(PWX_SessionCurrent[i]);
    out.EndArray();
  }
  out.EndArray();
  out.EndObject();
  out.EndArray();
}


}  // namespace

int64_t PWX70_WriteSessionFrom(std::string_view path, const SessionFileState& state,
                               const PwxSessionSamples& samples) {
  // The shortest column sets the row count, so that no index runs past a vector: sizes 500, 500
  // and 499 give 499 rows.
  const auto count = static_cast<int64_t>(
      std::min({samples.voltage.size(), samples.current.size(), samples.timestamp.size()}));
  return ALL_WriteSessionFileFrom(
      path, state,
      Parts(count, samples.voltage.data(), samples.current.data(), samples.timestamp.data()));
}

int64_t PWX70_SaveSessionJson(std::string_view path) {
  PWX_FinishPartWrite();   // the chain's previous part must be in place first
  if (SessionSampleCount < 1) return 0;
  std::string target(path);
  if (target.empty()) {
    if (!ALL_MakeSessionFolder()) {
      ALL_ReportSaveFailure("PWX70_SaveSessionJson", ALL_SessionFolder());
      return 0;
    }
    // Two saves within one second would form the same name, so the unique-path step picks the
    // final one.
    target = ALL_MakeUniqueFilePath(ALL_SessionFolder() + "PWX70_Session_" +
                                    plat::FormatDate("%yyyy-%mm-%dd_%hh%ii%ss", plat::LocalNow()) +
                                    ".json");
  }
  const SessionFileParts parts =
      Parts(WrittenSamples(), PWX_SessionVoltage, PWX_SessionCurrent, PWX_SessionTimestamp.data());
  // An empty target at this point means that no unique name was obtained; the test comes first so
  // that no write is tried without a name, and the report then shows the folder instead.
  if (target.empty() || ALL_WriteSessionFile(target, parts) != 1) {
    ALL_ReportSaveFailure("PWX70_SaveSessionJson", target.empty() ? ALL_SessionFolder() : target);
    return 0;
  }
  return 1;
}

int64_t PWX70_SaveExperimentJson(std::string_view experimentId) {
  // The path is built before the folder is made so that a folder failure can also name the file
  // concerned.
  const std::string path = ALL_ExperimentFolder() + std::string(experimentId) + ".json";
  if (!ALL_MakeExperimentFolder()) {
    ALL_ReportSaveFailure("PWX70_SaveExperimentJson", path);
    return 0;
  }
  ExperimentFileParts parts;
  parts.totalSamples = ExperimentSampleCount;
  parts.testConfig = {{"voltage_range", PWX_VoltageRange},
                      {"current_range", PWX_CurrentRange},
                      {"voltage_gain", PWX_VoltageGainCode},
                      {"current_gain", PWX_CurrentGain},
                      {"sample_rate_hz", kRecordRateHz}};
  parts.display = {{"ch1_source", "CH1"}, {"ch2_source", "CH2"}};
  parts.writeDatasets = WriteRawDataset;
  parts.comPort = pwxComPort;
  if (ALL_WriteExperimentFile(path, experimentId, parts) != 1) {
    ALL_ReportSaveFailure("PWX70_SaveExperimentJson", path);
    return 0;
  }
  return 1;
}

int64_t PWX70_LoadSessionJson(std::string_view path) {
  if (path.empty()) return 0;
  if (IsRecording == 1 || RecordingPaused == 1) {
    // Loading now would replace the running recording.
    ALL_Report("warning", kLoadCode, "Stop recording before loading a session.");
    return 0;
  }
  PwxSessionSamples staged;
  SessionFileHead head;
  // Takes the file's rows batch by batch and returns the file-wide index of the first malformed
  // row, or -1. With rows.first = 4096 and the third row of the batch too short, the result is
  // 4098. Cells beyond the third are ignored.
  const auto acceptRows = [&](const JsonRows& rows) {
    if (rows.first == 0) {
      // The stated total serves only to reserve memory, and the clamp keeps an absurd figure from
      // asking for more than kSessionSamplesMax entries.
      const auto room = static_cast<size_t>(
          std::clamp<int64_t>(ALL_JsonGetInteger(head.doc, "total_samples"), 0, kSessionSamplesMax));
      staged.voltage.reserve(room);
      staged.current.reserve(room);
      staged.timestamp.reserve(room);
    }
    int64_t bad = -1;
    for (const JsonRow& row : rows) {
      if (!row.array || row.size < 3) {
        if (bad < 0) bad = rows.first + (&row - rows.begin());
        continue;
      }
      staged.voltage.push_back(row.cells[0].RealOr(0.0));
      staged.current.push_back(row.cells[1].RealOr(0.0));
      const JsonCell& time = row.cells[2];
      // A time cell that is not text becomes an empty string, so the three vectors stay equally
      // long.
      staged.timestamp.emplace_back(time.kind == JsonCell::kText ? time.text : std::string_view());
    }
    return bad;
  };
  if (ALL_ReadSessionFile(path, head, acceptRows) != 1) {
    ALL_Report("error", kLoadCode,
               head.refusal.empty() ? "Failed to load session file." : head.refusal);
    return 0;
  }
  const int64_t total = head.totalSamples;
  // Each staged vector must hold at least total entries, as copy_n does not check. Entries of the
  // global arrays past total keep their old contents.
  std::copy_n(staged.voltage.begin(), total, PWX_SessionVoltage);
  std::copy_n(staged.current.begin(), total, PWX_SessionCurrent);
  std::move(staged.timestamp.begin(), staged.timestamp.begin() + total, PWX_SessionTimestamp.data());
  ALL_ApplySessionHead(head, path);
  return 1;
}
