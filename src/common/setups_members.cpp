// The merged member table of setup files.
#include "common/setups_members.h"

#include <string_view>
#include <vector>

namespace {

constexpr const char* kObjects[] = {"smorgasbord", "collectorSupply", "stepGenerator",
                                    "timing",      "autoRange",       "testConfig",
                                    "export",      "modes",           "directEntry"};

// Written once at start-up by the main thread, read afterwards.
std::vector<SetupMember> gMembers;

}  // namespace

std::span<const char* const> ALL_SetupObjects() { return kObjects; }

void ALL_InstallSetupMembers(std::initializer_list<std::span<const SetupMember>> tables) {
  gMembers.clear();
  for (const char* object : kObjects) {
    for (std::span<const SetupMember> table : tables) {
      for (const SetupMember& member : table) {
        if (std::string_view(member.object) == object) gMembers.push_back(member);
      }
    }
  }
}

std::span<const SetupMember> ALL_SetupMembers() { return gMembers; }
