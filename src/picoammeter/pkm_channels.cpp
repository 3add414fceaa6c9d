// The channel tables of the picoammeters.
#include "picoammeter/pkm_channels.h"

#include <iterator>

namespace {

// Holds the channel rows of the single and the dual picoammeter, pairs each set with its row count
// and installs either on request.
constexpr ChannelRow kPkmSingleChannelsRows[] = {
    {"SI.A", "Input", "Measurement Input"},
    {"SI.V", "Source", "Source Voltage Output"},
};

constexpr ChannelRow kPkmDualChannelsRows[] = {
    {"SI.A", "Input1", "Channel 1 Input"},
    {"SI.A", "Input2", "Channel 2 Input"},
    {"SI.V", "Source1", "Channel 1 Source"},
    {"SI.V", "Source2", "Channel 2 Source"},
};

}  // namespace

const ChannelTable kPkmSingleChannels{kPkmSingleChannelsRows, std::ssize(kPkmSingleChannelsRows)};

int64_t PKM_SetChannelNamesSingle() { return ALL_InstallChannels(kPkmSingleChannels); }

// PKM_IsDualChannelModel recognises a dual model by this object's address, so model rows must
// point here, not to a copy.
const ChannelTable kPkmDualChannels{kPkmDualChannelsRows, std::ssize(kPkmDualChannelsRows)};

int64_t PKM_SetChannelNamesDual() { return ALL_InstallChannels(kPkmDualChannels); }
