// Converting the picoammeter's downloaded calibration image into its calibration file.
#include "picoammeter/calibration/pkm_cal_image.h"

#include <bit>
#include <string>

#include "core/log.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/pkm_state.h"
#include "platform/files.h"
#include "platform/json.h"

static_assert(kPkmImageSlots <= kPkmDownloadSlots, "a download copy holds a whole image");

namespace {

uint16_t Word(const int64_t* slots, int64_t offset) { return static_cast<uint16_t>(slots[offset]); }

int32_t Int32At(const int64_t* slots, int64_t offset) {
  const uint32_t bits = Word(slots, offset) | (static_cast<uint32_t>(Word(slots, offset + 2)) << 16);
  return static_cast<int32_t>(bits);
}

double DoubleAt(const int64_t* slots, int64_t offset) {
  uint64_t bits = 0;
  for (int64_t k = 3; k >= 0; --k) bits = (bits << 16) | Word(slots, offset + 2 * k);
  return std::bit_cast<double>(bits);
}

// Text without blanks at either end.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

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

}  // namespace

std::string PKM_ImageIdentityText(const int64_t* slots) {
  std::string text;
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

void PKM_ApplyIdentityText(std::string_view text, DeviceIdentity* identity) {
  while (true) {
    const size_t comma = text.find(',');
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
  PKM_LinkIdentity = identity;
  PKM_LinkIdentityChanged = 1;
  const size_t slash = file.find_last_of("/\\");
  if (slash != std::string_view::npos) plat::CreateFolders(file.substr(0, slash));
  if (text.empty() || !plat::ReplaceFileAtomic(file, text + "\n")) {
    ALL_WriteLog("Error ('PKM_SaveDownloadedCalibration') - Cannot write file:" + std::string(file));
  }
  return 0;
}
