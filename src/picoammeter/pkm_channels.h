// The channel tables of the picoammeters.
#pragma once
#include <cstdint>

#include "common/channels.h"

// The single picoammeter's input and source.
extern const ChannelTable kPkmSingleChannels;
// Installs kPkmSingleChannels (ids, units, default nicknames, descriptions, count). Returns 0.
int64_t PKM_SetChannelNamesSingle();

// The dual picoammeter's channels: the two inputs first, then the two sources.
extern const ChannelTable kPkmDualChannels;
// Installs kPkmDualChannels (ids, units, default nicknames, descriptions, count). Returns 0.
int64_t PKM_SetChannelNamesDual();
