// The experiment and session files that every instrument family writes: one skeleton
// of members shared by all, into which each family puts its own test configuration,
// display block, data tables and sample columns. Also the experiment and random ids,
// the JSON member accessors of the calibration loaders and the patch that links one
// part of a split recording to the next.
//
// Experiment files: "experiments\" + model + "\" + experiment id + ".json". Session
// files: "sessions\" + model + "\" + a name of the family's choosing. Both pretty-
// printed UTF-8, written piece by piece and put in place atomically. Main thread
// unless said otherwise.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_rows.h"
#include "common/json_stream.h"
#include "platform/json.h"

// --- identifiers

// "EXP-" + local "%yyyy%mm%dd" + "-" + "%hh%ii%ss" + "-001"; when the active model's
// experiment file of that id exists already (a second recording in the same second),
// "-002", "-003" ... up to "-999" instead.
std::string ALL_MakeExperimentId();

// Eight characters drawn uniformly from "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ" (no I,
// no O). Any thread.
std::string ALL_MakeRandomId8();

// The path itself when no file of that name exists, otherwise the first of
// name + "-002" ... "-999" + extension that does not (the extension is the part from
// the last "." of the file name). Any thread.
std::string ALL_MakeUniqueFilePath(std::string_view path);

// --- JSON members: a missing member or one of another type (a number written as
// text, a boolean) gives the fallback. Pure.
int64_t ALL_JsonGetInteger(const plat::Json& object, std::string_view key);        // 0
double ALL_JsonGetDouble(const plat::Json& object, std::string_view key);          // 0.0
double ALL_JsonGetDoubleOrNaN(const plat::Json& object, std::string_view key);     // NaN, all bits set
std::string ALL_JsonGetString(const plat::Json& object, std::string_view key);     // ""

// --- folders of the active model

// "experiments\" + activeInstrument + "\" and "sessions\" + activeInstrument + "\".
std::string ALL_ExperimentFolder();
std::string ALL_SessionFolder();
// Makes the folder "experiments\" (or "sessions\") and the model's folder in it;
// false when either cannot be made.
bool ALL_MakeExperimentFolder();
bool ALL_MakeSessionFolder();

// --- writing

// The family's parts of an experiment file; the skeleton writes the rest from the
// recording state (segments), the channel table, DeviceId and the program's ids.
struct ExperimentFileParts {
  std::string type = "stream";                        // "experiment"."type"
  int64_t totalSamples = 0;                           // "experiment"."total_samples"
  plat::Json testConfig = plat::Json::object();       // "test_config"
  plat::Json display = plat::Json::object();          // "display"
  // Writes the value of "datasets" (an array); nullptr writes an empty one.
  std::function<void(JsonTextWriter&)> writeDatasets;
  // A sweep instead of a recording: "started", "ended" and the one segment
  // 0 .. totalSamples - 1 all carry the time of writing; the recording state is not read.
  bool oneSegmentNow = false;
  std::string firmware;       // "instrument"."firmware"
  int64_t comPort = 0;        // "instrument"."com_port"
  std::string notes;          // "notes"
};

// Writes the experiment file of the given id to the path. "started" is the start
// time of segment 0 when it has one, else now; "ended" is now. 1 when the file is in
// place, 0 when it could not be written (an old file of the name stays; logged).
int64_t ALL_WriteExperimentFile(std::string_view path, std::string_view experimentId,
                                const ExperimentFileParts& parts);

// The family's parts of a session file; the skeleton writes the rest from the
// recording state (segments, chain), DeviceId and the active model.
struct SessionFileParts {
  int64_t sampleCount = 0;                              // "total_samples" and rows
  plat::Json rateKeys = plat::Json::object();           // members after "total_samples"
  plat::Json sourceKeys = plat::Json::object();         // members after "chain_sequence"
  std::vector<std::string> columns;                     // "sample_columns"
  plat::Json columnDescriptions = plat::Json::object(); // "sample_column_descriptions"
  // Writes row i (0 .. sampleCount - 1) of "samples" as one value.
  std::function<void(int64_t, JsonTextWriter&)> writeSample;
};

// Writes a session file to the path ("continued_in" empty). 1 when the file is in
// place, 0 when it could not be written (an old file of the name stays; logged).
int64_t ALL_WriteSessionFile(std::string_view path, const SessionFileParts& parts);

// One segment of a session file.
struct SessionSegment {
  int64_t start = 0, end = 0;
  std::string startTime, endTime;
};

// What a session file takes from the program's state besides the family's parts,
// taken at one moment so that the file can be written later on another thread.
struct SessionFileState {
  std::string instrument, saved, programVersion;
  std::string serial, calCert, protocolId;    // DeviceId
  std::string continuationOf;
  int64_t chainSequence = 0;
  std::vector<SessionSegment> segments;       // 0 .. SegmentIndex
};

// The values above as they are now ("saved" the local time now). Main thread.
SessionFileState ALL_TakeSessionFileState();

// ALL_WriteSessionFile with the head values given instead of the program's state.
// Reads no global: any thread (parts.writeSample must be safe there too).
int64_t ALL_WriteSessionFileFrom(std::string_view path, const SessionFileState& head,
                                 const SessionFileParts& parts);

// Sets "continued_in" of the session file to the file part of the next part's path,
// rewriting the file piece by piece. Nothing when either path is empty or the file is
// missing or empty. 1 when patched, 0 otherwise.
int64_t ALL_SetSessionContinuedIn(std::string_view sessionFile, std::string_view nextPartFile);

// --- reading

// The parts of a session file that every family's loader takes, as accepted.
struct SessionFileHead {
  // Every root member but "samples"; while the rows are read, the members that stand
  // before them (a loader may take its row layout from them, to be checked against
  // the whole head once it is accepted).
  plat::Json doc;
  int64_t totalSamples = 0;
  std::string continuationOf, continuedIn;
  int64_t chainSequence = 0;
  std::vector<SessionSegment> segments;   // as in the file; empty when it has none
  // Why a file was refused, in the words the user is shown: "Failed to load session
  // file." (unreadable, not JSON), "Not a valid session file.", "Invalid session file
  // (no sample count).", "Invalid sample count in session file.", "No sample data
  // found in session file." or "Damaged session file (samples or segments)."; empty
  // when accepted.
  std::string refusal;
};

// Reads and checks a session file as a whole: "type" "session", "total_samples" 1 ..
// 1,000,000, at least that many rows in "samples", and "segments" either missing or
// empty (one segment over all samples) or 1 .. 101 objects each with numbers "start"
// and "end" and texts "start_time" and "end_time". The rows are handed to acceptRows
// in blocks, in order, as they are read (at most 1,000,000 in all, before the total
// may be known): it keeps the rows it accepts and returns the index of the first
// damaged one in the block (-1 when none), which refuses the file when it lies below
// the total; rows from the total on are ignored, so the caller keeps only its first
// totalSamples rows. Changes no global: the caller applies the result only when 1 is
// returned; 0 means refused (the reason is logged with the path).
int64_t ALL_ReadSessionFile(std::string_view path, SessionFileHead& head,
                            const std::function<int64_t(const JsonRows&)>& acceptRows);

// Applies an accepted head to the recording state: chain values, segments (without
// any in the file: one segment 0 .. total - 1, its times left as they were),
// SessionSampleCount, not recording, SessionLoadedFlag 1, SessionFilePath = path,
// LastSessionPartFile empty.
void ALL_ApplySessionHead(const SessionFileHead& head, std::string_view path);
