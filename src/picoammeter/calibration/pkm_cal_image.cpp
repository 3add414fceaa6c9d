// Converting the picoammeter's downloaded calibration image into its calibration file.
#include "picoammeter/calibration/pkm_cal_image.h"

#include <algorithm>
#include <bit>
#include <string>
#include <utility>

#include "common/cal_words.h"
#include "core/log.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/pkm_state.h"
#include "platform/files.h"
#include "platform/json.h"

// Converts calibrations between the instrument's memory image and the program's record, identity
// and JSON. An image is an array of 64-bit slots indexed by byte offset: each used slot holds one
// 16-bit word, and consecutive words of a value lie two slots apart. Building an upload checks the
// source codes first, then writes numbers and identity text into a cleared image. A download goes
// the other way, with the numbers put straight into JSON and the identity text parsed into the
// link identity and written to the same file.
static_assert(kPkmImageSlots <= kPkmDownloadSlots, "a download copy holds a whole image");
static_assert(kPkmImageSlots == kPkmCalImageSlots, "the upload copy holds exactly one image");

namespace {

uint16_t Word(const int64_t* slots, int64_t offset) { return static_cast<uint16_t>(slots[offset]); }

// The low word comes first: 0xFFFE followed by 0xFFFF gives 0xFFFFFFFE, which is -2.
int32_t Int32At(const int64_t* slots, int64_t offset) {
  const uint32_t bits = Word(slots, offset) | (static_cast<uint32_t>(Word(slots, offset + 2)) << 16);
  return static_cast<int32_t>(bits);
}

double DoubleAt(const int64_t* slots, int64_t offset) {
  uint64_t bits = 0;
  // Runs from the highest word down, so each shift makes room for the next lower one. For 1.0 the
  // word at offset + 6 is 0x3FF0 and the other three are 0.
  for (int64_t k = 3; k >= 0; --k) bits = (bits << 16) | Word(slots, offset + 2 * k);
  return std::bit_cast<double>(bits);
}

// Text without blanks at either end.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Writes the byte as UTF-8, which JSON text requires. Bytes from 0x80 up become two: 0xE9 turns
// into 0xC3 0xA9.
void AppendLatin1(std::string* out, uint8_t byte) {
  if (byte < 0x80) {
    out->push_back(static_cast<char>(byte));
  } else {
    out->push_back(static_cast<char>(0xC0 | (byte >> 6)));
    out->push_back(static_cast<char>(0x80 | (byte & 0x3F)));
  }
}

plat::Json ChannelJson(const int64_t* slots, int64_t base) {
  plat::Json channel = plat::Json::object();
  plat::Json source = plat::Json::object();
  source["+DAC"] = Word(slots, base + kPkmImageSourcePlusDac);
  source["-DAC"] = Word(slots, base + kPkmImageSourceMinusDac);
  source["+V"] = static_cast<double>(Word(slots, base + kPkmImageSourcePlusV));
  source["-V"] = static_cast<double>(Word(slots, base + kPkmImageSourceMinusV));
  channel["Source"] = std::move(source);
  for (int64_t n = 1; n <= 8; ++n) {
    // Range keys count from 1 but the blocks from 0, hence n - 1.
    const int64_t r = base + kPkmImageFirstRange + kPkmImageRangeBytes * (n - 1);
    plat::Json range = plat::Json::object();
    range["+ADC"] = Int32At(slots, r + kPkmImagePlusAdc);
    range["-ADC"] = Int32At(slots, r + kPkmImageMinusAdc);
    range["+I"] = DoubleAt(slots, r + kPkmImagePlusI);  // not finite: written as null
    range["-I"] = DoubleAt(slots, r + kPkmImageMinusI);
    channel["Range" + std::to_string(n)] = std::move(range);
  }
  return channel;
}

void PutWord(int64_t* slots, int64_t offset, uint16_t w) { slots[offset] = w; }

void PutInt32(int64_t* slots, int64_t offset, int32_t v) {
  const auto words = ALL_CalInt32Words(v);
  // Word k lands at offset + 2k, the spacing Int32At reads; the two must change together.
  for (size_t k = 0; k < words.size(); ++k) PutWord(slots, offset + 2 * static_cast<int64_t>(k), words[k]);
}

void PutDouble(int64_t* slots, int64_t offset, double v) {
  const auto words = ALL_CalDoubleWords(v);
  for (size_t k = 0; k < words.size(); ++k) PutWord(slots, offset + 2 * static_cast<int64_t>(k), words[k]);
}

// The record holds 64-bit codes but the image only 16 bits. Without this test 65536 would be
// stored as 0 and -1 as 65535.
bool DacFits(int64_t code) { return code >= 0 && code <= 0xFFFF; }

}  // namespace

std::string PKM_ImageIdentityBytes(const DeviceIdentity& identity) {
  // The length limit here is what bounds the text loop in PKM_BuildCalImage, which has no check of
  // its own.
  return ALL_CalIdentityBytes(identity, static_cast<size_t>(kPkmImageTextMaxChars));
}

bool PKM_BuildCalImage(const PkmCalibrationRecord& record, const DeviceIdentity& identity, int64_t* slots,
                       std::string* refusal) {
  // Both channels are checked before the first write, so a refusal leaves the slots untouched.
  for (int64_t c = 0; c < kPkmCalChannels; ++c) {
    const PkmSourceCal& s = record.Ch[c].Source;
    for (const auto& [key, code] : {std::pair{"+DAC", s.PlusDac}, std::pair{"-DAC", s.MinusDac}}) {
      if (DacFits(code)) continue;
      *refusal = "The channel " + std::to_string(c + 1) + " source \"" + key + "\" code " + std::to_string(code) +
                 " lies outside 0 to 65535.";
      return false;
    }
  }
  // Clearing matters beyond the numbers: the text bytes are merged in with |= and need empty
  // slots, and the zeros after a short text mark its end for the reader.
  std::fill(slots, slots + kPkmImageSlots, 0);
  for (int64_t c = 0; c < kPkmCalChannels; ++c) {
    const int64_t base = c * kPkmImageChannelBytes;
    const PkmChannelCal& ch = record.Ch[c];
    PutWord(slots, base + kPkmImageSourcePlusDac, static_cast<uint16_t>(ch.Source.PlusDac));
    PutWord(slots, base + kPkmImageSourceMinusDac, static_cast<uint16_t>(ch.Source.MinusDac));
    for (int64_t n = 0; n < kPkmCalRanges; ++n) {
      const int64_t r = base + kPkmImageFirstRange + kPkmImageRangeBytes * n;
      const PkmRangeCal& range = ch.Range[n];
      PutInt32(slots, r + kPkmImagePlusAdc, range.PlusAdc);
      PutInt32(slots, r + kPkmImageMinusAdc, range.MinusAdc);
      PutDouble(slots, r + kPkmImagePlusI, range.PlusI);
      PutDouble(slots, r + kPkmImageMinusI, range.MinusI);
    }
  }
  const std::string bytes = PKM_ImageIdentityBytes(identity);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Two characters share a slot, the even one in the low byte: "De" becomes 0x6544. Character 5
    // goes to the high byte of the slot at text offset + 4.
    const int64_t s = kPkmImageTextOffset + static_cast<int64_t>(i / 2) * 2;
    // The cast to uint8_t keeps a character of 0x80 or above from being sign-extended over the
    // rest of the slot.
    slots[s] |= static_cast<int64_t>(static_cast<uint8_t>(bytes[i])) << (i % 2 == 0 ? 0 : 8);
  }
  return true;
}

int64_t PKM_BuildCalUploadImage(std::string* refusal) {
  // Works on a copy of the calibration. A refusal returns 0 and leaves the previous contents of
  // PKM_CalUploadImage standing.
  return PKM_BuildCalImage(PKM_CopyCalibration(), DeviceId, PKM_CalUploadImage, refusal) ? 1 : 0;
}

std::string PKM_ImageIdentityText(const int64_t* slots) {
  std::string text;
  // The last offset is included, so a text that fills its area without a zero byte is still read
  // whole.
  for (int64_t s = kPkmImageTextOffset; s <= kPkmImageLastOffset; s += 2) {
    const uint16_t w = Word(slots, s);
    const auto low = static_cast<uint8_t>(w & 0xFF);
    if (low == 0) break;
    AppendLatin1(&text, low);
    const auto high = static_cast<uint8_t>(w >> 8);
    if (high == 0) break;
    AppendLatin1(&text, high);
  }
  return text;
}

// Reads comma-separated "key:value" fields. "DevID:A1, SerID: 42 :x" gives DeviceID "A1" and
// SerialID "42": blanks are trimmed and anything after a second colon is dropped. Unknown keys are
// ignored, a repeated key takes its last value, and an absent key keeps what the identity held.
void PKM_ApplyIdentityText(std::string_view text, DeviceIdentity* identity) {
  while (true) {
    const size_t comma = text.find(',');
    // On the last field `comma` is npos and substr takes all that remains; the loop ends only
    // after that field is handled.
    const std::string_view field = text.substr(0, comma);
    const size_t colon = field.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view key = Trimmed(field.substr(0, colon));
      const std::string_view rest = field.substr(colon + 1);
      const std::string value(Trimmed(rest.substr(0, rest.find(':'))));
      if (key == "DevID") identity->DeviceID = value;
      if (key == "SerID") identity->SerialID = value;
      if (key == "ProtID") identity->ProtocolID = value;
      if (key == "CalID") identity->CalCertID = value;
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
}

std::string PKM_DownloadedCalibrationJson(const int64_t* slots, DeviceIdentity* identity) {
  plat::Json root = plat::Json::object();
  root["Ch1"] = ChannelJson(slots, 0);
  root["Ch2"] = ChannelJson(slots, kPkmImageChannelBytes);
  // The identity must be updated before it is written below. Keys the image lacks therefore go
  // into the file with the caller's values.
  PKM_ApplyIdentityText(PKM_ImageIdentityText(slots), identity);
  root["DeviceID"] = identity->DeviceID;
  root["SerialID"] = identity->SerialID;
  root["ProtocolID"] = identity->ProtocolID;
  root["CalCertID"] = identity->CalCertID;
  return plat::PrettyJson(root);
}

int64_t PKM_SaveDownloadedCalibration(std::string_view file) {
  DeviceIdentity identity = PKM_LinkIdentity;
  const std::string text = PKM_DownloadedCalibrationJson(PKM_CalDownloadA, &identity);
  // Published before the file is written, so the new identity reaches the main thread even when
  // the write fails.
  PKM_LinkIdentity = identity;
  PKM_LinkIdentityChanged = 1;
  const size_t slash = file.find_last_of("/\\");
  // A bare file name has no folder to create.
  if (slash != std::string_view::npos) plat::CreateFolders(file.substr(0, slash));
  // Empty text counts as a failure, so an existing file is not replaced by a lone newline. The
  // failure is only logged; the return value is 0 either way.
  if (text.empty() || !plat::ReplaceFileAtomic(file, text + "\n")) {
    ALL_WriteLog("Error ('PKM_SaveDownloadedCalibration') - Cannot write file:" + std::string(file));
  }
  return 0;
}
