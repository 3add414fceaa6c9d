// The picoammeters' members of setup files.
#include "picoammeter/pkm_setup_members.h"

#include <optional>
#include <vector>

#include "core/settings.h"
#include "picoammeter/pkm_state.h"

namespace {

// A member that is also a system setting keeps the setting's range rule.
SetupMember AsSetting(SetupMember member, const void* variable) {
  // The range is looked up by the variable's address, so callers have to pass the same variable
  // the member was built with. Without a registered range the member is returned unchanged.
  if (const std::optional<SettingRange> range = ALL_FindSettingRange(variable)) {
    member = ALL_WithRange(member, range->lo, range->hi, range->fallback);
  }
  return member;
}

// The numbers after each member are its lowest value, highest value and fallback. A timebaseIndex
// may be 0 to 12 and falls back to 5, the value ResetControls also starts with. The order of the
// entries is the order in the file.
std::vector<SetupMember> BuildMembers() {
  return {
      // --- timing and display
      ALL_WithRange(ALL_SetupInteger("timing", "timebaseIndex", &timebaseIndex), 0, 12, 5),
      ALL_WithRange(ALL_SetupInteger("timing", "yScaleIndex", &yScaleIndex), 0, 27, 0),
      ALL_WithRange(ALL_SetupInteger("timing", "yAxisMode", &yAxisMode), 0, 3, 0),
      ALL_WithRange(ALL_SetupIntegerOfReal("timing", "pkmSampleRate", &pkmSampleRate), 0.0, 2.0, 1.0),
      // --- auto-range
      ALL_WithRange(ALL_SetupInteger("autoRange", "modeChanOne", &modeChanOne), 0, 1, 0),
      ALL_WithRange(ALL_SetupInteger("autoRange", "modeChanTwo", &modeChanTwo), 0, 1, 0),
      AsSetting(ALL_SetupReal("autoRange", "upThreshold", &upThreshold), &upThreshold),
      AsSetting(ALL_SetupReal("autoRange", "downThreshold", &downThreshold), &downThreshold),
      AsSetting(ALL_SetupInteger("autoRange", "measurementCount", &measurementCount),
                &measurementCount),
      // --- graph title
      ALL_SetupText("modes", "pkmGraphTitle", &pkmGraphTitle),
  };
}

}  // namespace

std::span<const SetupMember> PKM_SetupMembers() {
  // Built once and kept until the program ends, because the returned span only refers to the
  // vector's storage.
  static const std::vector<SetupMember> members = BuildMembers();
  return members;
}
