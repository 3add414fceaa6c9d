// The picoammeters' session and experiment files.
#include "picoammeter/pkm_session_files.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/cal_backup.h"
#include "common/common_state.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "picoammeter/pkm_session_parts.h"
#include "picoammeter/pkm_state.h"
#include "picoammeter/pkm_time.h"
#include "platform/clock.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"

namespace {

// Writes the record as session and experiment files and reads session files back. A single writer
// serves both the live record and the parts split off it, since it works from a head, a settings
// snapshot and a record view. Loading collects the rows in a separate copy, in the layout the file
// names, and touches the live record only after the rows and segments have been checked. Saving an
// experiment and accepting a loaded file both wait for queued parts first.
constexpr const char* kLoadCode = "Session Load";
constexpr const char* kSaveCode = "Session Save";
constexpr const char* kCurrentLayoutVersion = "1.0";   // older files have rows of fewer cells

// The columns of the current layout in file order, each with its description and the
// channel it belongs to (2: PKM620 only).
struct Column {
  const char* name;
  int channel;
  const char* description;
};
// The order here is the order of cells in a written row. It must agree with writeSample in
// PKM_WriteSessionFile and with kCurrent600 and kCurrent620, or values would land under the wrong
// names.
constexpr Column kColumns[] = {
    {"current_ch1 [SI:A]", 1, "Channel 1 measured current, 64-bit IEEE 754 double (SI unit: Amperes)"},
    {"current_ch2 [SI:A]", 2, "Channel 2 measured current, 64-bit IEEE 754 double (SI unit: Amperes)"},
    {"range_ch1 [SI:A]", 1,
     "Channel 1 active input range full-scale, 64-bit IEEE 754 double (SI unit: Amperes)"},
    {"range_ch2 [SI:A]", 2,
     "Channel 2 active input range full-scale, 64-bit IEEE 754 double (SI unit: Amperes)"},
    {"stability_ch1", 1, "Channel 1 ADC measurement stability (1=stable, 0=unstable)"},
    {"stability_ch2", 2, "Channel 2 ADC measurement stability (1=stable, 0=unstable)"},
    {"overrange_ch1", 1, "Channel 1 overrange flag (0=normal, 1=exceeds 101.5% of range full-scale)"},
    {"overrange_ch2", 2, "Channel 2 overrange flag (0=normal, 1=exceeds 101.5% of range full-scale)"},
    {"input_short_ch1", 1, "Channel 1 input short with 10M ohm resistor (0=off, 1=engaged)"},
    {"input_short_ch2", 2, "Channel 2 input short with 10M ohm resistor (0=off, 1=engaged)"},
    {"timestamp_unix_ms", 1, "Unix timestamp in milliseconds (13 digits, ms since 1970-01-01 UTC)"},
};

bool Dual() { return activeInstrument == "PKM620"; }

// 10 Hz gives 0.1 s. A rate of zero, below zero or NaN gives 1 s, so there is no division by zero.
double PeriodOf(double rateHz) { return rateHz > 0 ? 1.0 / rateHz : 1.0; }

std::string LocalStamp(const char* mask) { return plat::FormatDate(mask, plat::LocalNow()); }

// A cell read as an integer: numbers truncated (an undefined or huge one 0), others 0.
int64_t IntegerCell(const JsonCell& cell) {
  // Signed and unsigned cells share the integer member, so both kinds are returned from it.
  if (cell.kind == JsonCell::kInteger || cell.kind == JsonCell::kUnsigned) return cell.integer;
  if (cell.kind != JsonCell::kReal) return 0;
  const double v = std::trunc(cell.real);
  // Converting a double beyond the int64_t range is undefined. The limit 9.2e18 lies just under
  // 2^63, about 9.22e18, so whatever passes fits; -1.9 arrives here as -1.
  if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return 0;
  return static_cast<int64_t>(v);
}

// Which cell of a row goes where, by layout and model; -1: not in the layout.
struct RowLayout {
  // The least number of cells a row must have; extra cells are ignored.
  int cells;
  // Each is a position in the row, counted from 0.
  int ch1, ch2, range1, range2, stable1, stable2, over1, over2, short1, short2, time;
};
// Single-channel layouts mark channel 2 with -1. The older ones also lack the short flags, and
// kOlder620 has no second range, so its cell 3 is the stability of channel 1 where kCurrent620 has
// range 2.
constexpr RowLayout kCurrent600{6, 0, -1, 1, -1, 2, -1, 3, -1, 4, -1, 5};
constexpr RowLayout kCurrent620{11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr RowLayout kOlder600{5, 0, -1, 1, -1, 2, -1, 3, -1, -1, -1, 4};
constexpr RowLayout kOlder620{7, 0, 1, 2, -1, 3, -1, 4, 5, -1, -1, 6};

static_assert(kCurrent620.cells <= kJsonRowCells, "a row keeps every cell of the widest layout");

// Returns a reference to one of the four constants, so callers can compare addresses to tell
// whether two layouts are the same.
const RowLayout& LayoutOf(bool dual, bool current) {
  if (current) return dual ? kCurrent620 : kCurrent600;
  return dual ? kOlder620 : kOlder600;
}
// Any version text other than the current one selects the older layout.
bool NamesCurrentLayout(const plat::Json& head) {
  return ALL_JsonGetString(head, "schema_version") == kCurrentLayoutVersion;
}

// A cell read as a number: a text or any other non-number reads 0.
double Num(const JsonRow& row, int k) { return row.cells[k].RealOr(0.0); }
int64_t Int(const JsonRow& row, int k) { return IntegerCell(row.cells[k]); }

// The rows of a file in one layout, read before the file is accepted: only the
// columns the layout has.
struct LoadedRows {
  // Null until ReadRows sees the first batch; Reserve and Take both dereference it, so it must be
  // set before either runs.
  const RowLayout* layout = nullptr;
  bool ok = true;   // every row had the cells of the layout
  PkmRecordCopy rows;

  // Allocates only the columns the layout has. The columns it lacks stay empty, and the loader
  // must not copy from them.
  void Reserve(size_t n) {
    const auto reserve = [n](int k, auto& column) {
      if (k >= 0) column.reserve(n);
    };
    const RowLayout& l = *layout;
    reserve(l.ch1, rows.ch1);
    reserve(l.ch2, rows.ch2);
    reserve(l.range1, rows.range1);
    reserve(l.range2, rows.range2);
    reserve(l.stable1, rows.stable1);
    reserve(l.stable2, rows.stable2);
    reserve(l.over1, rows.over1);
    reserve(l.over2, rows.over2);
    reserve(l.short1, rows.short1);
    reserve(l.short2, rows.short2);
    reserve(l.time, rows.timeMs);
  }
  void Take(const JsonRow& row) {
    if (!ok) return;
    // One short row spoils the whole set: the rows collected so far are dropped, and later calls
    // return at once. With kCurrent620 a row of 7 cells fails, although it would fit kOlder620.
    if (row.size < layout->cells) {
      ok = false;
      rows = PkmRecordCopy{};
      return;
    }
    const RowLayout& l = *layout;
    // Columns absent from the layout are skipped, so every column that is present grows by one
    // entry per row and the indexes stay aligned.
    const auto real = [&row](int k, std::vector<double>& column) {
      if (k >= 0) column.push_back(Num(row, k));
    };
    const auto integer = [&row](int k, std::vector<int64_t>& column) {
      if (k >= 0) column.push_back(Int(row, k));
    };
    real(l.ch1, rows.ch1);
    real(l.ch2, rows.ch2);
    real(l.range1, rows.range1);
    real(l.range2, rows.range2);
    integer(l.stable1, rows.stable1);
    integer(l.stable2, rows.stable2);
    integer(l.over1, rows.over1);
    integer(l.over2, rows.over2);
    integer(l.short1, rows.short1);
    integer(l.short2, rows.short2);
    integer(l.time, rows.timeMs);
  }
};

// Reads the file with the rows in the current layout (true), the older one (false)
// or, unset, the one the members before the rows name. A row that fits neither
// layout is damaged.
int64_t ReadRows(std::string_view path, bool dual, std::optional<bool> current, SessionFileHead& head,
                 LoadedRows& loaded) {
  // Rows are judged damaged against the older, shorter layout. A row that fits it but not the
  // current one only clears loaded.ok, so the read can finish and the loader can try again with
  // the other layout.
  const RowLayout& older = LayoutOf(dual, false);
  const auto acceptRows = [&](const JsonRows& rows) {
    // The first batch fixes the layout from the head members read up to then, unless the caller
    // has chosen one.
    if (rows.first == 0) {
      loaded.layout = &LayoutOf(dual, current ? *current : NamesCurrentLayout(head.doc));
      const int64_t total = ALL_JsonGetInteger(head.doc, "total_samples");
      // The count in the file is only a hint for reserving. Clamping keeps a negative or huge
      // number from becoming an enormous allocation.
      loaded.Reserve(static_cast<size_t>(std::clamp<int64_t>(total, 0, kPkmRecordMax)));
    }
    // Holds the index of the first bad row in the whole file, or -1 for none: the fourth row of a
    // batch starting at 1000 gives 1003.
    int64_t bad = -1;
    for (const JsonRow& row : rows) {
      if (row.array) loaded.Take(row);
      if ((!row.array || row.size < older.cells) && bad < 0) bad = rows.first + (&row - rows.begin());
    }
    return bad;
  };
  return ALL_ReadSessionFile(path, head, acceptRows);
}

void Report(const char* code, const std::string& text) { ALL_Report("warning", code, text); }

// A segment lies inside a record of `total` samples: it starts within it (or right
// after its last sample, when it closed before its first one) and ends at or before
// its last sample, no earlier than one before its start.
bool SegmentInside(const SessionSegment& s, int64_t total) {
  // With 100 samples, 0 to 99 passes, and so does the empty segment 100 to 99. A segment 50 to 48
  // fails because its end is more than one before its start, and 0 to 100 fails because the last
  // sample is 99.
  return s.start >= 0 && s.start <= total && s.end >= s.start - 1 && s.end <= total - 1;
}

}  // namespace

// The columns are matched to the fields of PkmRecordView by position. Neighbours share a type, so
// two swapped entries would still compile and mix up the channels.
PkmRecordView PKM_LiveRecord(int64_t count) {
  return {PKM_SampleCh1,          PKM_SampleCh2,          PKM_SampleRangeCh1,  PKM_SampleRangeCh2,
          PKM_SampleStableCh1,    PKM_SampleStableCh2,    PKM_SampleOverrangeCh1,
          PKM_SampleOverrangeCh2, PKM_SampleShortCh1,     PKM_SampleShortCh2,  PKM_SampleTimeMs,
          std::clamp<int64_t>(count, 0, kPkmRecordMax)};
}

// Must list the columns in the same order as PKM_LiveRecord, so that a split part and the live
// record come out alike.
PkmRecordView PKM_BlocksRecord(const PkmRecordBlocks& b, int64_t count) {
  return {b.ch1.As<double>(),     b.ch2.As<double>(),     b.range1.As<double>(), b.range2.As<double>(),
          b.stable1.As<int64_t>(), b.stable2.As<int64_t>(), b.over1.As<int64_t>(),  b.over2.As<int64_t>(),
          b.short1.As<int64_t>(), b.short2.As<int64_t>(), b.timeMs.As<int64_t>(),
          std::clamp<int64_t>(count, 0, kPkmRecordMax)};
}

// Gathers the settings a file needs at one moment, so that a part written later keeps those it was
// recorded with. Channel 2 is filled in for both models; the writer leaves it out when dual is
// false.
PkmSessionSettings PKM_TakeSessionSettings() {
  PkmSessionSettings s;
  s.dual = Dual();
  s.rateHz = PKM_SampleRateHz;
  s.sourceV1 = PKM_SourceVoltageCh1;
  s.sourceV2 = PKM_SourceVoltageCh2;
  s.polarity1 = PKM_Ch1SourcePolarity;
  s.onOff1 = PKM_SourceOnOffCh1;
  s.polarity2 = PKM_Ch2SourcePolarity;
  s.onOff2 = PKM_Ch2SourceOnOff;
  return s;
}

std::vector<std::string> PKM_SessionColumns(bool dual) {
  std::vector<std::string> names;
  for (const Column& c : kColumns) {
    // The timestamp counts as channel 1, so the single model gets 6 names and the dual one 11, the
    // cell counts of the two current layouts.
    if (c.channel == 1 || dual) names.emplace_back(c.name);
  }
  return names;
}

// Takes the settings and samples from its arguments and not from the live state, so that a part
// can be written while a new record is filling.
int64_t PKM_WriteSessionFile(std::string_view path, const SessionFileState& head,
                             const PkmSessionSettings& settings, const PkmRecordView& record) {
  SessionFileParts parts;
  parts.sampleCount = record.count;
  parts.rateKeys = {{"sample_period_s", PeriodOf(settings.rateHz)}, {"sample_rate_hz", settings.rateHz}};
  parts.sourceKeys = {{"source_voltage_ch1", settings.sourceV1},
                      {"source_polarity_ch1", settings.polarity1},
                      {"source_onoff_ch1", settings.onOff1}};
  if (settings.dual) {
    parts.sourceKeys["source_voltage_ch2"] = settings.sourceV2;
    parts.sourceKeys["source_polarity_ch2"] = settings.polarity2;
    parts.sourceKeys["source_onoff_ch2"] = settings.onOff2;
  }
  parts.columns = PKM_SessionColumns(settings.dual);
  for (const Column& c : kColumns) {
    if (c.channel == 1 || settings.dual) parts.columnDescriptions[c.name] = c.description;
  }
  const bool dual = settings.dual;
  // The record is captured by reference, so this callback must not be used after the function
  // returns. The cells follow kColumns, with the channel 2 ones left out together for a
  // single-channel file.
  parts.writeSample = [&record, dual](int64_t i, JsonTextWriter& out) {
    out.BeginArray();
    out.Real(record.ch1[i]);
    if (dual) out.Real(record.ch2[i]);
    out.Real(record.range1[i]);
    if (dual) out.Real(record.range2[i]);
    out.Integer(record.stable1[i]);
    if (dual) out.Integer(record.stable2[i]);
    out.Integer(record.over1[i]);
    if (dual) out.Integer(record.over2[i]);
    out.Integer(record.short1[i]);
    if (dual) out.Integer(record.short2[i]);
    out.Integer(record.timeMs[i]);
    out.EndArray();
  };
  return ALL_WriteSessionFileFrom(path, head, parts);
}

int64_t PKM_SaveSessionJson(std::string_view path) {
  // An empty record is no failure: it returns 0 without a report.
  if (SessionSampleCount < 1) return 0;
  // A loaded session is refused only when no path is given; with an explicit path it can be
  // written again.
  if (SessionLoadedFlag == 1 && path.empty()) {
    Report(kSaveCode, "Cannot save a loaded session. Reset first.");
    return 0;
  }
  std::string target(path);
  if (target.empty()) {
    if (!ALL_MakeSessionFolder()) {
      ALL_ReportSaveFailure("PKM_SaveSessionJson", ALL_SessionFolder());
      return 0;
    }
    // Serial number and local time form the name, which then goes through ALL_MakeUniqueFilePath
    // because two saves can fall in the same second.
    target = ALL_MakeUniqueFilePath(ALL_SessionFolder() + ALL_SanitiseFileNamePart(DeviceId.SerialID) + "_" +
                                    LocalStamp("%yyyy-%mm-%dd_%hh%ii%ss") + ".json");
  }
  // The part before this one may still wait for its retry: it names this one once
  // it is written.
  PKM_NoteFollowingPart(LastSessionPartFile, target);
  const int64_t written = PKM_WriteSessionFile(target, ALL_TakeSessionFileState(), PKM_TakeSessionSettings(),
                                               PKM_LiveRecord(SessionSampleCount));
  if (written != 1) {
    ALL_ReportSaveFailure("PKM_SaveSessionJson", target);
    return 0;
  }
  ALL_StartRibbonBusy(kBusySessionSave);
  return 1;
}

int64_t PKM_LoadSessionJson(std::string_view path) {
  // A paused recording counts as running here, since loading would overwrite the samples it is to
  // go on with.
  if (IsRecording == 1 || RecordingPaused == 1) {
    Report(kLoadCode, "Stop recording before loading a session.");
    return 0;
  }
  const bool dual = Dual();
  // The rows are kept in the layout the members before them name; a file whose whole
  // head names the other one is read once more.
  SessionFileHead head;
  LoadedRows loaded;
  // With no layout given, the first read decides by the members that come before the rows.
  int64_t read = ReadRows(path, dual, std::nullopt, head, loaded);
  bool currentLayout = NamesCurrentLayout(head.doc);
  // This differs when the version stands after the rows, because the first batch was then sorted
  // before the version was known. The second read is told the layout outright.
  if (read == 1 && loaded.layout != &LayoutOf(dual, currentLayout)) {
    // Clears the rows and the ok flag of the first attempt; otherwise the new rows would be
    // appended to the old ones.
    loaded = LoadedRows{};
    read = ReadRows(path, dual, currentLayout, head, loaded);
    currentLayout = NamesCurrentLayout(head.doc);
  }
  if (read != 1) {
    // The reader's own reason is preferred; the general text stands in when it gave none.
    Report(kLoadCode, head.refusal.empty() ? "Failed to load session file." : head.refusal);
    return 0;
  }
  const int64_t total = head.totalSamples;
  const auto n = static_cast<size_t>(total);
  const PkmRecordCopy& rows = loaded.rows;
  // (A file changed between two reads may still disagree with itself.)
  if (!loaded.ok || loaded.layout != &LayoutOf(dual, currentLayout) || rows.ch1.size() < n) {
    Report(kLoadCode, "Damaged session file (samples or segments).");
    return 0;
  }
  // All segments are checked before anything is copied, so a refused file leaves the current
  // record as it was.
  for (const SessionSegment& s : head.segments) {
    if (!SegmentInside(s, total)) {
      Report(kLoadCode, "Damaged session file (samples or segments).");
      return 0;
    }
  }

  // Accepted: from here on the record and the chain take the file's values.
  PKM_WaitForSessionParts();
  // These five columns exist in all four layouts, so they are copied without looking at the
  // version.
  std::copy_n(rows.ch1.begin(), n, PKM_SampleCh1);
  std::copy_n(rows.range1.begin(), n, PKM_SampleRangeCh1);
  std::copy_n(rows.stable1.begin(), n, PKM_SampleStableCh1);
  std::copy_n(rows.over1.begin(), n, PKM_SampleOverrangeCh1);
  std::copy_n(rows.timeMs.begin(), n, PKM_SampleTimeMs);
  if (dual) {
    std::copy_n(rows.ch2.begin(), n, PKM_SampleCh2);
    std::copy_n(rows.over2.begin(), n, PKM_SampleOverrangeCh2);
  }
  // The remaining columns depend on the layout: those the file has are copied, and the older
  // layouts need substitutes.
  if (currentLayout) {
    std::copy_n(rows.short1.begin(), n, PKM_SampleShortCh1);
    if (dual) {
      std::copy_n(rows.range2.begin(), n, PKM_SampleRangeCh2);
      std::copy_n(rows.stable2.begin(), n, PKM_SampleStableCh2);
      std::copy_n(rows.short2.begin(), n, PKM_SampleShortCh2);
    }
  } else {
    // Older files hold no range for channel 2, so it takes channel 1's. Its stability and both
    // short flags are set to 0, or values of the previous record would show through.
    std::copy_n(rows.range1.begin(), n, PKM_SampleRangeCh2);
    std::fill_n(PKM_SampleStableCh2, n, 0);
    std::fill_n(PKM_SampleShortCh1, n, 0);
    std::fill_n(PKM_SampleShortCh2, n, 0);
  }
  // Applied after the samples, so the head's values never stand beside rows of the previous
  // record.
  ALL_ApplySessionHead(head, path);
  PKM_OverviewSelectionStart = -1;
  ALL_StartRibbonBusy(kBusySessionLoad);
  return 1;
}

int64_t PKM_SaveExperimentJson(std::string_view experimentId) {
  // A stop comes here first: the part a split is writing must be on disk before the
  // last part is linked to it.
  PKM_WaitForSessionParts();
  const bool dual = Dual();
  const double period = PeriodOf(PKM_SampleRateHz);
  // Built before the folder is made, so that a failure there can still be reported with the file's
  // path.
  const std::string path = ALL_ExperimentFolder() + std::string(experimentId) + ".json";
  if (!ALL_MakeExperimentFolder()) {
    ALL_ReportSaveFailure("PKM_SaveExperimentJson", path);
    return 0;
  }
  ExperimentFileParts parts;
  // The total and the rows have separate sources: this is ExperimentSampleCount, while the rows
  // further down follow SessionSampleCount.
  parts.totalSamples = ExperimentSampleCount;
  parts.comPort = dual ? pkm620ComPort : pkm600ComPort;
  parts.testConfig = {{"input_range", PKM_Ch1RangeLabel},
                      {"source_voltage_ch1", PKM_SourceVoltageCh1},
                      {"source_polarity_ch1", PKM_Ch1SourcePolarity},
                      {"source_onoff_ch1", PKM_SourceOnOffCh1}};
  if (dual) {
    parts.testConfig["input_range_ch2"] = PKM_Ch2RangeLabel;
    parts.testConfig["source_voltage_ch2"] = PKM_SourceVoltageCh2;
    parts.testConfig["source_polarity_ch2"] = PKM_Ch2SourcePolarity;
    parts.testConfig["source_onoff_ch2"] = PKM_Ch2SourceOnOff;
  }
  parts.testConfig["sample_period_s"] = period;
  parts.testConfig["null_offset_ch1"] = PKM_Ch1NullOffset;
  parts.testConfig["null_active_ch1"] = PKM_Ch1NullActive;
  if (dual) {
    parts.testConfig["null_offset_ch2"] = PKM_Ch2NullOffset;
    parts.testConfig["null_active_ch2"] = PKM_Ch2NullActive;
  }
  parts.display = {{"y_source", "CH1"}};
  if (dual) parts.display["y2_source"] = "CH2";
  // Clamped, so a count outside the record cannot make the loop read beyond it.
  const int64_t rows = std::clamp<int64_t>(SessionSampleCount, 0, kPkmRecordMax);
  // The count, period and model are captured by value, but the samples are read from the live
  // arrays as the rows are written, so the record must not change until the write is done.
  parts.writeDatasets = [dual, period, rows](JsonTextWriter& out) {
    out.BeginArray();
    out.BeginObject();
    out.Member("name", "raw");
    out.Member("type", "measured");
    // The cells of each row below must keep this order, with CH2 between CH1 and Stable for the
    // dual model only.
    plat::Json columns = {"Sample", "Time_s", "UTC_Time", "CH1"};
    if (dual) columns.push_back("CH2");
    columns.push_back("Stable");
    out.Member("columns", columns);
    out.Key("rows");
    out.BeginArray();
    for (int64_t i = 0; i < rows; ++i) {
      out.BeginArray();
      out.Integer(i);
      // Time is the row index times the nominal period, so row 25 at 0.1 s reads 2.5 s. The UTC
      // column comes from the sample's own stamp, and the two can drift apart.
      out.Real(static_cast<double>(i) * period);
      out.String(PKM_TimeOfDay(PKM_StampUtcSeconds(PKM_SampleTimeMs[i])));
      out.Real(PKM_SampleCh1[i]);
      if (dual) out.Real(PKM_SampleCh2[i]);
      // The single Stable column carries channel 1's flag for the dual model too.
      out.Integer(PKM_SampleStableCh1[i]);
      out.EndArray();
    }
    out.EndArray();
    out.EndObject();
    out.EndArray();
  };
  if (ALL_WriteExperimentFile(path, experimentId, parts) != 1) {
    ALL_ReportSaveFailure("PKM_SaveExperimentJson", path);
    return 0;
  }
  return 1;
}
