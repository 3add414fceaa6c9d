// The channel tables of the curve tracer.
#include "tracer/trx_channels.h"

#include <iterator>

namespace {

// Keeps the curve tracer's channels as constant rows and passes them as one table to the shared
// installer.
constexpr ChannelRow kTrxChannelsRows[] = {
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

}  // namespace

// The count is taken from the array, so adding or removing a row needs no second edit here.
const ChannelTable kTrxChannels{kTrxChannelsRows, std::ssize(kTrxChannelsRows)};

int64_t TRX_SetChannelNames() { return ALL_InstallChannels(kTrxChannels); }
