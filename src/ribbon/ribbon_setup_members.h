// The setup-file members that no family owns: the ribbon customisation (shown flags
// and button states), the shared timing and display values, the export settings and
// the shared display modes.
#pragma once
#include <span>

#include "common/setups_members.h"

// The shared members in file order within each object. Built on first use. Main thread.
std::span<const SetupMember> ALL_SharedSetupMembers();
