// The picoammeters' session and experiment files: the record written as a session
// file (also from a copy, on the part writer's thread), read back for display, and
// summarised as an experiment file at every stop.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/experiment_files.h"
#include "picoammeter/pkm_state.h"

// The record's arrays for writing: the live record or the blocks a split took over.
struct PkmRecordView {
  const double* ch1 = nullptr;
  const double* ch2 = nullptr;
  const double* range1 = nullptr;
  const double* range2 = nullptr;
  const int64_t* stable1 = nullptr;
  const int64_t* stable2 = nullptr;
  const int64_t* over1 = nullptr;
  const int64_t* over2 = nullptr;
  const int64_t* short1 = nullptr;
  const int64_t* short2 = nullptr;
  const int64_t* timeMs = nullptr;
  int64_t count = 0;
};

// Samples of the record held apart from it, owned.
struct PkmRecordCopy {
  std::vector<double> ch1, ch2, range1, range2;
  std::vector<int64_t> stable1, stable2, over1, over2, short1, short2, timeMs;
};

// The live record's first count samples (count kept within 0 .. kPkmRecordMax).
// Main thread.
PkmRecordView PKM_LiveRecord(int64_t count);
// The first count samples of blocks taken from the record (the same limits). The
// thread that owns the blocks.
PkmRecordView PKM_BlocksRecord(const PkmRecordBlocks& blocks, int64_t count);

// The settings a session file carries, as they are when it is saved.
struct PkmSessionSettings {
  bool dual = false;          // PKM620: the channel-2 columns and source keys
  double rateHz = 0.0;
  double sourceV1 = 0.0, sourceV2 = 0.0;
  std::string polarity1, onOff1, polarity2, onOff2;
};
PkmSessionSettings PKM_TakeSessionSettings();   // main thread

// The column names of a session file of the model: 6 for the PKM600, 11 for the
// PKM620 (each channel-2 column after its channel-1 column). Pure.
std::vector<std::string> PKM_SessionColumns(bool dual);

// Writes a session file from the values given. Reads no global: any thread. 1 when the
// file is in place, 0 when not (an old file of the name stays; logged).
int64_t PKM_WriteSessionFile(std::string_view path, const SessionFileState& head,
                             const PkmSessionSettings& settings, const PkmRecordView& record);

// Writes the record's session file to the path; an empty path means the model's
// session folder (made when missing) and the reduced serial number + "_" + local
// "%yyyy-%mm-%dd_%hh%ii%ss" + ".json" (a free name when taken). Nothing for an empty
// record (0); refused with a report while SessionLoadedFlag is 1 and the path is
// empty (0). A failed write is reported ("Failed to save file: " + path) and gives 0;
// 1 when written. A path that a split part still waits for names that part as the
// one before it. Main thread.
int64_t PKM_SaveSessionJson(std::string_view path);

// Loads a session file into the record for display. The whole file is checked first:
// a refused file (running recording, unreadable, not a session, sample count outside
// 1 .. 1,000,000, missing or short rows and cells, more than 101 segments or segments
// outside the record) is reported under "Session Load" and leaves the record and the
// chain as they were (0). Accepted: the record, segments and chain from the file, the
// overview back at the live end, SessionLoadedFlag 1 (1). Main thread.
int64_t PKM_LoadSessionJson(std::string_view path);

// Writes the experiment file "experiments\" + model + "\" + id + ".json" of the
// record (every sample, at most 1,000,000 rows), after any split part still being
// written has finished. A failed write is reported and gives 0; 1 when written. Main
// thread.
int64_t PKM_SaveExperimentJson(std::string_view experimentId);
