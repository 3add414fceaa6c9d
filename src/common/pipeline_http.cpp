// The push document, the push thread and its POST through libcurl.
#include "common/pipeline_http.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "common/json_stream.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "platform/ui.h"

namespace {

// Buffered samples become one JSON document, which a background thread posts so that a slow server
// does not hold up the main thread. ALL_PipelineQueueJson composes it under the buffer lock,
// leaves it in PipelinePayload and starts the thread when none runs. The thread looks there about
// every half second, takes the document, posts it without holding a lock and stores the outcome
// under PayloadMutex. Two atomic flags, gHttpOn and gEndRequested, tell it to leave its loop;
// whoever changes them to stop it must then call EndPass.
constexpr auto kPassInterval = std::chrono::milliseconds(500);   // push thread's sleep
constexpr long kRequestTimeoutMs = 30000;   // connection and whole request, each at most
constexpr const char* kConnectionFailed = "Connection failed";

// The push thread and what it is told. Written by the main thread, read by the thread.
plat::Worker gPushWorker;
std::atomic<bool> gHttpOn{false};
std::atomic<bool> gEndRequested{false};
std::mutex gWakeMutex;
std::condition_variable gWake;

// Wakes the push thread from its sleep so that it sees a change of the two flags.
void EndPass() {
  // The flags are atomic, but the lock is still needed: without it a change could fall between the
  // thread's test of the flags and its sleep, and the wake-up would be lost until the interval
  // ends.
  std::lock_guard<std::mutex> lock(gWakeMutex);
  gWake.notify_all();
}

// libcurl takes any result other than the full byte count as a write error, and without a callback
// it would print the body to standard output.
size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

// Aborts a transfer once the thread is asked to end.
int AbortWhenEnding(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero result makes libcurl abort. gHttpOn is not tested, so switching HTTP off lets a
  // request under way finish.
  return gEndRequested.load() ? 1 : 0;
}

// Drops the points: "1.2.3" gives "V123".
std::string VersionTag() {
  std::string tag = "V";
  for (char c : ProgramVersion) {
    if (c != '.') tag += c;
  }
  return tag;
}

// The caller passes dual for the whole document, so all its sample objects carry the same keys
// whatever their own flag says.
void WriteSampleObject(JsonTextWriter& out, const PipelineSample& s, bool dual) {
  out.BeginObject();
  out.Key("sample");
  out.Integer(s.sample);
  out.Key("instrument");
  out.String(s.instrument);
  out.Key("utcTime");
  out.String(s.utcTime);
  out.Key("ch1Value");
  out.Real(s.ch1Value);
  if (dual) {
    out.Key("ch2Value");
    out.Real(s.ch2Value);
  }
  out.Key("ch1Range");
  out.Real(s.ch1Range);
  out.Key("ch1Source");
  out.Real(s.ch1Source);
  out.Key("ch1SourceEnable");
  out.Integer(s.ch1SourceEnable);
  if (dual) {
    out.Key("ch2Source");
    out.Real(s.ch2Source);
    out.Key("ch2SourceEnable");
    out.Integer(s.ch2SourceEnable);
  }
  out.Key("ch1NullOffset");
  out.Real(s.ch1NullOffset);
  out.Key("ch1NullEnable");
  out.Integer(s.ch1NullEnable);
  if (dual) {
    out.Key("ch2NullOffset");
    out.Real(s.ch2NullOffset);
    out.Key("ch2NullEnable");
    out.Integer(s.ch2NullEnable);
  }
  out.Key("ch1Averaging");
  out.Integer(s.ch1Averaging);
  if (dual) {
    out.Key("ch2Averaging");
    out.Integer(s.ch2Averaging);
  }
  out.Key("ch1ShortEnable");
  out.Integer(s.ch1ShortEnable);
  if (dual) {
    out.Key("ch2ShortEnable");
    out.Integer(s.ch2ShortEnable);
  }
  out.EndObject();
}

}  // namespace

std::string ALL_ComposePushDocument(const PipelineSample* samples, int64_t count,
                                    int64_t recording, const std::string& pushTime) {
  // Guards the reads of samples[0] below; the caller takes the empty text as nothing to send.
  if (count < 1) return {};
  const bool dual = samples[0].dual;
  JsonTextWriter out(false);
  out.BeginObject();
  out.Member("version", VersionTag());
  out.Member("instrument", samples[0].instrument);
  out.Member("pushTime", pushTime);
  out.Member("sampleCount", count);
  out.Member("status", plat::Json{{"recording", recording == 1 ? 1 : 0}});
  out.Key("samples");
  out.BeginArray();
  for (int64_t i = 0; i < count; ++i) WriteSampleObject(out, samples[i], dual);
  out.EndArray();
  out.EndObject();
  return std::move(out.Text());
}

int64_t ALL_PipelineQueueJson() {
  if (PipelineStarted != 1) return 0;
  {
    std::lock_guard<std::mutex> bufferLock(StreamBufferMutex);
    if (PipelineSampleCount == 0) return 0;
    PipelinePushDocument doc;
    doc.body = ALL_ComposePushDocument(
        PipelineBuffer.data(), PipelineSampleCount, IsRecording,
        plat::FormatDate("%yyyy-%mm-%dd %hh:%ii:%ss", plat::LocalNow()));
    if (doc.body.empty()) return 0;
    // URL and token travel with the document, so the thread does not read settings that the main
    // thread may change meanwhile.
    doc.url = httpURL;
    doc.token = httpAuthToken;
    // Lock order is StreamBufferMutex, then PayloadMutex. The push thread takes only the second,
    // so the two cannot block each other for good.
    std::lock_guard<std::mutex> payloadLock(PayloadMutex);
    PipelinePayload = std::move(doc);   // an unsent document is replaced
  }
  if (!gPushWorker.IsRunning()) {
    // libcurl's global set-up, once, before any thread uses it.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Both flags must be set before the start, because the thread tests them at once and would
    // return immediately with gHttpOn still false.
    gHttpOn.store(httpEnabled == 1);
    gEndRequested.store(false);
    gPushWorker.Start(ALL_PipelineHttpThread);   // an ended thread is joined first
  }
  return 0;
}

void ALL_PipelineSetHttpOn(bool on) {
  // Called on every tick, so only the change from on to off wakes the thread. Switching on starts
  // nothing by itself; the next queued document does.
  if (gHttpOn.exchange(on) && !on) EndPass();
}

bool ALL_PipelineEndHttpThread(int64_t ms) {
  if (!gPushWorker.Started()) return true;
  // Set before the wake-up, so the thread finds it when it tests again; AbortWhenEnding sees it
  // too and cuts a running transfer short.
  gEndRequested.store(true);
  EndPass();
  const bool ended = gPushWorker.JoinFor(ms);
  gEndRequested.store(false);
  return ended;
}

void ALL_PipelineHttpThread() {
  while (gHttpOn.load() && !gEndRequested.load()) {
    {
      std::unique_lock<std::mutex> lock(gWakeMutex);
      // The condition ends the sleep early for a flag only. A new document sends no signal and
      // waits up to 500 ms for the next pass.
      gWake.wait_for(lock, kPassInterval, [] { return gEndRequested.load() || !gHttpOn.load(); });
    }
    if (gEndRequested.load() || !gHttpOn.load()) break;   // a waiting document stays
    PipelinePushDocument doc;
    {
      std::lock_guard<std::mutex> lock(PayloadMutex);
      doc = std::move(PipelinePayload);
      // A moved-from string has no guaranteed content; without this reset the same document could
      // be sent again.
      PipelinePayload = PipelinePushDocument{};
    }
    if (doc.body.empty()) continue;
    int64_t status = 0;
    const bool answered = ALL_HttpPostJson(doc.url, doc.token, doc.body, status);
    std::lock_guard<std::mutex> lock(PayloadMutex);
    // Any HTTP reply counts as answered, so a 500 from the server is stored as status 500 with an
    // empty error text.
    PipelineHttpStatus = answered ? status : 0;
    PipelineHttpError = answered ? "" : kConnectionFailed;
    // A dialog's loop that shows the result (the Streaming page) sleeps until told.
    plat::WakeMainLoop();
  }
}

bool ALL_HttpPostJson(const std::string& url, const std::string& token, const std::string& body,
                      int64_t& status) {
  status = 0;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return false;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  if (!token.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
  // The body goes at once, without waiting for a "100 Continue".
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
  // several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // libcurl keeps only this pointer, so body must stay unchanged until the transfer ends. The
  // explicit size below spares it from measuring the text up to a zero byte.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kRequestTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kRequestTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
  // The progress callback is called only with this option at 0; without it AbortWhenEnding would
  // not run.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenEnding);
  const CURLcode result = curl_easy_perform(curl);
  long code = 0;
  if (result == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  // The header list is not copied by libcurl, so it is freed only after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  status = code;
  return result == CURLE_OK;
}
