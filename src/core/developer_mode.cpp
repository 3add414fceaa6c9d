// The developer mode marker.
#include "core/developer_mode.h"

#include "core/core_state.h"
#include "platform/files.h"

int64_t ALL_CheckDeveloperMode() {
  // Only whether the file is there to be opened counts; its content is never read.
  DeveloperModeFlag = plat::FileSize("developermode.txt") >= 0 ? 1 : 0;
  return 0;
}
