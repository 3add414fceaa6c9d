// The Settings window's globals and the shell's model-change hooks.
#include "settings_window/settings_state.h"

#include "core/log.h"

int64_t RestartNeededFlag;
int64_t ColoursPageRefreshFlag;

namespace {

ModelSwitchHooks gHooks;   // installed once at start-up; main thread

int64_t Missing(const char* name) {
  ALL_WriteLog(std::string("not installed: ") + name);
  return 0;
}

}  // namespace

void ALL_InstallModelSwitch(const ModelSwitchHooks& hooks) { gHooks = hooks; }

int64_t ALL_CallStopService() {
  return gHooks.stopService ? gHooks.stopService() : Missing("ALL_StopServiceForInstrumentChange");
}

int64_t ALL_CallSwitchInstrument() {
  return gHooks.switchInstrument ? gHooks.switchInstrument() : Missing("ALL_SwitchInstrument");
}

void ALL_ResetSettingsWindowState() {
  RestartNeededFlag = 0;
  ColoursPageRefreshFlag = 0;
}
