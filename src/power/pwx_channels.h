// The channel tables of the power analysers.
#pragma once
#include <cstdint>

#include "common/channels.h"

// The power analysers' voltage and current inputs.
extern const ChannelTable kPwxChannels;
// Installs kPwxChannels (ids, units, default nicknames, descriptions, count). Returns 0.
int64_t PWX_SetChannelNames();
