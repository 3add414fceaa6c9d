// The shared skeleton of experiment and session files, and their identifiers.
#include "common/experiment_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "common/channels.h"
#include "common/common_state.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {

// Writes experiments and sessions as JSON files, reads sessions back, and makes ids and free file
// names for them. A writer streams its members in a fixed order through a file replacer and
// commits at the end. Saving a session takes two steps: a snapshot of the shared recording
// globals, then a write that uses only that snapshot and the caller's parts. Loading passes sample
// rows to the caller block by block and checks the head afterwards; a separate call then copies an
// accepted head into the globals.
constexpr const char* kSchemaVersion = "1.0";
constexpr const char* kManufacturer = "Korvalen";
constexpr const char* kManufacturerUrl = ZELO_MANUFACTURER_URL;   // a build setting
constexpr const char* kIdAlphabet = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";   // no I, no O
// Must equal the length of kIdAlphabet (10 digits and 24 letters), because ALL_MakeRandomId8 uses
// it as the bound of its index.
constexpr int kIdAlphabetSize = 34;
constexpr int kUniqueSuffixMax = 999;   // "-002" .. "-999"
constexpr const char* kLocalStampMask = "%yyyy-%mm-%ddT%hh:%ii:%ss";

std::string LocalStamp() { return plat::FormatDate(kLocalStampMask, plat::LocalNow()); }

// Pads to three digits, so 2 gives "-002". The buffer has room for the dash, up to six digits and
// the terminator.
std::string Suffix(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "-%03d", n);
  return buf;
}

// A folder counts as well, since a file cannot be created under the name of an existing folder.
bool NameTaken(const std::string& path) { return plat::FileExists(path) || plat::IsFolder(path); }

// The segments of the recording state in use: 0 .. SegmentIndex, within the arrays.
int64_t LastSegment() { return std::clamp<int64_t>(SegmentIndex, 0, kSegmentSlots - 1); }

// Cuts at either kind of slash, so "sessions\M\run.json" gives "run.json"; a path without a slash
// comes back whole.
std::string FilePart(std::string_view path) {
  const size_t cut = path.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// The pointer refers into the object passed in, so it must not be used after that object is
// changed or destroyed. Null means either that the key is absent or that the value is not an
// object.
const plat::Json* Member(const plat::Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// A segment object of a session file; false when a member is missing or of another
// type.
bool ReadSegment(const plat::Json& object, SessionSegment& out) {
  const plat::Json* start = Member(object, "start");
  const plat::Json* end = Member(object, "end");
  const plat::Json* startTime = Member(object, "start_time");
  const plat::Json* endTime = Member(object, "end_time");
  if (!start || !end || !startTime || !endTime) return false;
  if (!start->is_number() || !end->is_number() || !startTime->is_string() || !endTime->is_string()) {
    return false;
  }
  // Fractions are accepted and truncated here, so 12.9 becomes 12. `out` is first written after
  // every check has passed, so a false return leaves it untouched.
  out.start = ALL_JsonGetInteger(object, "start");
  out.end = ALL_JsonGetInteger(object, "end");
  out.startTime = startTime->get<std::string>();
  out.endTime = endTime->get<std::string>();
  return true;
}

constexpr const char* kDamagedText = "Damaged session file (samples or segments).";

// Splits the message in two: the exact reason and the path go to the log, the general text goes to
// head.refusal for the caller. Returns 0 so that a check can refuse and leave in one statement.
int64_t Refuse(std::string_view path, std::string_view why, SessionFileHead& head,
               const char* text) {
  ALL_WriteLog("ALL_ReadSessionFile: " + std::string(path) + " refused: " + std::string(why));
  head.refusal = text;
  return 0;
}

// Creates the parent first, because the model's folder lies inside it; if that fails, the second
// step is not tried. `base` must end in a backslash, as the model name is appended directly.
bool MakeModelFolder(const char* base) {
  return plat::CreateFolder(base) && plat::CreateFolder(std::string(base) + activeInstrument + "\\");
}

}  // namespace

// Combines the local time with a counter, for example "EXP-20250114-093015-001". If experiment
// files for -001 and -002 exist, the loop settles on -003. The id is not reserved: until its file
// is written, another call within the same second finds the same one.
std::string ALL_MakeExperimentId() {
  const plat::DateTime now = plat::LocalNow();
  const std::string stem = "EXP-" + plat::FormatDate("%yyyy%mm%dd-%hh%ii%ss", now);
  std::string id = stem + "-001";
  for (int n = 2; n <= kUniqueSuffixMax && NameTaken(ALL_ExperimentFolder() + id + ".json"); ++n) {
    id = stem + Suffix(n);
  }
  return id;
}

std::string ALL_MakeRandomId8() {
  // Each thread has its own engine, seeded once on first use, so calls on different threads share
  // no state and need no lock.
  thread_local std::mt19937 engine{std::random_device{}()};
  // Both bounds are inclusive, hence the minus one: indices run from 0 to 33.
  std::uniform_int_distribution<int> pick(0, kIdAlphabetSize - 1);
  std::string id;
  for (int i = 0; i < 8; ++i) id += kIdAlphabet[pick(engine)];
  return id;
}

std::string ALL_MakeUniqueFilePath(std::string_view path) {
  const std::string original(path);
  if (!NameTaken(original)) return original;
  const size_t nameStart = original.find_last_of("/\\") == std::string::npos
                               ? 0
                               : original.find_last_of("/\\") + 1;
  size_t dot = original.rfind('.');
  // A dot before the file name belongs to a folder, not to an extension: "data.v1\run" must become
  // "data.v1\run-002", not "data-002.v1\run". Without an extension the suffix goes at the very
  // end; "run.json" becomes "run-002.json".
  if (dot == std::string::npos || dot < nameStart) dot = original.size();
  const std::string stem = original.substr(0, dot);
  const std::string extension = original.substr(dot);
  for (int n = 2; n <= kUniqueSuffixMax; ++n) {
    const std::string candidate = stem + Suffix(n) + extension;
    if (!NameTaken(candidate)) return candidate;
  }
  return {};   // every name is taken: the caller writes nothing
}

// A missing member, a value that is not a number and one that does not fit all give 0, so a caller
// that must tell these from a real 0 has to look at the member itself, as ALL_ReadSessionFile does
// for total_samples.
int64_t ALL_JsonGetInteger(const plat::Json& object, std::string_view key) {
  const plat::Json* m = Member(object, key);
  if (!m || !m->is_number()) return 0;
  if (m->is_number_float()) {
    // Floats are truncated toward zero, so 3.9 gives 3 and -3.9 gives -3. The range test is
    // written as a negated "inside" test because comparisons with NaN are false, which sends NaN
    // to 0 too.
    const double v = m->get<double>();
    // Out-of-range and non-finite values cannot become an integer.
    if (!(v > -9.2e18 && v < 9.2e18)) return 0;
    return static_cast<int64_t>(v);
  }
  // An unsigned value from 9223372036854775808 upwards does not fit a signed 64-bit integer and
  // would otherwise turn negative.
  if (m->is_number_unsigned() && m->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return 0;
  return m->get<int64_t>();
}

double ALL_JsonGetDouble(const plat::Json& object, std::string_view key) {
  const plat::Json* m = Member(object, key);
  return (m && m->is_number()) ? m->get<double>() : 0.0;
}

// Lets a caller tell a missing reading from a real 0.0. Test the result with isnan, since NaN does
// not equal even itself.
double ALL_JsonGetDoubleOrNaN(const plat::Json& object, std::string_view key) {
  const plat::Json* m = Member(object, key);
  if (m && m->is_number()) return m->get<double>();
  const uint64_t bits = ~uint64_t{0};   // a quiet NaN with every bit set
  double nan;
  std::memcpy(&nan, &bits, sizeof nan);
  return nan;
}

std::string ALL_JsonGetString(const plat::Json& object, std::string_view key) {
  const plat::Json* m = Member(object, key);
  return (m && m->is_string()) ? m->get<std::string>() : std::string();
}

// The path is relative, ends in a backslash so that a file name can be appended directly, and
// follows activeInstrument as it is at the moment of the call.
std::string ALL_ExperimentFolder() { return "experiments\\" + activeInstrument + "\\"; }
std::string ALL_SessionFolder() { return "sessions\\" + activeInstrument + "\\"; }
bool ALL_MakeExperimentFolder() { return MakeModelFolder("experiments\\"); }
bool ALL_MakeSessionFolder() { return MakeModelFolder("sessions\\"); }

int64_t ALL_WriteExperimentFile(std::string_view path, std::string_view experimentId,
                                const ExperimentFileParts& parts) {
  plat::FileReplacer file(path);
  if (!file.Ok()) {
    ALL_WriteLog("ALL_WriteExperimentFile: cannot create " + std::string(path));
    return 0;
  }
  JsonTextWriter out(true, &file);
  out.BeginObject();
  out.Member("schema_version", kSchemaVersion);
  out.Member("experiment_id", std::string(experimentId));
  out.Member("zelo_version", ProgramVersion);
  out.Member("zelo_install_id", zeloInstallID);
  out.Member("instrument", plat::Json{{"model", DeviceId.DeviceID},
                                      {"serial", DeviceId.SerialID},
                                      {"firmware", parts.firmware},
                                      {"cal_cert", DeviceId.CalCertID},
                                      {"cal_date", DeviceId.CalDate},
                                      {"com_port", parts.comPort}});
  plat::Json channels = plat::Json::array();
  // Channels are numbered from 1, so slot 0 is not written. The second bound keeps the index
  // inside the arrays if the count is larger than they are.
  for (int64_t k = 1; k <= ChannelNicknameCount && k < kChannelNicknameSlots; ++k) {
    channels.push_back({{"id", ChannelId[k]},
                        {"unit", ChannelUnit[k]},
                        {"nickname", ChannelNickname[k]},
                        {"trace_id", ALL_GetChannelLabel(k)},
                        {"description", ChannelDescription[k]}});
  }
  out.Member("channels", channels);

  const std::string now = LocalStamp();
  plat::Json segments = plat::Json::array();
  std::string started = now;
  // Without recorded segments, one is made up whose start and end are both the time of saving.
  // Ranges include their last sample: 500 samples give 0 to 499.
  if (parts.oneSegmentNow) {
    segments.push_back({{"segment", 1},
                        {"started", now},
                        {"ended", now},
                        {"sample_range", {int64_t{0}, parts.totalSamples - 1}}});
  } else {
    const int64_t last = LastSegment();
    for (int64_t s = 0; s <= last; ++s) {
      // Segment numbers in the file start at 1, while the arrays start at 0.
      segments.push_back({{"segment", s + 1},
                          {"started", SegmentStartTime[s]},
                          {"ended", SegmentEndTime[s]},
                          {"sample_range", {SegmentStart[s], SegmentEnd[s]}}});
    }
    // LastSegment turns a negative index into 0, so the index itself is tested here. With no
    // segment or no recorded start time, the time of saving stays as the start.
    if (SegmentIndex >= 0 && !SegmentStartTime[0].empty()) started = SegmentStartTime[0];
  }
  out.Member("experiment", plat::Json{{"type", parts.type},
                                      {"started", started},
                                      {"ended", now},
                                      {"total_samples", parts.totalSamples},
                                      {"segments", segments}});
  out.Member("test_config", parts.testConfig);
  out.Member("display", parts.display);
  out.Member("notes", parts.notes);
  // The key is already out when the callback runs, so writeDatasets must write exactly one
  // complete value; without a callback an empty array takes its place.
  out.Key("datasets");
  if (parts.writeDatasets) {
    parts.writeDatasets(out);
  } else {
    out.Value(plat::Json::array());
  }
  out.EndObject();
  out.Flush();
  if (!file.Commit()) {
    ALL_WriteLog("ALL_WriteExperimentFile: cannot write " + std::string(path));
    return 0;
  }
  return 1;
}

// Copies everything a session file needs from the globals, so that the write can follow later
// without reading them. Call it where those globals may be read. The saved time is that of the
// snapshot, not of the write.
SessionFileState ALL_TakeSessionFileState() {
  SessionFileState head;
  head.instrument = activeInstrument;
  head.saved = LocalStamp();
  head.programVersion = ProgramVersion;
  head.serial = DeviceId.SerialID;
  head.calCert = DeviceId.CalCertID;
  head.protocolId = DeviceId.ProtocolID;
  head.continuationOf = ContinuationOf;
  head.chainSequence = ChainSequence;
  for (int64_t s = 0; s <= LastSegment(); ++s) {
    head.segments.push_back({SegmentStart[s], SegmentEnd[s], SegmentStartTime[s], SegmentEndTime[s]});
  }
  return head;
}

int64_t ALL_WriteSessionFile(std::string_view path, const SessionFileParts& parts) {
  return ALL_WriteSessionFileFrom(path, ALL_TakeSessionFileState(), parts);
}

int64_t ALL_WriteSessionFileFrom(std::string_view path, const SessionFileState& head,
                                 const SessionFileParts& parts) {
  plat::FileReplacer file(path);
  if (!file.Ok()) {
    ALL_WriteLog("ALL_WriteSessionFile: cannot create " + std::string(path));
    return 0;
  }
  JsonTextWriter out(true, &file);
  out.BeginObject();
  out.Member("type", "session");
  out.Member("schema_version", kSchemaVersion);
  out.Member("instrument", head.instrument);
  out.Member("saved", head.saved);
  out.Member("zelo_version", head.programVersion);
  out.Member("total_samples", parts.sampleCount);
  // These pairs, like the source keys below, become members at the top level of the file, so they
  // must not reuse a name written here.
  for (const auto& [key, value] : parts.rateKeys.items()) out.Member(key, value);
  out.Member("device", plat::Json{{"device_type", head.instrument},
                                  {"manufacturer", kManufacturer},
                                  {"manufacturer_url", kManufacturerUrl},
                                  {"serial_number", head.serial},
                                  {"cal_cert_id", head.calCert},
                                  {"zelo_id", head.protocolId}});
  out.Member("continuation_of", head.continuationOf);
  // Empty because the next part has no name yet; ALL_SetSessionContinuedIn enters it later.
  out.Member("continued_in", "");
  out.Member("chain_sequence", head.chainSequence);
  for (const auto& [key, value] : parts.sourceKeys.items()) out.Member(key, value);
  out.Member("sample_columns", plat::Json(parts.columns));
  out.Member("sample_column_descriptions", parts.columnDescriptions);
  plat::Json segments = plat::Json::array();
  for (const SessionSegment& s : head.segments) {
    segments.push_back({{"start", s.start}, {"end", s.end}, {"start_time", s.startTime}, {"end_time", s.endTime}});
  }
  out.Member("segments", segments);
  // Comes last, so a reader that streams the rows has already passed the columns and segments that
  // describe them.
  out.Key("samples");
  out.BeginArray();
  // Each call must write exactly one array element. With fewer elements than total_samples,
  // ALL_ReadSessionFile refuses the file; it also refuses a count of 0.
  for (int64_t i = 0; i < parts.sampleCount; ++i) parts.writeSample(i, out);
  out.EndArray();
  out.EndObject();
  out.Flush();
  if (!file.Commit()) {
    ALL_WriteLog("ALL_WriteSessionFile: cannot write " + std::string(path));
    return 0;
  }
  return 1;
}

int64_t ALL_SetSessionContinuedIn(std::string_view sessionFile, std::string_view nextPartFile) {
  if (sessionFile.empty() || nextPartFile.empty()) return 0;
  if (plat::FileSize(sessionFile) <= 0) return 0;
  // Stores the bare file name without its folder, so the link does not depend on where the parts
  // are kept.
  if (!ALL_RewriteJsonMember(sessionFile, "continued_in", FilePart(nextPartFile))) {
    ALL_WriteLog("ALL_SetSessionContinuedIn: cannot update " + std::string(sessionFile));
    return 0;
  }
  return 1;
}

// Rows reach acceptRows before the type, count and segments are checked, so the caller must treat
// them as provisional until this returns 1. A refusal leaves the totals, chain fields and segments
// of `head` as they were, but head.doc may already have changed.
int64_t ALL_ReadSessionFile(std::string_view path, SessionFileHead& head,
                            const std::function<int64_t(const JsonRows&)>& acceptRows) {
  head.refusal.clear();
  if (path.empty()) return Refuse(path, "no file name", head, "Failed to load session file.");
  int64_t rows = 0;
  int64_t firstBad = -1;
  plat::Json doc;
  const bool read = ALL_ReadJsonRows(
      path, "samples", doc,
      [&](const JsonRows& block) {
        // Rows past the most a session holds are counted, not handed on.
        JsonRows kept = block;
        // With 1000000 as the limit, a block of 20 rows starting at 999990 is cut to 10, and a
        // block starting beyond the limit gives 0 and is skipped.
        kept.count = std::clamp<int64_t>(kSessionSamplesMax - block.first, 0, block.count);
        if (kept.count > 0) {
          // acceptRows returns a negative number when all rows are good, otherwise the index of a
          // bad one. The index must count from the start of the file, not of the block, because it
          // is compared with the total below.
          const int64_t bad = acceptRows(kept);
          if (bad >= 0 && firstBad < 0) firstBad = bad;
        }
        rows += block.count;
        return true;
      },
      [&](const plat::Json& before) { head.doc = before; });
  if (!read) return Refuse(path, "not a readable JSON object", head, "Failed to load session file.");
  if (ALL_JsonGetString(doc, "type") != "session") {
    return Refuse(path, "not a session file", head, "Not a valid session file.");
  }
  const plat::Json* count = Member(doc, "total_samples");
  if (count == nullptr) {
    return Refuse(path, "no total_samples", head, "Invalid session file (no sample count).");
  }
  const int64_t total = ALL_JsonGetInteger(doc, "total_samples");
  if (!count->is_number() || total < 1 || total > kSessionSamplesMax) {
    return Refuse(path, "total_samples out of range", head, "Invalid sample count in session file.");
  }
  // A streamed array is not kept in doc: no rows and no member means none at all (or
  // an empty array, which holds no data either).
  if (rows == 0 && Member(doc, "samples") == nullptr) {
    return Refuse(path, "no samples", head, "No sample data found in session file.");
  }
  // Surplus rows are tolerated, missing ones are not. Likewise a bad row matters only below the
  // total: with 500 samples, bad row 499 refuses the file and bad row 500 does not.
  if (rows < total) return Refuse(path, "fewer samples than total_samples", head, kDamagedText);
  if (firstBad >= 0 && firstBad < total) {
    return Refuse(path, "damaged sample row " + std::to_string(firstBad), head, kDamagedText);
  }
  std::vector<SessionSegment> segments;
  // A file without a segment list is still accepted; ALL_ApplySessionHead then treats all samples
  // as one segment.
  if (const plat::Json* list = Member(doc, "segments"); list && list->is_array()) {
    if (list->size() > static_cast<size_t>(kSegmentSlots)) {
      return Refuse(path, "too many segments", head, kDamagedText);
    }
    for (const plat::Json& object : *list) {
      SessionSegment segment;
      if (!ReadSegment(object, segment)) return Refuse(path, "damaged segment", head, kDamagedText);
      segments.push_back(std::move(segment));
    }
  }
  head.totalSamples = total;
  head.continuationOf = ALL_JsonGetString(doc, "continuation_of");
  head.continuedIn = ALL_JsonGetString(doc, "continued_in");
  head.chainSequence = ALL_JsonGetInteger(doc, "chain_sequence");
  head.segments = std::move(segments);
  head.doc = std::move(doc);
  return 1;
}

// Expects a head that ALL_ReadSessionFile accepted: its limit on the number of segments is what
// keeps the copy below inside the fixed arrays.
void ALL_ApplySessionHead(const SessionFileHead& head, std::string_view path) {
  ContinuationOf = head.continuationOf;
  ContinuedIn = head.continuedIn;
  ChainSequence = head.chainSequence;
  if (head.segments.empty()) {
    SegmentIndex = 0;
    SegmentStart[0] = 0;
    // The end is the last sample itself, so 500 samples give segment 0 the range 0 to 499.
    SegmentEnd[0] = head.totalSamples - 1;
  } else {
    SegmentIndex = static_cast<int64_t>(head.segments.size()) - 1;
    for (size_t s = 0; s < head.segments.size(); ++s) {
      SegmentStart[s] = head.segments[s].start;
      SegmentEnd[s] = head.segments[s].end;
      SegmentStartTime[s] = head.segments[s].startTime;
      SegmentEndTime[s] = head.segments[s].endTime;
    }
  }
  SessionSampleCount = head.totalSamples;
  IsRecording = 0;
  RecordingPaused = 0;
  SessionLoadedFlag = 1;
  SessionFilePath = std::string(path);
  LastSessionPartFile.clear();
}
