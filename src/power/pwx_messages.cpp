// The PWX70's result and sample messages.
#include "power/pwx_messages.h"

#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "links/links_state.h"
#include "links/serial_link.h"
#include "platform/clock.h"
#include "power/pwx_adc_sums.h"
#include "power/pwx_lines.h"
#include "power/pwx_state.h"

namespace {

// Turns received bytes into measured values and ring blocks. PWX_ReceiveBytes assembles lines in
// PWX_RxLineBuffer, where an unfinished line waits for the next call, and passes each completed
// one to PWX_HandleLine. That parses it, picks a handler by the text in "t" and counts the line as
// good or bad. The result handler raises its count after storing the values; the sample handler
// fills a whole block before it publishes the block's number.
constexpr int64_t kConnecting = 11;
constexpr int64_t kConnected = 1;
// A cheap early test; one pair needs more. Eight bytes take at least 11 unpadded Base64
// characters, so a short text that passes here still ends at the pairs test.
constexpr size_t kMinDataChars = 4;

// A member read as a number: the instrument's 32-bit float; 0.0 when absent or not
// a number.
double NumberMember(const plat::Json& root, const char* name) {
  const auto it = root.find(name);
  if (it == root.end() || !it->is_number()) return 0.0;
  // Rounding to the instrument's precision is visible in the double: 0.1 becomes about
  // 0.1000000015.
  return PWX_AsFloat32(it->get<double>());
}

// A member read as a whole number (fractions cut off, saturating); 0 when absent or
// not a number.
int64_t IntegerMember(const plat::Json& root, const char* name) {
  const auto it = root.find(name);
  if (it == root.end()) return 0;
  // Unsigned numbers are taken first so that a value above the int64_t maximum saturates: 2^63
  // gives 2^63 - 1 instead of wrapping to a negative number.
  if (it->is_number_unsigned()) {
    const uint64_t u = it->get<uint64_t>();
    return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
               ? std::numeric_limits<int64_t>::max()
               : static_cast<int64_t>(u);
  }
  if (it->is_number_integer()) return it->get<int64_t>();
  if (!it->is_number_float()) return 0;
  const double d = it->get<double>();
  if (std::isnan(d)) return 0;
  constexpr double kLimit = 9.0e18;  // inside the int64_t range
  // Casting a double outside the int64_t range is undefined, so both ends are caught before the
  // cast: 1e19 saturates, while -1.9 is cut to -1.
  if (d >= kLimit) return std::numeric_limits<int64_t>::max();
  if (d <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

// The view points into the document's own string, so it must not outlive root.
std::string_view TextMember(const plat::Json& root, const char* name) {
  const auto it = root.find(name);
  if (it == root.end() || !it->is_string()) return {};
  return it->get_ref<const std::string&>();
}

}  // namespace

int64_t PWX70_HandleResultPacket(const plat::Json& document) {
  if (!document.is_object()) return 0;
  PWX_Urms = NumberMember(document, "v");
  PWX_Irms = NumberMember(document, "i");
  PWX_ActivePower = NumberMember(document, "p");
  PWX_ApparentPower = NumberMember(document, "s");
  PWX_ReactivePower = NumberMember(document, "q");
  PWX_PowerFactor = NumberMember(document, "pf");
  PWX_Frequency = NumberMember(document, "f");
  PWX_VoltagePeakPos = NumberMember(document, "vp");
  PWX_VoltagePeakNeg = NumberMember(document, "vn");
  PWX_CurrentPeakPos = NumberMember(document, "ip");
  PWX_CurrentPeakNeg = NumberMember(document, "in");
  // The raw codes feed the live ADC averaging only when the instrument sends both.
  const auto adcV = document.find("adcV");
  const auto adcI = document.find("adcI");
  if (adcV != document.end() && adcV->is_number() && adcI != document.end() && adcI->is_number()) {
    PWX_AddRawAdcReading(adcV->get<double>(), adcI->get<double>());
  }

  int64_t connecting = kConnecting;
  // The exchange succeeds only from 11; in any other state it leaves InstrumentState as it is,
  // even when another thread changed it a moment before.
  InstrumentState.compare_exchange_strong(connecting, kConnected);
  ALL_NoteValidPacket();
  ++PWX_ResultPacketCount;  // after the values: the main thread's texts follow the count
  return 0;
}

int64_t PWX70_HandleSamplePacket(const plat::Json& document) {
  if (!document.is_object()) return 0;
  const int64_t pts = IntegerMember(document, "pts");
  const std::string_view data = TextMember(document, "d");
  if (pts < 1 || data.size() < kMinDataChars) return 0;

  const size_t limit = PWX_SampleDecodeLimit(pts, data.size());
  std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[limit + kPwxScratchSlackBytes]());
  if (!scratch) return 0;
  const size_t decoded = PWX_DecodeBase64(data, scratch.get(), limit);
  // Integer division drops an incomplete last pair: 20 decoded bytes give 2 pairs and 4 bytes go
  // unused.
  const auto pairs = static_cast<int64_t>(decoded / kPwxPairBytes);
  if (pairs < 1) return 0;

  const int64_t block = SampleBuffer.load();
  const int64_t first = block * PWX_SamplesPerBlock;
  PWX_ResamplePairs(scratch.get(), pairs, PWX_VoltageSamples + first, PWX_CurrentSamples + first,
                    PWX_SamplesPerBlock);
  // Publish only now that all 1600 pairs are in place.
  LastWholeBlock.store(block, std::memory_order_release);
  SampleBuffer = (block + 1) % kPwxRingBlocks;
  PWX_ProcessedBlock.store(block, std::memory_order_release);
  // Stored last of the block numbers, so a reader that acquires the new value also sees the
  // samples and the earlier stores.
  PWX_NewestBlock.store(block, std::memory_order_release);
  PWX_DecimationValid = 0;
  ++PWX_SamplePacketCount;
  return 0;
}

int64_t PWX_HandleLine(std::string_view line) {
  PWX_ParseStatus = 1;
  plat::Json document;
  int64_t good = 0;
  if (plat::ParseJson(line, document) && document.is_object()) {
    const auto kind = document.find("t");
    if (kind != document.end()) {
      good = 1;
      // A "t" that is not text becomes an empty view, which matches neither kind; the line still
      // counts as good.
      const std::string_view t = kind->is_string() ? std::string_view(kind->get_ref<const std::string&>())
                                                   : std::string_view();
      if (t == "r") {
        PWX70_HandleResultPacket(document);
      } else if (t == "s") {
        PWX70_HandleSamplePacket(document);
      }
      // "b" and any other kind: accepted and dropped.
    }
  }
  // Only the envelope is judged: a sample message with "pts" 0 is dropped by its handler yet
  // raises PWX_GoodPackets.
  ++(good == 1 ? PWX_GoodPackets : PWX_BadPackets);
  PWX_ParseStatus = 0;
  return good;
}

void PWX_ReceiveBytes(const uint8_t* bytes, size_t count) {
  const PwxLineCounts seen =
      PWX_SplitLines(bytes, count, &PWX_RxLineBuffer, [](std::string_view line) { PWX_HandleLine(line); });
  if (seen.overflows > 0) ResyncCount += seen.overflows;
}
