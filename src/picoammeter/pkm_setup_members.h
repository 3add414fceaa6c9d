// The picoammeters' members of setup files: time base, Y scale, sample rate, the
// auto-range values and the graph title.
#pragma once
#include <span>

#include "common/setups_members.h"

// The picoammeters' members in file order within each object. Built on first use.
// Main thread.
std::span<const SetupMember> PKM_SetupMembers();
