// The power analysers' periodic procedure and the PWX70's link states.
#include "power/pwx_tick.h"

#include <mutex>
#include <string>

#include "common/common_state.h"
#include "common/translate.h"
#include "core/core_state.h"
#include "core/family_ops.h"
#include "core/settings.h"
#include "graph/mouse.h"
#include "graph/screen.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "links/service_thread.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "power/pwx_acquire.h"
#include "power/pwx_adc_sums.h"
#include "power/pwx_graph.h"
#include "power/pwx_layout.h"
#include "power/pwx_link.h"
#include "power/pwx_ranges.h"
#include "power/pwx_record.h"
#include "power/pwx_registers.h"
#include "power/pwx_reports.h"
#include "power/pwx_settings_window.h"
#include "power/pwx_state.h"
#include "ribbon/compose.h"
#include "ribbon/ribbon_state.h"
#include "ribbon/tick_housekeeping.h"

namespace {

constexpr int64_t kConnectSettleMs = 100;
constexpr int64_t kDisconnectDrainMs = 50;
constexpr int64_t kAdcPeriodMs = 100;   // the live ADC means while the main loop runs
void Relayout() {
  ALL_CloseDrawingScreen();
  PWX_CalcLayout();
  ALL_OpenDrawingScreen();
  PWX_CalcLayout();
  PWX_DrawGraph();
  ALL_ComposeMainDisplay();
}

// State 0 and Connect: service thread, port, comms on. CommsMutex held.
void ConnectPwx70() {
  if (ALL_StartUsbComService() != 1) return;
  PWX_NoteReportSettings();  // the watchdog may report from the first pass on
  if (ALL_OpenComPort(pwxComPort, kPwxLinkBaud) != 1) return;  // the open has reported it
  LastPollTime = plat::ElapsedMs();
  PWX_CommsState = "On";
  PWX_ResetLinkCounters();
  PWX_ShownResultCount = -1;   // the counts start again
  PWX_TimingStatsFlag = 1;
  PWX_ResetPerfCounters();
  PWX70_SendCommandRegisters();
  plat::SleepMs(kConnectSettleMs);
  InstrumentState = kPwxConnecting;
}

// States 11 and 1 and Connect: comms off, then the port closed and the service told to
// end. The mutex is let go for 50 ms so that the service thread can finish its pass.
void DisconnectPwx70(std::unique_lock<std::mutex>& comms) {
  PWX_CommsState = "Off";
  PWX70_SendCommandRegisters();
  comms.unlock();
  plat::SleepMs(kDisconnectDrainMs);
  comms.lock();
  ALL_CloseComPort();
  ServiceStopFlag = 1;
  InstrumentState = kPwxDisconnected;
}

void RunPwx70Link() {
  const bool timed = PWX_TimingStatsFlag == 1;
  const int64_t asked = timed ? plat::ElapsedMs() : 0;
  std::unique_lock<std::mutex> comms(CommsMutex);
  if (timed) {
    PWX_MutexWaitTime = plat::ElapsedMs() - asked;
    PWX_PerfStepSum += PWX_MutexWaitTime;
    if (PWX_MutexWaitTime > PWX_PerfMaxTime) PWX_PerfMaxTime = PWX_MutexWaitTime;
  }
  const bool request = ConnectRequestFlag == 1;
  switch (InstrumentState) {
    case kPwxDisconnected:
      ConnectionStatusText = ALL_Translate("Disconnected");
      if (request) ConnectPwx70();
      break;
    case kPwxConnecting:
      ConnectionStatusText = "Connecting... RX:" + std::to_string(RxByteCount) +
                             " V2pkt:" + std::to_string(PWX_ResultPacketCount) +
                             " st:" + std::to_string(PWX_ParseStatus);
      if (request) DisconnectPwx70(comms);
      break;
    case kPwxConnected:
      ConnectionStatusText = ALL_Translate("Connected");
      if (request) DisconnectPwx70(comms);
      break;
    default:
      break;  // a state of another family, left by a model switch
  }
  comms.unlock();
  ConnectRequestFlag = 0;

  // The readout texts follow the result values the service thread stored.
  const int64_t results = PWX_ResultPacketCount;
  if (results != PWX_ShownResultCount) {
    if (results > 0) PWX70_TakeResult();
    PWX_ShownResultCount = results;
    PWX_WriteResultTexts();
  }
  PWX70_RecordStep();
}

// The settings window takes the input while it is open.
bool SettingsWindowOpen() { return plat::WindowExists(kPwxSettingsWindow); }

}  // namespace

int64_t PWX_NextPassDue(int64_t now) {
  const bool idle = status_USB == 0 && InstrumentState == kPwxDisconnected && PWX_ConnectStep == 0 &&
                    ConnectRequestFlag == 0 && IsRecording == 0 && PWX_RecordRequest == 0 &&
                    PWX_TimingStatsFlag == 0 && !SettingsWindowOpen() &&
                    (activeInstrument == "PWX70" || !PWX_BlockWaiting());   // the PWX70 has no block path
  return idle ? kNothingDue : now + 1;
}

int64_t PWX_Tick() {
  const bool pwx70 = activeInstrument == "PWX70";
  ALL_RunTickHousekeeping({.relayout = Relayout, .mouseHeld = SettingsWindowOpen});
  if (!pwx70) PWX_RunConnectSequence();
  PWX_HandleSettingsWindow();
  PWX_ApplyRanges();
  PWX_FeedSyntheticBlock();
  if (!pwx70) PWX_RunBlockPath();
  if (pwx70) RunPwx70Link();
  if (pwx70) PWX_TakeAdcAverages(plat::ElapsedMs(), kAdcPeriodMs);
  PWX_NoteReportSettings();
  return 0;
}
