// The channel tables of the power analysers.
#include "power/pwx_channels.h"

#include <iterator>

namespace {

constexpr ChannelRow kPwxChannelsRows[] = {
    {"SI.V", "Vin", "Input Voltage"},
    {"SI.A", "Iin", "Input Current"},
};

}  // namespace

const ChannelTable kPwxChannels{kPwxChannelsRows, std::ssize(kPwxChannelsRows)};

int64_t PWX_SetChannelNames() { return ALL_InstallChannels(kPwxChannels); }
