// The part writer of split recordings: a recording that reaches its split size hands
// its full record to a worker thread and goes on at once in fresh storage, so that no
// sample is missed while seconds of rows are written. Each part is linked into the one
// before it once both are on disk (by the worker, which rewrites the older part); the
// main thread refreshes the session list and reports a part that could not be
// written; such a part is kept and tried again every 10 s.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/experiment_files.h"
#include "picoammeter/pkm_session_files.h"

// One part to write: its path, the values of its head and settings as they were at the
// split, and its samples: the first `count` of the record's blocks, which the part
// owns until it is written.
struct PkmSessionPart {
  std::string path;
  SessionFileState head;
  PkmSessionSettings settings;
  PkmRecordBlocks blocks;
  int64_t count = 0;
};

// Queues a part; `previous` is the path of the part before it in the chain (empty for
// the first), which gets this part's name once both are written. The write starts at
// once when no other runs. Main thread.
void PKM_QueueSessionPart(PkmSessionPart part, std::string previous);

// Once per pass of the periodic procedure: takes a finished write (links, session
// list, report of a failure), starts the next queued part or, 10 s after the last
// attempt, the retry of a failed one. Main thread. Returns 0.
int64_t PKM_ServiceSessionParts();

// True while a part is being written or waits in the queue. Main thread.
bool PKM_SessionPartsPending();

// Waits for the write in progress and takes its result as above (a Stop, a load and
// the quit path need the parts on disk). Failed parts stay queued. Main thread.
void PKM_WaitForSessionParts();

// `next` (a part written by other means, the last part of a stopped recording) follows
// `previous`: when `previous` is still queued it names `next` once it is written.
// Nothing for an empty argument or a part not queued. Main thread.
void PKM_NoteFollowingPart(std::string_view previous, std::string_view next);

// Parts queued and not yet on disk (the one being written included). Main thread.
int64_t PKM_PendingSessionParts();

// The quit path: waits for the write in progress, tries every failed part once more,
// then drops what is left (logged). Main thread. Returns 0.
int64_t PKM_EndSessionPartWriter();
