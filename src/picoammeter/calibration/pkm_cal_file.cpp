// Reading the picoammeter calibration JSON files.
#include "picoammeter/calibration/pkm_cal_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>

#include "links/links_state.h"
#include "platform/files.h"
#include "platform/json.h"

namespace {

// Reads calibration JSON onto copies of the current record and identity, and publishes the copies
// only once the text has parsed. The small member helpers turn absent or wrongly typed members
// into nullptr, 0 or empty text, so the block readers need no error path. Both loaders share this
// route and differ in locking and in how the identity reaches the main thread: one takes
// CommsMutex and sets DeviceId directly, the other expects the mutex held and leaves the identity
// in PKM_LinkIdentity with a flag.
constexpr const char* kChannelKeys[kPkmCalChannels] = {"Ch1", "Ch2"};
constexpr const char* kRangeKeys[kPkmCalRanges] = {"Range1", "Range2", "Range3", "Range4",
                                                   "Range5", "Range6", "Range7", "Range8"};

// The member of an object, or nullptr.
const plat::Json* Member(const plat::Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// The member when it is an object, else nullptr.
const plat::Json* ObjectMember(const plat::Json& object, const char* key) {
  const plat::Json* m = Member(object, key);
  return (m != nullptr && m->is_object()) ? m : nullptr;
}

double NumberOf(const plat::Json& object, const char* key) {
  const plat::Json* m = Member(object, key);
  return (m != nullptr && m->is_number()) ? m->get<double>() : 0.0;
}

// A number truncated toward zero and held to [lo, hi]; anything else 0.
int64_t IntegerOf(const plat::Json& object, const char* key, int64_t lo, int64_t hi) {
  const plat::Json* m = Member(object, key);
  if (m == nullptr || !m->is_number()) return 0;
  // Handled apart because an unsigned value above the signed 64-bit maximum would turn negative in
  // the cast. Comparing as unsigned needs `hi` to be non-negative, as both upper limits used here
  // are. For "+ADC", 3000000000 becomes 2147483647.
  if (m->is_number_unsigned()) {
    const uint64_t u = m->get<uint64_t>();
    return u > static_cast<uint64_t>(hi) ? hi : std::max(lo, static_cast<int64_t>(u));
  }
  if (m->is_number_integer()) return std::clamp(m->get<int64_t>(), lo, hi);
  const double d = std::trunc(m->get<double>());
  // NaN fails both limit comparisons below and would otherwise reach the cast.
  if (std::isnan(d)) return 0;
  // Compared as doubles first: converting a double outside the 64-bit range is undefined.
  if (d <= static_cast<double>(lo)) return lo;
  // The 64-bit maximum becomes 2^63 as a double, one more than fits, so the test must be >= and
  // not >.
  if (d >= static_cast<double>(hi)) return hi;
  return static_cast<int64_t>(d);
}

std::string TextOf(const plat::Json& object, const char* key) {
  const plat::Json* m = Member(object, key);
  return (m != nullptr && m->is_string()) ? m->get<std::string>() : std::string();
}

void ReadIdentity(const plat::Json& root, DeviceIdentity* id) {
  // A "File" object sets all four texts, and one it lacks becomes empty. Without the object they
  // keep their values.
  if (const plat::Json* file = ObjectMember(root, "File")) {
    id->SerialID = TextOf(*file, "SerialID");
    id->DeviceID = TextOf(*file, "DeviceID");
    id->ProtocolID = TextOf(*file, "ProtocolID");
    id->CalCertID = TextOf(*file, "CalCertID");
  }
  // Members at the root (the instrument form) win over "File"; any type counts.
  struct Field {
    const char* key;
    std::string DeviceIdentity::*text;
  };
  static constexpr Field kFields[] = {{"SerialID", &DeviceIdentity::SerialID},
                                      {"DeviceID", &DeviceIdentity::DeviceID},
                                      {"ProtocolID", &DeviceIdentity::ProtocolID},
                                      {"CalCertID", &DeviceIdentity::CalCertID}};
  for (const Field& f : kFields) {
    // Presence alone decides: a root "SerialID" of 5 is not a string, so it replaces the text from
    // "File" with an empty one.
    if (Member(root, f.key) != nullptr) id->*f.text = TextOf(root, f.key);
  }
}

void ReadChannel(const plat::Json& channel, PkmChannelCal* cal) {
  constexpr int64_t kInt64Lo = std::numeric_limits<int64_t>::min();
  constexpr int64_t kInt64Hi = std::numeric_limits<int64_t>::max();
  constexpr int64_t kInt32Lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t kInt32Hi = std::numeric_limits<int32_t>::max();
  if (const plat::Json* source = ObjectMember(channel, "Source")) {
    cal->Source.PlusDac = IntegerOf(*source, "+DAC", kInt64Lo, kInt64Hi);
    cal->Source.MinusDac = IntegerOf(*source, "-DAC", kInt64Lo, kInt64Hi);
    cal->Source.PlusV = NumberOf(*source, "+V");
    cal->Source.MinusV = NumberOf(*source, "-V");
  }
  for (int64_t n = 0; n < kPkmCalRanges; ++n) {
    const plat::Json* range = ObjectMember(channel, kRangeKeys[n]);
    // A missing range keeps the values the record came with, so a partial file changes only the
    // blocks it holds.
    if (range == nullptr) continue;
    PkmRangeCal& r = cal->Range[n];
    // The limits passed to IntegerOf make this narrowing lossless.
    r.PlusAdc = static_cast<int32_t>(IntegerOf(*range, "+ADC", kInt32Lo, kInt32Hi));
    r.MinusAdc = static_cast<int32_t>(IntegerOf(*range, "-ADC", kInt32Lo, kInt32Hi));
    r.PlusI = NumberOf(*range, "+I");
    r.MinusI = NumberOf(*range, "-I");
    r.PlusV = NumberOf(*range, "+V");
    r.MinusV = NumberOf(*range, "-V");
    r.PlusR = NumberOf(*range, "+R");
    r.MinusR = NumberOf(*range, "-R");
  }
}

bool ReadFileText(std::string_view file, std::string* text) {
  return plat::FileSize(file) >= 0 && plat::ReadFile(file, *text);
}

}  // namespace

bool PKM_ParseCalibrationText(std::string_view text, PkmCalibrationRecord* record,
                              DeviceIdentity* identity) {
  plat::Json root;
  // Parsing fills a local tree before either output is touched, which is what leaves both
  // unchanged on malformed text.
  if (!plat::ParseJson(text, root)) return false;
  if (!root.is_object()) return true;  // valid JSON without members: nothing to take
  ReadIdentity(root, identity);
  for (int64_t c = 0; c < kPkmCalChannels; ++c) {
    if (const plat::Json* channel = ObjectMember(root, kChannelKeys[c])) {
      ReadChannel(*channel, &record->Ch[c]);
    }
  }
  return true;
}

int64_t PKM_LoadCalibrationFile(std::string_view file) {
  std::string text;
  if (!ReadFileText(file, &text)) return 0;
  DeviceIdentity identity = DeviceId;
  {
    std::lock_guard<std::mutex> hold(CommsMutex);
    // Copied under the same lock that covers the store, so a change by another thread cannot fall
    // between the two and be lost.
    PkmCalibrationRecord record = PkmCalibration;
    if (!PKM_ParseCalibrationText(text, &record, &identity)) return 0;
    // Runs with CommsMutex held in both loaders, so PKM_StoreCalibration must not lock that mutex
    // again.
    PKM_StoreCalibration(record);
    PKM_LinkIdentity = identity;
    PKM_LinkIdentityChanged = 0;  // the main thread's own copy is the newer one
  }
  DeviceId = identity;
  return 0;
}

int64_t PKM_LoadCalibrationFileLocked(std::string_view file) {
  std::string text;
  if (!ReadFileText(file, &text)) return 0;
  PkmCalibrationRecord record = PkmCalibration;
  // Starts from the link's identity, not DeviceId, because this may run off the main thread.
  DeviceIdentity identity = PKM_LinkIdentity;
  if (!PKM_ParseCalibrationText(text, &record, &identity)) return 0;
  PKM_StoreCalibration(record);
  PKM_LinkIdentity = identity;
  // Raised only after a successful parse; the earlier returns leave all three flags and the stored
  // calibration alone.
  PKM_LinkIdentityChanged = 1;
  PKM_CalInEffect = 1;
  PKM_CalResendPending = 1;
  return 0;
}
