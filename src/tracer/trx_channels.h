// The channel tables of the curve tracer.
#pragma once
#include <cstdint>

#include "common/channels.h"

// The curve tracer's ten channels.
extern const ChannelTable kTrxChannels;
// Installs kTrxChannels (ids, units, default nicknames, descriptions, count). Returns 0.
int64_t TRX_SetChannelNames();
