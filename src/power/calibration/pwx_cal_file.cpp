// The PWX70's JSON calibration file and its coefficients; the PWX700's text file.
#include "power/calibration/pwx_cal_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/experiment_files.h"
#include "common/json_number.h"
#include "core/kvstore.h"
#include "core/log.h"
#include "links/links_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/numtext.h"
#include "power/pwx_state.h"

namespace {

// A channel of the PWX70 file: its member and the names of its two references.
struct ChannelKeys {
  // The name of the channel's object in the root; `plus` and `minus` name the references inside
  // each of its range entries.
  const char* member;
  const char* plus;
  const char* minus;
  Pwx70CalChannel Pwx70CalRecord::*channel;
};
// Parser and writer both walk this table. Changing a key changes both at once, and files holding
// the old key then have that channel skipped on load.
constexpr ChannelKeys kChannels[] = {
    {"Voltage", "+V", "-V", &Pwx70CalRecord::Voltage},
    {"Current", "+I", "-I", &Pwx70CalRecord::Current},
};

// A missing member and one that is not an object both give null. The result points into `object`
// and is valid only as long as that lives unchanged.
const plat::Json* ObjectMember(const plat::Json& object, const char* key) {
  const auto it = object.find(key);
  return (it != object.end() && it->is_object()) ? &*it : nullptr;
}

// Lays a straight line through the two points of each range, so that value = code * gain + offset.
void ComputeChannel(const Pwx70CalChannel& points, double* gains, double* offsets) {
  for (int64_t i = 0; i < kPwxCalRanges; ++i) {
    const double p = points.Plus[i];
    const double m = points.Minus[i];
    const int64_t aPlus = points.PlusAdc[i];
    const int64_t aMinus = points.MinusAdc[i];
    // Equal codes would divide by zero, and a NaN reference marks an uncalibrated point. Either
    // way the range falls back to gain 1 and offset 0, which passes the raw code through.
    if (aPlus != aMinus && !std::isnan(p) && !std::isnan(m)) {
      // References 300 and -300 at codes 3000100 and -2999900 give 600 / 6000000 = 0.0001, and an
      // offset of -300 + 299.99 = -0.01. The codes are converted before the subtraction because a
      // difference of two 64-bit integers from a file could overflow.
      gains[i] = (p - m) / (static_cast<double>(aPlus) - static_cast<double>(aMinus));
      offsets[i] = m - static_cast<double>(aMinus) * gains[i];
    } else {
      gains[i] = 1.0;
      offsets[i] = 0.0;
    }
  }
}

// --- "PWX_cal.txt"

struct Pwx700Range {
  const char* plusKey;
  const char* minusKey;
};
// The position in the table is the range index, so the order must match that of the coefficient
// arrays.
constexpr Pwx700Range kPwx700Voltage[kPwxCalRanges] = {{"300V", "-300V"}, {"150V", "-150V"}, {"80V", "-80V"},
                                                       {"40V", "-40V"},   {"20V", "-20V"},   {"10V", "-10V"}};
constexpr Pwx700Range kPwx700Current[kPwxCalRanges] = {{"10A", "-10A"}, {"5A", "-5A"},     {"2A", "-2A"},
                                                       {"1A", "-1A"},   {"0.5A", "-0.5A"}, {"0.25A", "-0.25A"}};
// Positive trims scale to this largest positive 24-bit value; negative ones get kTrimWrap added,
// which yields their 24-bit two's complement code.
constexpr double kTrimFullScale = 8388607.0;   // 2^23 - 1
constexpr double kTrimWrap = 16777216.0;       // 2^24

// Tests a prefix only; a caller that needs the whole word must check the length too. The casts
// matter because std::tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(text[k])) != std::tolower(static_cast<unsigned char>(word[k]))) {
      return false;
    }
  }
  return true;
}

// The value of the last line matching key exactly; "0" when none.
std::string ExactValue(const std::vector<std::string>& lines, std::string_view key) {
  std::string value = "0";
  std::string found;
  for (const std::string& line : lines) {
    if (ALL_MatchSettingsLineExact(line, key, found)) value = found;
  }
  return value;
}

// Works like ExactValue with the loose matcher, but returns empty text instead of "0" when no line
// matches.
std::string LooseValue(const std::vector<std::string>& lines, std::string_view key) {
  std::string value;
  std::string found;
  for (const std::string& line : lines) {
    if (ALL_MatchSettingsLineLoose(line, key, found)) value = found;
  }
  return value;
}

}  // namespace

// Three outcomes: a finite number, a quiet NaN for the word "nan" in any case, or nothing for text
// that is blank, infinite or not a number. Callers must therefore test for NaN separately where
// they cannot use it.
std::optional<double> PWX_CalFieldNumber(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  // For " 12.5 " the first kept position is 1 and the last is 4, so the length is 4 - 1 + 1 = 4.
  // The last position always exists here, since a blank text has already returned.
  const std::string_view trimmed = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (trimmed.size() == 3 && StartsWithNoCase(trimmed, "nan")) return std::numeric_limits<double>::quiet_NaN();
  const std::optional<double> value = plat::ParseDouble(trimmed);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// Returns false only for text that is not JSON. Whatever the file leaves out keeps the value the
// caller put in, so `record` and `identity` must arrive filled.
bool PWX70_ParseCalibrationText(std::string_view text, Pwx70CalRecord* record, DeviceIdentity* identity) {
  plat::Json root;
  if (!plat::ParseJson(text, root)) return false;
  if (!root.is_object()) return true;   // valid JSON without members: nothing to take
  // When this object is present both IDs are replaced, even if it lacks one of them.
  if (const plat::Json* file = ObjectMember(root, "File")) {
    identity->SerialID = ALL_JsonGetString(*file, "SerialID");
    identity->CalCertID = ALL_JsonGetString(*file, "CalCertID");
  }
  for (const ChannelKeys& keys : kChannels) {
    const plat::Json* channel = ObjectMember(root, keys.member);
    if (channel == nullptr) continue;
    Pwx70CalChannel& points = record->*keys.channel;
    for (int64_t i = 0; i < kPwxCalRanges; ++i) {
      const plat::Json* entry = ObjectMember(*channel, kPwx70RangeKeys[i]);
      // An absent range keeps its old points, while a present one has all four values replaced.
      if (entry == nullptr) continue;
      points.PlusAdc[i] = ALL_JsonGetInteger(*entry, "+ADC");
      points.MinusAdc[i] = ALL_JsonGetInteger(*entry, "-ADC");
      points.Plus[i] = ALL_JsonGetDoubleOrNaN(*entry, keys.plus);
      points.Minus[i] = ALL_JsonGetDoubleOrNaN(*entry, keys.minus);
    }
  }
  return true;
}

// The date comes in as text, so the function reads no clock and its result depends on the
// arguments alone.
std::string PWX70_CalibrationJson(const Pwx70CalRecord& record, const DeviceIdentity& identity,
                                  std::string_view date) {
  plat::Json root = plat::Json::object();
  plat::Json file = plat::Json::object();
  // Fixed text: the DeviceID of `identity` is not used here.
  file["DeviceID"] = "PWX70";
  file["SerialID"] = identity.SerialID;
  file["CalCertID"] = identity.CalCertID;
  file["CalDate"] = std::string(date);
  root["File"] = std::move(file);
  for (const ChannelKeys& keys : kChannels) {
    const Pwx70CalChannel& points = record.*keys.channel;
    plat::Json channel = plat::Json::object();
    for (int64_t i = 0; i < kPwxCalRanges; ++i) {
      plat::Json entry = plat::Json::object();
      entry["+ADC"] = points.PlusAdc[i];
      entry["-ADC"] = points.MinusAdc[i];
      entry[keys.plus] = ALL_JsonNumber(points.Plus[i]);    // NaN and infinities: null
      entry[keys.minus] = ALL_JsonNumber(points.Minus[i]);
      channel[kPwx70RangeKeys[i]] = std::move(entry);
    }
    root[keys.member] = std::move(channel);
  }
  return plat::PrettyJson(root);
}

// Returns 0 on success and on failure alike, so a caller cannot tell from the result whether the
// file was taken.
int64_t PWX70_LoadCalibrationFile(std::string_view file) {
  std::string text;
  if (plat::FileSize(file) < 0 || !plat::ReadFile(file, text)) return 0;
  // The parser works on copies, so a file that is not JSON leaves the globals and the coefficients
  // untouched.
  Pwx70CalRecord record = Pwx70Calibration;
  DeviceIdentity identity = DeviceId;
  if (!PWX70_ParseCalibrationText(text, &record, &identity)) return 0;
  Pwx70Calibration = record;
  DeviceId = identity;
  PWX70_ComputeCalibrationCoefficients();
  return 0;
}

// Writes the global record and identity and returns 1, or logs and returns 0; Create makes its
// backup only after a 1.
int64_t PWX70_SaveCalibrationFile(std::string_view file) {
  const std::string date = plat::FormatDate("%yyyy-%mm-%dd", plat::LocalNow());
  const std::string text = PWX70_CalibrationJson(Pwx70Calibration, DeviceId, date);
  const size_t slash = file.find_last_of("/\\");
  // The target's folder has to exist before the file can be placed in it; a bare file name has no
  // folder to create.
  if (slash != std::string_view::npos) plat::CreateFolders(file.substr(0, slash));
  // Empty text counts as a failure, so it never replaces an existing file.
  if (text.empty() || !plat::ReplaceFileAtomic(file, text + "\n")) {
    ALL_WriteLog("Error ('PWX70_SaveCalibrationFile') - Cannot write file:" + std::string(file));
    return 0;
  }
  return 1;
}

int64_t PWX70_ComputeCalibrationCoefficients() {
  ComputeChannel(Pwx70Calibration.Voltage, PWX_CalVoltageGain, PWX_CalVoltageOffset);
  ComputeChannel(Pwx70Calibration.Current, PWX_CalCurrentGain, PWX_CalCurrentOffset);
  // The next range step sees a change and takes the active pair from the store.
  PWX_LastVoltageRange = 0.0;
  // Zero is none of the ranges offered in the calibration window, the smallest being 10 V and 0.25
  // A, so it differs from whichever of them is selected.
  PWX_LastCurrentRange = 0.0;
  return 0;
}

// Reads the number at the start of a text and ignores what follows. The words are prefix tests as
// well, and infinity is recognised here only with its sign.
double PWX700_LeadingNumber(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  const std::string_view s = first == std::string_view::npos ? std::string_view() : text.substr(first);
  if (StartsWithNoCase(s, "+infinity")) return std::numeric_limits<double>::infinity();
  if (StartsWithNoCase(s, "-infinity")) return -std::numeric_limits<double>::infinity();
  if (StartsWithNoCase(s, "nan")) return std::numeric_limits<double>::quiet_NaN();
  return plat::LeadingDouble(s);
}

PwxRangeCoefficients PWX700_ComputeRangeCalibration(std::string_view positive, std::string_view negative) {
  struct Point {
    double reference;
    double reading;
  };
  const auto point = [](std::string_view text) {
    const size_t comma = text.find(',');
    // Without a comma the whole text is the reading and the reference is 0, so the "0" of a
    // missing line becomes the point 0, 0.
    if (comma == std::string_view::npos) return Point{0.0, PWX700_LeadingNumber(text)};
    return Point{PWX700_LeadingNumber(text.substr(0, comma)), PWX700_LeadingNumber(text.substr(comma + 1))};
  };
  const Point p = point(positive);
  const Point n = point(negative);
  PwxRangeCoefficients c;
  c.gain = (n.reference - p.reference) / (n.reading - p.reading);
  c.offset = n.reference - c.gain * n.reading;
  return c;
}

// Turns a trim from -1 to 1 into a 24-bit two's complement code: 1 gives 8388607, and -1 gives
// 16777216 - 8388607 = 8388609. Values outside are held at these ends.
int64_t PWX700_OffsetTrimCode(double v) {
  // Comes before the limits, since NaN compares false with everything and would pass through them
  // to the integer conversion.
  if (std::isnan(v)) v = 0.0;
  v = std::max(v, -1.0);
  // The cap on the negative side matters just below zero: -0.00000001 scales to about -0.08, and
  // 16777215.92 would round to 16777216, which needs a 25th bit. It is held at 16777215.
  const double code = v >= 0.0 ? std::min(v * kTrimFullScale, kTrimFullScale)
                               : std::min(v * kTrimFullScale + kTrimWrap, kTrimWrap - 1.0);
  // A trim of 0.5 scales to 4194303.5 and becomes 4194304, the even neighbour.
  return static_cast<int64_t>(std::nearbyint(code));   // the default mode: halves to even
}

// Has no failure result: a range line that is not found enters the calculation as "0".
Pwx700Calibration PWX700_ParseCalibrationText(std::string_view text) {
  const std::vector<std::string> lines = plat::SplitLines(text);
  Pwx700Calibration cal;
  for (int64_t i = 0; i < kPwxCalRanges; ++i) {
    cal.voltage[i] = PWX700_ComputeRangeCalibration(ExactValue(lines, kPwx700Voltage[i].plusKey),
                                                    ExactValue(lines, kPwx700Voltage[i].minusKey));
    cal.current[i] = PWX700_ComputeRangeCalibration(ExactValue(lines, kPwx700Current[i].plusKey),
                                                    ExactValue(lines, kPwx700Current[i].minusKey));
  }
  cal.trimCode = PWX700_OffsetTrimCode(PWX700_LeadingNumber(LooseValue(lines, "VDCoffset")));
  return cal;
}

int64_t PWX700_LoadCalibrationFile(std::string_view file) {
  std::string text;
  // A file that cannot be read is treated as an empty one, so the coefficients are still
  // overwritten, unlike in PWX70_LoadCalibrationFile, which keeps the old ones.
  if (plat::FileSize(file) < 0 || !plat::ReadFile(file, text)) text.clear();
  const Pwx700Calibration cal = PWX700_ParseCalibrationText(text);
  for (int64_t i = 0; i < kPwxCalRanges; ++i) {
    // These are the same arrays that PWX70_ComputeCalibrationCoefficients fills, so whichever ran
    // last decides the coefficients in force.
    PWX_CalVoltageGain[i] = cal.voltage[i].gain;
    PWX_CalVoltageOffset[i] = cal.voltage[i].offset;
    PWX_CalCurrentGain[i] = cal.current[i].gain;
    PWX_CalCurrentOffset[i] = cal.current[i].offset;
  }
  // Only the image in memory is changed here; this function sends nothing to the instrument.
  RegisterImage[7] = cal.trimCode;
  return 0;
}
