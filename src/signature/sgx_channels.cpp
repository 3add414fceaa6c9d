// The channel tables of the signature analysers.
#include "signature/sgx_channels.h"

#include <iterator>

namespace {

constexpr ChannelRow kSgxChannelsRows[] = {
    {"SI.V", "Vsig", "Voltage Signal"},
    {"SI.A", "Isig", "Current Signal"},
};

}  // namespace

const ChannelTable kSgxChannels{kSgxChannelsRows, std::ssize(kSgxChannelsRows)};

int64_t SGX_SetChannelNames() { return ALL_InstallChannels(kSgxChannels); }
