// The part writer of split recordings.
#include "picoammeter/pkm_session_parts.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

#include "common/sessions.h"
#include "core/log.h"
#include "platform/clock.h"

namespace {

constexpr int64_t kRetryMs = 10000;

struct QueuedPart {
  PkmSessionPart part;
  std::string previous;    // the part before it, linked to it once both are written
  std::string next;        // the part after it, when that one was written first
  std::string nextLinked;  // the `next` the worker links once this part is written
  bool reported = false;   // a failure was shown once
};

// Main thread: the parts not yet on disk, oldest first; the front one is being
// written while gWorker runs, which reads it and releases its samples when they are
// on disk (a list: a part queued meanwhile leaves it in place).
std::list<QueuedPart> gQueue;
int64_t gLastAttemptMs = 0;
bool gEverAttempted = false;

// The worker: one write at a time. gDone and gResult are under gMutex.
std::thread gWorker;
std::mutex gMutex;
std::condition_variable gDoneSignal;
bool gDone = false;
int64_t gResult = 0;

bool Busy() { return gWorker.joinable(); }

bool Queued(const std::string& path) {
  for (const QueuedPart& q : gQueue) {
    if (q.part.path == path) return true;
  }
  return false;
}

// Writes the front part on the worker, which also makes its links once it is on disk
// (each rewrites a whole part, seconds for a full one): from the part before it when
// that one is on disk already, and to the part after it when that one was written
// first.
void Start() {
  QueuedPart& q = gQueue.front();
  {
    std::lock_guard<std::mutex> hold(gMutex);
    gDone = false;
    gResult = 0;
  }
  gLastAttemptMs = plat::ElapsedMs();
  gEverAttempted = true;
  std::string linkFrom = q.previous.empty() || Queued(q.previous) ? std::string() : q.previous;
  q.nextLinked = q.next;
  PkmSessionPart* part = &q.part;
  gWorker = std::thread([part, linkFrom = std::move(linkFrom), linkTo = q.nextLinked] {
    const int64_t result =
        PKM_WriteSessionFile(part->path, part->head, part->settings, PKM_BlocksRecord(part->blocks, part->count));
    if (result == 1) {
      part->blocks = PkmRecordBlocks{};   // given back here, not on the main thread
      if (!linkFrom.empty()) ALL_SetSessionContinuedIn(linkFrom, part->path);
      if (!linkTo.empty()) ALL_SetSessionContinuedIn(part->path, linkTo);
    }
    std::lock_guard<std::mutex> hold(gMutex);
    gResult = result;
    gDone = true;
    gDoneSignal.notify_all();
  });
}

// Joins the finished worker and acts on its result.
void Finish() {
  gWorker.join();
  int64_t result = 0;
  {
    std::lock_guard<std::mutex> hold(gMutex);
    result = gResult;
  }
  QueuedPart& q = gQueue.front();
  if (result != 1) {
    if (!q.reported) {
      q.reported = true;
      ALL_ReportSaveFailure("PKM_RecordSample", q.part.path);
    }
    // Tried again later, after the parts behind it.
    gQueue.splice(gQueue.end(), gQueue, gQueue.begin());
    return;
  }
  ALL_WriteLog("PKM: session part written: " + q.part.path);
  // A part before it that still waits for its retry names this one once written.
  for (QueuedPart& other : gQueue) {
    if (&other != &q && other.part.path == q.previous) other.next = q.part.path;
  }
  // A following part noted while this one was written.
  if (!q.next.empty() && q.next != q.nextLinked) ALL_SetSessionContinuedIn(q.part.path, q.next);
  gQueue.pop_front();
  ALL_ScanSessionFiles();
}

bool WorkerDone() {
  std::lock_guard<std::mutex> hold(gMutex);
  return gDone;
}

// Starts the front part when it has never been tried, or its retry is due.
void StartDue() {
  if (Busy() || gQueue.empty()) return;
  const QueuedPart& q = gQueue.front();
  if (q.reported && gEverAttempted && plat::ElapsedMs() - gLastAttemptMs < kRetryMs) return;
  Start();
}

}  // namespace

void PKM_QueueSessionPart(PkmSessionPart part, std::string previous) {
  QueuedPart q;
  q.part = std::move(part);
  q.previous = std::move(previous);
  // A fresh part goes before the failed ones waiting for their retry.
  auto at = gQueue.begin();
  if (Busy() && at != gQueue.end()) ++at;   // the front is being written
  while (at != gQueue.end() && !at->reported) ++at;
  gQueue.insert(at, std::move(q));
  StartDue();
}

int64_t PKM_ServiceSessionParts() {
  if (Busy() && WorkerDone()) Finish();
  StartDue();
  return 0;
}

bool PKM_SessionPartsPending() { return Busy() || !gQueue.empty(); }

void PKM_WaitForSessionParts() {
  // Every part not yet tried is written now; the failed ones wait for their retry.
  for (;;) {
    if (Busy()) {
      {
        std::unique_lock<std::mutex> hold(gMutex);
        gDoneSignal.wait(hold, [] { return gDone; });
      }
      Finish();
    } else if (!gQueue.empty() && !gQueue.front().reported) {
      Start();
    } else {
      return;
    }
  }
}

void PKM_NoteFollowingPart(std::string_view previous, std::string_view next) {
  if (previous.empty() || next.empty()) return;
  for (QueuedPart& q : gQueue) {
    if (q.part.path == previous) q.next = std::string(next);
  }
}

int64_t PKM_PendingSessionParts() { return static_cast<int64_t>(gQueue.size()); }

int64_t PKM_EndSessionPartWriter() {
  PKM_WaitForSessionParts();
  // One more try for each part that failed before (reported already: no second box).
  const size_t tries = gQueue.size();
  for (size_t k = 0; k < tries && !gQueue.empty(); ++k) {
    Start();
    PKM_WaitForSessionParts();
  }
  for (const QueuedPart& q : gQueue) ALL_WriteLog("PKM: session part lost at exit: " + q.part.path);
  gQueue.clear();
  return 0;
}
