// The channel table of the active model (`ChannelInfo`): id, unit, nickname and
// description per channel, the five fixed tables that a model installs, the user's
// nicknames from the system settings and the trace id of a channel.
// The nicknames themselves (`ChannelNickname`, `ChannelNicknameCount`) live in
// common/common_state.h. Main thread only: installed at a model switch, read by the
// experiment writers and the system-settings writer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/common_state.h"

// --- `ChannelInfo`, by channel number 1..ChannelNicknameCount (slot 0 unused; rows
// above the count keep what a longer table left and are never read)
extern std::string ChannelId[kChannelNicknameSlots];           // "CH1", "CH2" ...
extern std::string ChannelUnit[kChannelNicknameSlots];         // "SI.V", "SI.A" or ""
extern std::string ChannelDescription[kChannelNicknameSlots];  // fixed English text

// Each installs one fixed table (count and rows 1..n, default nicknames included):
// curve tracer (10 channels), single picoammeter (2), dual picoammeter (4), power
// analyser (2), signature analyser (2). Return 0.
int64_t TRX_SetChannelNames();
int64_t PKM_SetChannelNamesSingle();
int64_t PKM_SetChannelNamesDual();
int64_t PWX_SetChannelNames();
int64_t SGX_SetChannelNames();

// Empties the table (count 0): the models without a table of their own (TRX876,
// TCX210, PZT300, PKM700, PKM810 and unknown ones) list no channels rather than
// those of the model used before. Returns 0.
int64_t ALL_ClearChannelNames();

// Installs the table of the model (compared upper-cased) and then loads its stored
// nicknames with ALL_LoadChannelNicknames. Called at start-up and at every model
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

// Hook called once by the per-model set-up with the model and the program version;
// does nothing. Returns 0.
int64_t ALL_InstrumentHook(std::string_view model, std::string_view version);
