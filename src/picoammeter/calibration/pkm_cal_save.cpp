// Writing the calibration window's file.
#include "picoammeter/calibration/pkm_cal_save.h"

#include <string>

#include "common/cal_backup.h"
#include "common/common_state.h"
#include "common/json_number.h"
#include "core/core_state.h"
#include "core/log.h"
#include "picoammeter/calibration/pkm_cal_ids.h"
#include "picoammeter/calibration/pkm_cal_text.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/ui.h"

namespace {

// One number member of the file: its key, its field, whether it is an integer, and
// the factor from the field's unit (0: the range's resistance or current factor).
enum class Scale { None, Ohms, Amps };
// Both the file writer and the field check walk these entries, so a member added to the tables
// below is saved and checked alike. The key doubles as the column name in a refusal.
struct Member {
  const char* key;
  int64_t gadget;
  bool integer;
  Scale scale;
};

// The array reference parameters below carry these counts, so an array of another size doesn't
// compile. A count raised without a matching out[] line would leave an entry with no key and
// gadget 0 or garbage.
constexpr int kSourceMembers = 4;
constexpr int kRangeMembers = 8;

void SourceMembers(int64_t channel, Member (&out)[kSourceMembers]) {
  const PkmCalDacRow& plus = kPkmCalDacRows[channel][0];
  const PkmCalDacRow& minus = kPkmCalDacRows[channel][1];
  out[0] = {"+DAC", plus.code, true, Scale::None};
  out[1] = {"-DAC", minus.code, true, Scale::None};
  out[2] = {"+V", plus.volts, false, Scale::None};
  out[3] = {"-V", minus.volts, false, Scale::None};
}

// The range is 1 to 8 and the channel 0 or 1; the last argument of PKM_CalRangeRow picks the plus
// row (0) or the minus row (1).
void RangeMembers(int64_t range, int64_t channel, Member (&out)[kRangeMembers]) {
  const PkmCalRangeRow plus = PKM_CalRangeRow(range, channel, 0);
  const PkmCalRangeRow minus = PKM_CalRangeRow(range, channel, 1);
  out[0] = {"+ADC", plus.adc, true, Scale::None};
  out[1] = {"-ADC", minus.adc, true, Scale::None};
  out[2] = {"+I", plus.amps, false, Scale::Amps};
  out[3] = {"-I", minus.amps, false, Scale::Amps};
  out[4] = {"+V", plus.volts, false, Scale::None};
  out[5] = {"-V", minus.volts, false, Scale::None};
  out[6] = {"+R", plus.ohms, false, Scale::Ohms};
  out[7] = {"-R", minus.ohms, false, Scale::Ohms};
}

// `facts` may be null for the source block, because its members all have Scale::None and the
// pointer is read only for Ohms and Amps. A range member needs the facts of its own range.
plat::Json ValueOf(const PkmCalFieldText& field, const Member& m, const PkmCalRangeFacts* facts) {
  const std::string text = field(m.gadget);
  // Integer members return before any factor is applied; "123 x" is saved as 123 and an empty
  // field as 0.
  if (m.integer) return PKM_CalLeadingInteger(text);
  double factor = 1.0;
  if (m.scale == Scale::Ohms) factor = facts->ohmsFactor;
  if (m.scale == Scale::Amps) factor = facts->ampsFactor;
  return ALL_JsonNumber(PKM_CalLeadingReal(text) * factor);
}

// Where a field stands in the window, for a refusal.
std::string Where(int64_t channel, int64_t range, const Member& m) {
  const std::string channelText = "channel " + std::to_string(channel + 1);
  if (range == 0) return channelText + " source \"" + m.key + "\"";
  return channelText + " R#" + std::to_string(range) + " \"" + m.key + "\"";
}

// Calls `visit(channel, range (0 = source), member)` for every number member.
template <typename Visit>
bool ForEachMember(bool twoChannels, Visit visit) {
  // The order is source, then ranges 1 to 8, channel by channel. It decides which bad field
  // PKM_CheckCalibrationFields names, since the walk ends at the first visit that returns false.
  for (int64_t c = 0; c < (twoChannels ? 2 : 1); ++c) {
    Member source[kSourceMembers];
    SourceMembers(c, source);
    for (const Member& m : source) {
      if (!visit(c, 0, m)) return false;
    }
    for (int64_t k = 1; k <= 8; ++k) {
      Member range[kRangeMembers];
      RangeMembers(k, c, range);
      for (const Member& m : range) {
        if (!visit(c, k, m)) return false;
      }
    }
  }
  return true;
}

bool TwoChannelModel() { return activeInstrument == "PKM620"; }

}  // namespace

// The identity texts are copied as typed; only the number members go through ValueOf.
std::string PKM_WindowCalibrationJson(const PkmCalFieldText& field, bool twoChannels) {
  plat::Json root = plat::Json::object();
  plat::Json& file = root["File"] = plat::Json::object();
  file["ProtocolID"] = field(kPkmCalProtocolField);
  file["DeviceID"] = field(kPkmCalProductField);
  file["SerialID"] = field(kPkmCalSerialField);
  file["CalCertID"] = field(kPkmCalCertField);
  ForEachMember(twoChannels, [&](int64_t c, int64_t k, const Member& m) {
    // Indexing with a new key creates the object, so "Ch1", "Ch2" and their blocks appear with
    // their first member. Without twoChannels no visit has channel 1, and "Ch2" is absent.
    plat::Json& channel = root[c == 0 ? "Ch1" : "Ch2"];
    const std::string block = k == 0 ? std::string("Source") : "Range" + std::to_string(k);
    // Ranges count from 1 here while the facts table counts from 0, so range 3 uses entry 2. Range
    // 0 means the source, which has no facts.
    channel[block][m.key] = ValueOf(field, m, k == 0 ? nullptr : &kPkmCalRangeFacts[k - 1]);
    return true;
  });
  return plat::PrettyJson(root) + "\n";
}

bool PKM_CheckCalibrationFields(const PkmCalFieldText& field, bool twoChannels, std::string* refusal) {
  // Stops at the first field that fails, so `refusal` names one field and is left untouched when
  // all of them pass.
  return ForEachMember(twoChannels, [&](int64_t c, int64_t k, const Member& m) {
    const std::string text = field(m.gadget);
    if (PKM_CalFieldNumber(text, m.integer)) return true;
    *refusal = "The field of " + Where(c, k, m) + " holds \"" + text + "\", not a " +
               (m.integer ? "whole number." : "finite number.");
    return false;
  });
}

// Does not run PKM_CheckCalibrationFields itself: a number field without a leading number is
// written as 0. A caller that wants such input refused has to run the check first.
int64_t PKM_SaveCalibrationFile(std::string_view file) {
  const std::string text = PKM_WindowCalibrationJson(plat::GetGadgetText, TwoChannelModel());
  // The backup is given the file's path, not the text, so it must come after the replacement has
  // succeeded.
  if (!plat::ReplaceFileAtomic(file, text)) {
    ALL_Report("Error", "Calibration",
               "The calibration file " + std::string(file) + " could not be written; the old file is kept.");
    return 0;
  }
  // The backup's outcome doesn't change the result: 1 means that the calibration file itself was
  // written.
  ALL_BackupCalibrationFile(activeInstrument, DeviceId.SerialID, DeviceId.CalCertID, file);
  return 1;
}
