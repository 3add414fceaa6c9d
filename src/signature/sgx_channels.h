// The channel tables of the signature analysers.
#pragma once
#include <cstdint>

#include "common/channels.h"

// The signature analysers' voltage and current signals.
extern const ChannelTable kSgxChannels;
// Installs kSgxChannels (ids, units, default nicknames, descriptions, count). Returns 0.
int64_t SGX_SetChannelNames();
