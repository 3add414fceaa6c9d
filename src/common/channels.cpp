// The active model's channel table and the stored nicknames.
#include "common/channels.h"

#include <algorithm>
#include <span>

#include "core/core_state.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/numtext.h"

// Holds the active model's channel texts in parallel arrays that share one index and one count.
// Installing a model first writes the fixed table's defaults and the count, then lays the stored
// nicknames over them; the reverse order would lose the user's names. Readers stop at the count,
// so emptying the table only needs the count set to 0.
std::string ChannelId[kChannelNicknameSlots];
std::string ChannelUnit[kChannelNicknameSlots];
std::string ChannelDescription[kChannelNicknameSlots];

namespace {

std::string ChannelKey(int64_t channel) { return "CH" + plat::FormatInt(channel); }

// Largest channel number that a reader may index: the count, bounded by the arrays.
int64_t ValidChannelCount() {
  // Slot 0 is unused, so the highest usable index is one below the array size.
  return std::min<int64_t>(ChannelNicknameCount, kChannelNicknameSlots - 1);
}

}  // namespace

int64_t ALL_InstallChannels(const ChannelTable& table) {
  int64_t channel = 0;
  for (const ChannelRow& row : std::span(table.rows, static_cast<size_t>(table.count))) {
    // Tests the slot about to be written, so rows that do not fit are dropped instead of running
    // past the arrays.
    if (channel + 1 >= kChannelNicknameSlots) break;
    ++channel;
    ChannelId[channel] = ChannelKey(channel);
    ChannelUnit[channel] = row.unit;
    ChannelNickname[channel] = row.nickname;
    ChannelDescription[channel] = row.description;
  }
  // The number of rows taken, which is below table.count when the table was cut short.
  ChannelNicknameCount = channel;
  return 0;
}

int64_t ALL_ClearChannelNames() {
  ChannelNicknameCount = 0;
  return 0;
}

int64_t ALL_InstallChannelTable(std::string_view model) {
  const ModelRow* row = ALL_FindModelRow(model);
  if (row != nullptr && row->channels != nullptr) {
    ALL_InstallChannels(*row->channels);
  } else {
    ALL_ClearChannelNames();
  }
  // Looks up names by activeInstrument, not by model, so the caller must set activeInstrument
  // first. After a clear the count is 0 and no nickname is replaced.
  ALL_LoadChannelNicknames();
  return ChannelNicknameCount;
}

int64_t ALL_LoadChannelNicknames() {
  if (plat::FileSize(kSystemSettingsFile) < 1) return 0;
  plat::Json root;
  if (!plat::LoadJsonFile(kSystemSettingsFile, root) || !root.is_object()) return 0;
  const auto section = root.find("channelNicknames");
  if (section == root.end() || !section->is_object()) return 0;
  const auto names = section->find(activeInstrument);
  if (names == section->end() || !names->is_object()) return 0;
  for (int64_t channel = 1; channel <= ValidChannelCount(); ++channel) {
    const auto nick = names->find(ChannelKey(channel));
    if (nick == names->end()) continue;
    ChannelNickname[channel] = nick->is_string() ? nick->get<std::string>() : std::string();
  }
  return 0;
}

std::string ALL_GetChannelLabel(int64_t channel) {
  if (channel < 1 || channel > ValidChannelCount()) return std::string();
  const std::string& unit = ChannelUnit[channel];
  const std::string& nickname = ChannelNickname[channel];
  // Channel 1 with unit "SI.V" and nickname "Vout" gives "CH1(SI.V,Vout)"; without a unit it gives
  // "CH1(Vout)".
  const std::string label = unit.empty() ? ChannelId[channel] + "(" + nickname + ")"
                                         : ChannelId[channel] + "(" + unit + "," + nickname + ")";
  return zeloInstallID + ":" + DeviceId.DeviceID + ":" + DeviceId.SerialID + ":" + DeviceId.CalCertID +
         ":" + label;
}

int64_t ALL_InstrumentHook(std::string_view /*model*/, std::string_view /*version*/) { return 0; }
