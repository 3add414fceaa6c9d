// The part writer of split recordings.
#include "picoammeter/pkm_session_parts.h"

#include <condition_variable>
#include <deque>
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
  bool reported = false;   // a failure was shown once
};

// Main thread: the parts not yet on disk, oldest first; the front one is being
// written while gWorker runs.
std::deque<QueuedPart> gQueue;
int64_t gLastAttemptMs = 0;
bool gEverAttempted = false;

// The worker: one write at a time. gDone and gResult are under gMutex.
std::thread gWorker;
std::mutex gMutex;
std::condition_variable gDoneSignal;
bool gDone = false;
int64_t gResult = 0;

bool Busy() { return gWorker.joinable(); }

void Start() {
  QueuedPart& q = gQueue.front();
  {
    std::lock_guard<std::mutex> hold(gMutex);
    gDone = false;
    gResult = 0;
  }
  gLastAttemptMs = plat::ElapsedMs();
  gEverAttempted = true;
  const PkmSessionPart* part = &q.part;   // a deque keeps its front in place
  gWorker = std::thread([part] {
    const int64_t result = PKM_WriteSessionFile(part->path, part->head, part->settings, part->record.View());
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
    gQueue.push_back(std::move(q));
    gQueue.pop_front();
    return;
  }
  ALL_WriteLog("PKM: session part written: " + q.part.path);
  // The part before it may be on disk already (not queued): then it names this one.
  bool previousQueued = false;
  for (QueuedPart& other : gQueue) {
    if (&other != &q && other.part.path == q.previous) {
      other.next = q.part.path;
      previousQueued = true;
    }
  }
  if (!q.previous.empty() && !previousQueued) ALL_SetSessionContinuedIn(q.previous, q.part.path);
  if (!q.next.empty()) ALL_SetSessionContinuedIn(q.part.path, q.next);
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
