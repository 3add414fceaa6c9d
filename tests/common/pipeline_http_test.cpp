/*
 * Runs the pipeline's HTTP output against a server on the local machine and checks the request
 * that arrives and the result that is recorded. Samples go in through Push; once three are
 * buffered the pipeline flushes them into a JSON document in PipelinePayload, which a separate
 * push thread sends. The tests therefore wait, first for the server to see the request, then for
 * the status or error, and read the shared results under PayloadMutex. Settings are plain globals,
 * so a test changes them before the Push they should affect.
 */
#include "common/pipeline_http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "common/pipeline.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "platform/json.h"
#include "support/http_server.h"
#include "support/program_folder.h"
#include "support/wait.h"

namespace {

// Buffers the sample's fields through the recorders' call.
void AddSample(const PipelineSample& s) {
  // The arguments go by position. The sample number and UTC time in the pushed document are not
  // among them, so the pipeline adds both itself.
  ALL_PipelineAddSample(s.instrument, s.dual, s.ch1Value, s.ch2Value, s.ch1Range, s.ch1Source,
                        s.ch1SourceEnable, s.ch2Source, s.ch2SourceEnable, s.ch1NullOffset,
                        s.ch1NullEnable, s.ch2NullOffset, s.ch2NullEnable, s.ch1Averaging,
                        s.ch2Averaging, s.ch1ShortEnable, s.ch2ShortEnable);
}

constexpr int kWaitMs = 10000;   // bound for a push to arrive (the thread wakes every 500 ms)

// The order matters as well as the names, because the tests compare these lists with the result of
// Keys as whole vectors.
const std::vector<std::string> kSingleMembers = {
    "sample", "instrument", "utcTime", "ch1Value", "ch1Range", "ch1Source", "ch1SourceEnable",
    "ch1NullOffset", "ch1NullEnable", "ch1Averaging", "ch1ShortEnable"};
const std::vector<std::string> kDualMembers = {
    "sample", "instrument", "utcTime", "ch1Value", "ch2Value", "ch1Range", "ch1Source",
    "ch1SourceEnable", "ch2Source", "ch2SourceEnable", "ch1NullOffset", "ch1NullEnable",
    "ch2NullOffset", "ch2NullEnable", "ch1Averaging", "ch2Averaging", "ch1ShortEnable",
    "ch2ShortEnable"};

// Channel 2 gets the negated value, so swapped channels would show: 1e-9 on channel 1 gives -1e-9
// on channel 2. Fields not set here keep the defaults of PipelineSample.
PipelineSample Sample(const std::string& instrument, bool dual, double value) {
  PipelineSample s;
  s.instrument = instrument;
  s.dual = dual;
  s.ch1Value = value;
  s.ch2Value = -value;
  s.ch1Range = 2e-6;
  s.ch1Averaging = 4;
  return s;
}

// True when text has the shape: each 'd' a digit, every other character itself.
bool HasShape(const std::string& text, const std::string& shape) {
  // Equal lengths are settled first, which keeps shape[i] in range in the loop below.
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The conditional picks the test for one position: a digit range check under 'd', plain
    // equality elsewhere. A literal letter d can therefore not be asked for in a shape.
    if (shape[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != shape[i]) return false;
  }
  return true;
}

// Returns the member names in the object's own order, so a comparison also catches members that
// have moved.
std::vector<std::string> Keys(const plat::Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// The server is a member, so it is running before SetUp reads its URL and is destroyed only after
// TearDown has stopped the pipeline.
class HttpPush : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ALL_InitialiseGlobals());
    httpEnabled = 1;
    httpURL = server_.Url();
    // Equal to Push's default count, so one plain Push causes exactly one flush.
    intervalValue = 3;
    ALL_PipelineInit();
  }
  void TearDown() override { ALL_PipelineStop(); }

  void Push(const std::string& instrument, bool dual = false, int count = 3) {
    for (int i = 0; i < count; ++i) AddSample(Sample(instrument, dual, 1e-9 * (i + 1)));
  }

  // The push thread's result once it has one (status or error set), within the bound.
  static bool WaitForResult() {
    // The lock is taken anew for each poll and released in between, so the push thread can store
    // its result. Both values are tested because a failed connection leaves the status at 0 and
    // sets only the error text.
    return testsupport::WaitFor([] {
      std::lock_guard<std::mutex> lock(PayloadMutex);
      return PipelineHttpStatus != 0 || !PipelineHttpError.empty();
    }, kWaitMs);
  }

  testsupport::ProgramFolder folder_;
  testsupport::LocalHttpServer server_;
};

TEST_F(HttpPush, SingleChannelDocumentWithBearerToken) {
  httpAuthToken = "s3cret-T0KEN";
  IsRecording = 1;
  Push("PKM600:ABC123");
  EXPECT_EQ(PipelineSampleCount, 0);   // HTTP only: the flush empties the buffer
  // The request is sent by another thread, so Requests()[0] may be read only after this wait has
  // succeeded.
  ASSERT_TRUE(server_.WaitForRequests(1, kWaitMs));
  const testsupport::HttpRequest request = server_.Requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/push");
  EXPECT_EQ(request.headers.at("content-type"), "application/json");
  EXPECT_EQ(request.headers.at("authorization"), "Bearer s3cret-T0KEN");
  EXPECT_EQ(request.body.find('\n'), std::string::npos);   // compact

  plat::Json doc;
  ASSERT_TRUE(plat::ParseJson(request.body, doc));
  EXPECT_EQ(Keys(doc), (std::vector<std::string>{"version", "instrument", "pushTime", "sampleCount",
                                                 "status", "samples"}));
  EXPECT_EQ(doc["version"], "V26006");
  EXPECT_EQ(doc["instrument"], "PKM600:ABC123");
  EXPECT_TRUE(HasShape(doc["pushTime"].get<std::string>(), "dddd-dd-dd dd:dd:dd"));
  EXPECT_EQ(doc["sampleCount"], 3);
  EXPECT_EQ(doc["status"], plat::Json({{"recording", 1}}));
  ASSERT_EQ(doc["samples"].size(), 3u);
  EXPECT_EQ(Keys(doc["samples"][0]), kSingleMembers);
  // Index 2 is the third sample: number 3, with the value 1e-9 * 3 from Push.
  EXPECT_EQ(doc["samples"][2]["sample"], 3);
  EXPECT_EQ(doc["samples"][2]["ch1Value"].get<double>(), 3e-9);
  EXPECT_EQ(doc["samples"][0]["ch1Averaging"], 4);

  // The server can have the request before the push thread has recorded the answer, so the result
  // needs a wait of its own.
  ASSERT_TRUE(WaitForResult());
  std::lock_guard<std::mutex> lock(PayloadMutex);
  EXPECT_EQ(PipelineHttpStatus, 200);
  EXPECT_EQ(PipelineHttpError, "");
  // The token belongs in the request header only and must not reach the log.
  EXPECT_EQ(testsupport::ReadAll("log.txt").find("s3cret-T0KEN"), std::string::npos);
}

TEST_F(HttpPush, DualChannelDocumentWithoutTokenAnswered404) {
  // Set before the Push, so that the first request already gets this answer.
  server_.SetStatus(404);
  Push("PKM620:XY9", true);
  ASSERT_TRUE(server_.WaitForRequests(1, kWaitMs));
  const testsupport::HttpRequest request = server_.Requests()[0];
  EXPECT_EQ(request.headers.count("authorization"), 0u);
  EXPECT_EQ(request.headers.at("content-type"), "application/json");
  plat::Json doc;
  ASSERT_TRUE(plat::ParseJson(request.body, doc));
  for (const plat::Json& sample : doc["samples"]) EXPECT_EQ(Keys(sample), kDualMembers);
  EXPECT_EQ(doc["status"]["recording"], 0);
  ASSERT_TRUE(WaitForResult());
  std::lock_guard<std::mutex> lock(PayloadMutex);
  // An HTTP error answer still counts as a completed exchange: the code is kept as the status and
  // the error text stays empty.
  EXPECT_EQ(PipelineHttpStatus, 404);
  EXPECT_EQ(PipelineHttpError, "");
}

TEST_F(HttpPush, UnreachableServer) {
  // Replaces the URL after SetUp has already called ALL_PipelineInit, so this also relies on the
  // URL not being fixed at that call.
  httpURL = "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/push";
  Push("PKM600:ABC123");
  ASSERT_TRUE(WaitForResult());
  std::lock_guard<std::mutex> lock(PayloadMutex);
  EXPECT_EQ(PipelineHttpStatus, 0);
  EXPECT_EQ(PipelineHttpError, "Connection failed");
}

// Two flushes before the thread's pass: only the newer document is sent, and nothing
// is left waiting afterwards.
TEST_F(HttpPush, NewerDocumentReplacesAnUnsentOne) {
  Push("PKM600:ABC123");
  Push("PKM600:ABC123");
  ASSERT_TRUE(server_.WaitForRequests(1, kWaitMs));
  plat::Json doc;
  ASSERT_TRUE(plat::ParseJson(server_.Requests()[0].body, doc));
  // Numbering runs on across flushes, 1-3 and then 4-6, so a first sample of 4 identifies the
  // second document.
  EXPECT_EQ(doc["samples"][0]["sample"], 4);
  std::lock_guard<std::mutex> lock(PayloadMutex);
  EXPECT_TRUE(PipelinePayload.body.empty());
}

TEST_F(HttpPush, SwitchedOffAndOnAgain) {
  Push("PKM600:ABC123");   // samples 1-3 start the thread
  ASSERT_TRUE(server_.WaitForRequests(1, kWaitMs));

  httpEnabled = 0;
  // The tick is what acts on the changed switch, so it has to come before the next samples.
  ALL_PipelineTick();      // the thread ends
  // With no output on, samples are neither buffered nor numbered, and the last Push would then
  // start at 4 instead of 7.
  mqttEnabled = 1;         // keeps the pipeline buffering
  Push("PKM600:ABC123");   // samples 4-6: no document
  EXPECT_EQ(PipelineSampleCount, 0);

  httpEnabled = 1;
  ALL_PipelineTick();
  Push("PKM600:ABC123");   // samples 7-9 start it again
  // The server keeps its earlier requests, so the count is a total and the new document is at
  // index 1.
  ASSERT_TRUE(server_.WaitForRequests(2, kWaitMs));
  plat::Json doc;
  ASSERT_TRUE(plat::ParseJson(server_.Requests()[1].body, doc));
  EXPECT_EQ(doc["samples"][0]["sample"], 7);

  // An empty URL composes nothing even with HTTP on.
  httpURL.clear();
  Push("PKM600:ABC123");
  std::lock_guard<std::mutex> lock(PayloadMutex);
  EXPECT_TRUE(PipelinePayload.body.empty());
}

}  // namespace
