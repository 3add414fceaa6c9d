// The developer mode marker.
#include "core/developer_mode.h"

#include <fstream>

#include "core/core_state.h"

int64_t ALL_CheckDeveloperMode() {
  // Only whether the file opens counts; its content is never looked at.
  std::ifstream marker("developermode.txt", std::ios::binary);
  DeveloperModeFlag = marker.is_open() ? 1 : 0;
  return 0;
}
