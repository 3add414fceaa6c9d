// The picoammeters' periodic procedures and their connection state machine.
#include "picoammeter/pkm_tick.h"

#include <algorithm>
#include <functional>
#include <mutex>

#include "common/common_state.h"
#include "common/translate.h"
#include "core/core_state.h"
#include "core/family_ops.h"
#include "core/log.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "graph/hit_ids.h"
#include "graph/mouse.h"
#include "graph/screen.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "links/service_thread.h"
#include "picoammeter/calibration/pkm_cal_file.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/pkm_autorange.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/calibration/pkm_download.h"
#include "picoammeter/pkm_readouts.h"
#include "picoammeter/pkm_record.h"
#include "picoammeter/pkm_session_parts.h"
#include "picoammeter/pkm_registers.h"
#include "picoammeter/pkm_state.h"
#include "picoammeter/pkm_tick_testing.h"
#include "platform/clock.h"
#include "ribbon/dispatch.h"
#include "ribbon/ribbon_state.h"
#include "ribbon/tick_housekeeping.h"

namespace {

constexpr int64_t kConnectSettleMs = 100;   // after the first settings of a connect

std::function<void()> gAutoRunObserver;

// The link of one model: the setting that holds its COM port.
struct PkmModel {
  const int64_t* comPort;
};

// Closes the link from the Connect toggle; no settings go out, so the instrument keeps
// its run switch and sources as they are. CommsMutex held.
void Disconnect() {
  ALL_CloseComPort();
  ServiceStopFlag = 1;
  InstrumentState = 0;
}

// State 0 and a Connect request: the service thread, then the port; only when both
// started, the download restarts and the settings go out. CommsMutex held.
void Connect(const PkmModel& model) {
  if (ALL_StartUsbComService() != 1) return;
  if (ALL_OpenComPort(*model.comPort, kServiceBaud) != 1) return;  // reported by the opener
  LastPollTime = plat::ElapsedMs();
  PKM_SourceOutputState = "On";
  PKM_CalDownloadState = 0;
  // The download writes the calibration file that the model's row names.
  const char* file = ALL_ActiveModelRow().calibrationJson;
  PKM_LinkCalibrationFile = file != nullptr ? file : "";
  PKM_LinkIdentity = DeviceId;
  PKM_LinkIdentityChanged = 0;
  // The first frames already carry the source codes of the instrument's calibration
  // file when there is one; without it they come from a calibration of no instrument,
  // and go out again once the download has put the instrument's own in effect.
  PKM_CalInEffect = 0;
  if (!PKM_LinkCalibrationFile.empty()) PKM_LoadCalibrationFileLocked(PKM_LinkCalibrationFile);
  PKM_CalResendPending = 0;
  PKM_SendSettings();
  plat::SleepMs(kConnectSettleMs);
  InstrumentState = 11;
}

// The connection state machine. CommsMutex held.
void StepConnection(const PkmModel& model) {
  // What the download's loads changed on the service thread becomes the identity.
  if (PKM_LinkIdentityChanged == 1) {
    DeviceId = PKM_LinkIdentity;
    PKM_LinkIdentityChanged = 0;
  }
  switch (InstrumentState) {
    case 0:
      ConnectionStatusText = ALL_Translate("Disconnected");
      if (ConnectRequestFlag == 1) Connect(model);
      break;
    case 11:
    case 1:
      if (status_USB == 0) {
        // The port went away under the link (an unplugged adapter): the watchdog only
        // watches an open port, so the link is dropped here instead of showing
        // "Connected" for ever.
        ALL_WriteLog("PKM: the serial port is gone; the link is dropped");
        Disconnect();
        ConnectionStatusText = ALL_Translate("Disconnected");
        break;
      }
      if (PKM_CalResendPending.exchange(0) == 1) PKM_SendSettings();
      ConnectionStatusText = InstrumentState == 11
                                 ? "Connecting..."
                                 : ALL_Translate("Connected") + PKM_CalDownloadStatusText;
      if (ConnectRequestFlag == 1) Disconnect();
      break;
    default:
      break;
  }
}

int64_t Tick(const PkmModel& model) {
  PKM_RecordSample();
  PKM_ServiceSessionParts();
  PKM_UpdateReadouts();
  PKM_AutoRange();
  ALL_RunTickHousekeeping();

  // The decoder sees the recorder and the settings as they are now.
  PKM_PublishDecoderInputs();
  {
    std::lock_guard<std::mutex> hold(CommsMutex);
    // The download's texts, made here from its status code; under the lock, so that
    // they belong to the same packet as the link state.
    const int64_t download = PKM_CalDownloadStatusCode;
    CalDownloadStatus = PKM_CalTileText(download);
    PKM_CalDownloadStatusText = PKM_CalSuffixText(download);
    StepConnection(model);
  }
  ConnectRequestFlag = 0;

  // Checked again here: a recording the user started since the packet must not be
  // stopped by the Run click.
  if (PKM_AutoRunPending.exchange(0) == 1 && IsRecording == 0) {
    if (gAutoRunObserver) gAutoRunObserver();
    HitAreaUnderMouse = kHitRunStop.panel;
    ALL_HandleHitAreaClick();
  }

  return 0;
}

}  // namespace

int64_t PKM600_Tick() { return Tick({&pkm600ComPort}); }

int64_t PKM620_Tick() { return Tick({&pkm620ComPort}); }

int64_t PKM_Tick() {
  const int64_t* port = ALL_ActiveModelRow().comPort;
  return Tick({port != nullptr ? port : &pkm600ComPort});
}

int64_t PKM_NextPassDue(int64_t now) {
  if (ConnectRequestFlag != 0 || PKM_AutoRunPending != 0 || PKM_SessionPartsPending()) return now + 1;
  if (InstrumentState == 0 && status_USB == 0 && IsRecording == 0) return kNothingDue;
  // Connected: every packet, the link's loss and the download's steps come with a
  // wake-up of the service thread; only the rate readout has a time of its own.
  const bool linked = status_USB == 1 && (InstrumentState == 1 || InstrumentState == 11);
  if (linked) return std::max(RateTimerStart + kDataRateIntervalMs, now + 1);
  return now + 1;
}

void PKM_SetAutoRunObserverForTest(std::function<void()> observer) { gAutoRunObserver = std::move(observer); }
