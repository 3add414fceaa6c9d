// The channel tables of the instrument families and the stored nicknames.
#include "common/channels.h"

#include <algorithm>
#include <span>

#include "core/core_state.h"
#include "core/settings.h"
#include "core/text.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/numtext.h"

std::string ChannelId[kChannelNicknameSlots];
std::string ChannelUnit[kChannelNicknameSlots];
std::string ChannelDescription[kChannelNicknameSlots];

namespace {

struct ChannelRow {
  const char* unit;
  const char* nickname;
  const char* description;
};

constexpr ChannelRow kTracerChannels[] = {
    {"SI.V", "Vc", "Collector Voltage"},
    {"SI.A", "Ic", "Collector Current"},
    {"SI.V", "Vb", "Base Voltage"},
    {"SI.A", "Ib", "Base Current"},
    {"SI.V", "Vr", "Remote Voltage"},
    {"SI.A", "Ir", "Remote Current"},
    {"SI.A", "TIb", "Theoretical Base Current"},
    {"SI.V", "TVb", "Theoretical Base Voltage"},
    {"", "HFE", "Current Gain"},
    {"", "GM", "Transconductance"},
};

constexpr ChannelRow kSinglePicoammeterChannels[] = {
    {"SI.A", "Input", "Measurement Input"},
    {"SI.V", "Source", "Source Voltage Output"},
};

// The two inputs come first, then the two sources.
constexpr ChannelRow kDualPicoammeterChannels[] = {
    {"SI.A", "Input1", "Channel 1 Input"},
    {"SI.A", "Input2", "Channel 2 Input"},
    {"SI.V", "Source1", "Channel 1 Source"},
    {"SI.V", "Source2", "Channel 2 Source"},
};

constexpr ChannelRow kPowerAnalyserChannels[] = {
    {"SI.V", "Vin", "Input Voltage"},
    {"SI.A", "Iin", "Input Current"},
};

constexpr ChannelRow kSignatureAnalyserChannels[] = {
    {"SI.V", "Vsig", "Voltage Signal"},
    {"SI.A", "Isig", "Current Signal"},
};

std::string ChannelKey(int64_t channel) { return "CH" + plat::FormatInt(channel); }

void InstallTable(std::span<const ChannelRow> rows) {
  int64_t channel = 0;
  for (const ChannelRow& row : rows) {
    ++channel;
    ChannelId[channel] = ChannelKey(channel);
    ChannelUnit[channel] = row.unit;
    ChannelNickname[channel] = row.nickname;
    ChannelDescription[channel] = row.description;
  }
  ChannelNicknameCount = channel;
}

// Largest channel number that a reader may index: the count, bounded by the arrays.
int64_t ValidChannelCount() {
  return std::min<int64_t>(ChannelNicknameCount, kChannelNicknameSlots - 1);
}

}  // namespace

int64_t TRX_SetChannelNames() {
  InstallTable(kTracerChannels);
  return 0;
}

int64_t PKM_SetChannelNamesSingle() {
  InstallTable(kSinglePicoammeterChannels);
  return 0;
}

int64_t PKM_SetChannelNamesDual() {
  InstallTable(kDualPicoammeterChannels);
  return 0;
}

int64_t PWX_SetChannelNames() {
  InstallTable(kPowerAnalyserChannels);
  return 0;
}

int64_t SGX_SetChannelNames() {
  InstallTable(kSignatureAnalyserChannels);
  return 0;
}

int64_t ALL_ClearChannelNames() {
  ChannelNicknameCount = 0;
  return 0;
}

int64_t ALL_InstallChannelTable(std::string_view model) {
  const std::string upper = ALL_UpperCase(model);
  if (upper == "TRX803") {
    TRX_SetChannelNames();
  } else if (upper == "PKM600") {
    PKM_SetChannelNamesSingle();
  } else if (upper == "PKM620") {
    PKM_SetChannelNamesDual();
  } else if (upper == "PWX70" || upper == "PWX700") {
    PWX_SetChannelNames();
  } else if (upper == "SGX400" || upper == "SGX401A" || upper == "SGX500" || upper == "SGX540" ||
             upper == "SGX580") {
    SGX_SetChannelNames();
  } else {
    ALL_ClearChannelNames();
  }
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
  const std::string label = unit.empty() ? ChannelId[channel] + "(" + nickname + ")"
                                         : ChannelId[channel] + "(" + unit + "," + nickname + ")";
  return zeloInstallID + ":" + DeviceId.DeviceID + ":" + DeviceId.SerialID + ":" + DeviceId.CalCertID +
         ":" + label;
}

int64_t ALL_InstrumentHook(std::string_view /*model*/, std::string_view /*version*/) { return 0; }
