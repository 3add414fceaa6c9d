// The power analysers' members of setup files.
#include "power/pwx_setup_members.h"

#include <vector>

#include "power/pwx_state.h"

std::span<const SetupMember> PWX_SetupMembers() {
  static const std::vector<SetupMember> members = {
      ALL_WithRange(ALL_SetupInteger("timing", "decimationAlgo", &decimationAlgo), 0, 1, 0),
  };
  return members;
}
