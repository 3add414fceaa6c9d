// The curve tracer's members of setup files: collector supply, step generator, test
// configuration, graph title and the exact values of the direct-entry window.
#pragma once
#include <span>

#include "common/setups_members.h"

// The curve tracer's members in file order within each object. Built on first use.
// Main thread.
std::span<const SetupMember> TRX_SetupMembers();
