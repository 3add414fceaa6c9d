// The signature analysers' variant of the experiment and session files.
#include "signature/sgx_session_files.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "common/experiment_files.h"
#include "core/core_state.h"
#include "core/log.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "signature/sgx_state.h"

namespace {

// Supplies the voltage and current parts of the experiment and session files, while the common
// writers and reader handle the rest. Saving hands over callbacks that pull samples from the
// shared session arrays. Loading goes the other way: checked rows gather in local columns, which
// replace the session arrays only once the file has been read successfully. Saved session rows and
// the loader share one cell order: voltage, current, timestamp.
constexpr const char* kVoltageColumn = "voltage [SI:V]";
constexpr const char* kCurrentColumn = "current [SI:A]";
constexpr const char* kTimeColumn = "timestamp";

// A column shorter than the sample count reads as 0.0 past its end, so a row still gets all its
// values. The index must not be negative.
double At(const std::vector<double>& values, int64_t i) {
  return i < static_cast<int64_t>(values.size()) ? values[static_cast<size_t>(i)] : 0.0;
}

std::string_view TimeAt(int64_t i) {
  return i < static_cast<int64_t>(SessionTimestamp.size()) ? SessionTimestamp[static_cast<size_t>(i)]
                                                           : std::string_view();
}

// Samples written to either file: a session file holds at most a million.
int64_t WrittenSamples() { return std::clamp<int64_t>(SessionSampleCount, 0, kSessionSamplesMax); }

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
    // The four values must keep the order of the "columns" member above; sample numbers start at
    // 0.
    out.BeginArray();
    out.Integer(i);
    out.String(TimeAt(i));
    out.Real(At(SessionVoltage, i));
    out.Real(At(SessionCurrent, i));
    out.EndArray();
  }
  out.EndArray();
  out.EndObject();
  out.EndArray();
}

// A sample value as written: a number, or null for a value that was not finite.
bool ReadValue(const JsonCell& cell, double& out) {
  if (cell.IsNumber()) {
    out = cell.real;
    return true;
  }
  if (cell.kind == JsonCell::kNull) {
    out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  // Any other kind of cell makes the caller reject the row, and out keeps its value.
  return false;
}

}  // namespace

int64_t ALL_SaveExperimentJson(std::string_view experimentId) {
  if (!ALL_MakeExperimentFolder()) {
    ALL_WriteLog("ALL_SaveExperimentJson: cannot make " + ALL_ExperimentFolder());
    return 0;
  }
  ExperimentFileParts parts;
  parts.totalSamples = ExperimentSampleCount;
  // The settings are stored as whole numbers: an amplitude of 199.6 is written as 200.
  parts.testConfig = {{"target_voltage", std::llround(SGX_Amplitude)},
                      {"target_resistance", std::llround(SGX_SourceResistance)},
                      {"mode", SGX_Mode}};
  parts.display = {{"ch1_source", "CH1"}, {"ch2_source", "CH2"}};
  parts.writeDatasets = WriteRawDataset;
  // The id alone makes the file name. No free name is searched for, so the same id leads to the
  // same path.
  return ALL_WriteExperimentFile(ALL_ExperimentFolder() + std::string(experimentId) + ".json",
                                 experimentId, parts);
}

int64_t ALL_SaveSessionJson(std::string_view path) {
  if (SessionSampleCount < 1) return 0;
  std::string target(path);
  // A path from the caller is used as it stands; only an empty one leads to making the folder and
  // finding a free name.
  if (target.empty()) {
    if (!ALL_MakeSessionFolder()) {
      ALL_WriteLog("ALL_SaveSessionJson: cannot make " + ALL_SessionFolder());
      return 0;
    }
    target = ALL_MakeUniqueFilePath(ALL_SessionFolder() + activeInstrument + "_Session_" +
                                    plat::FormatDate("%yyyy-%mm-%dd_%hh%ii%ss", plat::LocalNow()) +
                                    ".json");
    if (target.empty()) {
      ALL_WriteLog("ALL_SaveSessionJson: no free file name in " + ALL_SessionFolder());
      return 0;
    }
  }
  SessionFileParts parts;
  parts.sampleCount = WrittenSamples();
  parts.columns = {kVoltageColumn, kCurrentColumn, kTimeColumn};
  parts.columnDescriptions = {
      {kVoltageColumn, "Measured voltage, 64-bit IEEE 754 double (SI unit: Volts)"},
      {kCurrentColumn, "Measured current, 64-bit IEEE 754 double (SI unit: Amperes)"},
      {kTimeColumn, "Sample timestamp string (UTC)"}};
  // The loader takes these cells by position, not by column name, so a change of order here must
  // be made there too.
  parts.writeSample = [](int64_t i, JsonTextWriter& out) {
    out.BeginArray();
    out.Real(At(SessionVoltage, i));
    out.Real(At(SessionCurrent, i));
    out.String(TimeAt(i));
    out.EndArray();
  };
  return ALL_WriteSessionFile(target, parts);
}

int64_t ALL_LoadSessionJson(std::string_view path) {
  if (path.empty()) return 0;
  if (IsRecording == 1 || RecordingPaused == 1) {
    // Loading now would replace the running recording's state.
    plat::MessageBox("Session Load", "Stop recording before loading a session.",
                     plat::MessageIcon::Warning);
    return 0;
  }
  std::vector<double> voltage;
  std::vector<double> current;
  TextColumn timestamp;
  SessionFileHead head;
  // Rows arrive in batches. The answer is the file-wide index of the batch's first bad row, or -1
  // if there is none: in a batch starting at 500 whose fourth row fails, it is 503.
  const auto acceptRows = [&](const JsonRows& rows) {
    if (rows.first == 0) {
      // Room for the rows the file announces, so that a long file is not copied as it grows.
      const auto room = static_cast<size_t>(
          std::clamp<int64_t>(ALL_JsonGetInteger(head.doc, "total_samples"), 0, kSessionSamplesMax));
      // The clamp bounds the memory requested by the announced count: a negative count reserves
      // nothing, a huge one only the maximum.
      voltage.reserve(room);
      current.reserve(room);
      const JsonCell& time = rows.rows[0].cells[2];   // texts mostly of one length
      // The first timestamp's length stands for all: 1000 rows of 20 characters reserve 20000. A
      // first row without text there reserves no characters.
      timestamp.reserve(room, room * (rows.rows[0].size >= 3 && time.kind == JsonCell::kText ? time.text.size() : 0));
    }
    int64_t bad = -1;
    for (const JsonRow& row : rows) {
      double v = 0;
      double c = 0;
      if (!row.array || row.size < 3 || !ReadValue(row.cells[0], v) || !ReadValue(row.cells[1], c) ||
          row.cells[2].kind != JsonCell::kText) {
        if (bad < 0) bad = rows.first + (&row - rows.begin());
        // A bad row is added to none of the three columns, which keeps them aligned.
        continue;
      }
      voltage.push_back(v);
      current.push_back(c);
      timestamp.push_back(row.cells[2].text);
    }
    return bad;
  };
  // Only local columns have been filled so far, so a failed read leaves the session arrays as they
  // were.
  if (ALL_ReadSessionFile(path, head, acceptRows) != 1) return 0;
  const auto total = static_cast<size_t>(head.totalSamples);
  // The columns are brought to the length given by the head: surplus values are cut and missing
  // numbers become 0.0.
  voltage.resize(total);
  current.resize(total);
  timestamp.resize(total);
  // Swapping avoids copying the samples; the previous ones are released with the locals on return.
  SessionVoltage.swap(voltage);
  SessionCurrent.swap(current);
  SessionTimestamp.swap(timestamp);
  ALL_ApplySessionHead(head, path);
  return 1;
}
