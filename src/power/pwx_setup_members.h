// The power analysers' member of setup files: the trace decimation choice.
#pragma once
#include <span>

#include "common/setups_members.h"

// The power analysers' members in file order within each object. Built on first use.
// Main thread.
std::span<const SetupMember> PWX_SetupMembers();
