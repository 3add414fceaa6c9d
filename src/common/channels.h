// The channel table of the active model (`ChannelInfo`): id, unit, nickname and
// description per channel, the table a model installs (each family defines its own
// fixed tables and the model row names one), the user's nicknames from the system
// settings and the trace id of a channel. The nicknames themselves
// (`ChannelNickname`, `ChannelNicknameCount`) live in core/core_state.h, beside the
// settings that store them. Main thread only: installed at a model switch, read by
// the experiment writers and the system-settings writer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/common_state.h"
#include "core/core_state.h"

// One channel of a fixed table: unit ("SI.V", "SI.A" or ""), default nickname and
// fixed English description.
struct ChannelRow {
  const char* unit;
  const char* nickname;
  const char* description;
};

// A fixed channel table: channels 1..count are rows[0..count-1].
struct ChannelTable {
  const ChannelRow* rows;
  int64_t count;
};

// --- `ChannelInfo`, by channel number 1..ChannelNicknameCount (slot 0 unused; rows
// above the count keep what a longer table left and are never read)
extern std::string ChannelId[kChannelNicknameSlots];           // "CH1", "CH2" ...
extern std::string ChannelUnit[kChannelNicknameSlots];         // "SI.V", "SI.A" or ""
extern std::string ChannelDescription[kChannelNicknameSlots];  // fixed English text

// Installs a fixed table: ids "CH1".."CHn", units, default nicknames and
// descriptions, and the count (at most 32 channels are taken). Returns 0.
int64_t ALL_InstallChannels(const ChannelTable& table);

// Empties the table (count 0): the models without a table of their own (and unknown
// ones) list no channels rather than those of the model used before. Returns 0.
int64_t ALL_ClearChannelNames();

// Installs the table that the model's row names (the model compared upper-cased; no
// row or no table: the empty table) and then loads its stored nicknames with
// ALL_LoadChannelNicknames. Called at start-up and at every model
// switch with activeInstrument. Returns the channel count.
int64_t ALL_InstallChannelTable(std::string_view model);

// Replaces the default nicknames of channels 1..ChannelNicknameCount with the ones
// stored in "settings/system_settings.json", section "channelNicknames", member named
// exactly as activeInstrument, members "CH1" ... (a non-string gives ""). A missing,
// empty or unreadable file, section, model member or channel key keeps the defaults;
// nothing is reported. Returns 0.
int64_t ALL_LoadChannelNicknames();

// Trace id of channel k: zeloInstallID + ":" + DeviceId.DeviceID + ":" + SerialID +
// ":" + CalCertID + ":" + id + "(" + unit + "," + nickname + ")" (without a unit:
// id + "(" + nickname + ")"); "" when k is outside 1..ChannelNicknameCount.
std::string ALL_GetChannelLabel(int64_t channel);

// Hook called once by the per-model set-up, after the captions are translated, with
// the model and the program version; does nothing. Returns 0.
int64_t ALL_InstrumentHook(std::string_view model, std::string_view version);
