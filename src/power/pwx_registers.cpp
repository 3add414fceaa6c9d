// The power analysers' command registers and the PWX700 connect sequence.
#include "power/pwx_registers.h"

#include <iterator>

#include "core/core_state.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "links/links_state.h"
#include "links/register_frames.h"
#include "links/serial_link.h"
#include "links/service_thread.h"
#include "platform/clock.h"
#include "power/calibration/pwx_cal_file.h"
#include "power/pwx_link.h"
#include "power/pwx_state.h"

namespace {

constexpr int64_t kGainCodes[] = {1, 2, 4, 8, 16, 32};
constexpr int64_t kOneShotClearBits[] = {0, 1, 2, 3, kPwxStoreBit, kPwxEraseBit, kPwxUploadBit};

constexpr int64_t kStepIdle = 0;
constexpr int64_t kStepOpen = 1;
constexpr int64_t kStepLoadCalibration = 2;
constexpr int64_t kStepFailed = 3;
constexpr int64_t kStepCommsOn = 10;
constexpr int64_t kStepConnected = 11;
constexpr int64_t kStepStop = 100;
constexpr int64_t kStepStopping = 101;
constexpr int64_t kStepWaitMs = 2000;    // steps 3 and 101: strictly more returns to 0
constexpr int64_t kCommsOnDelayMs = 250;
constexpr const char* kPwx700CalibrationFile = "PWX_cal.txt";

// The one-shot request behind a bit: consumed, and the bit set when it was pending.
int64_t TakeRequest(int64_t word, int64_t bit, int64_t* request) {
  const bool pending = *request == 1;
  *request = 0;
  return ALL_SetMaskBit(word, bit, pending ? 1 : 0);
}

// Index of a gain code; an invalid code becomes 1 in the global and index 0.
int64_t IndexOrReset(int64_t* gainCode) {
  const int64_t index = PWX_GainIndex(*gainCode);
  if (index >= 0) return index;
  *gainCode = 1;
  return 0;
}

// The COM port setting the active model's row names (the curve tracer's for none).
int64_t ModelComPort() {
  const int64_t* port = ALL_ActiveModelRow().comPort;
  return port != nullptr ? *port : trx803ComPort;
}

void SendOne(int64_t address) { ALL_WriteRegisters(address, 1, 1); }

}  // namespace

int64_t PWX_GainIndex(int64_t gainCode) {
  for (int64_t i = 0; i < static_cast<int64_t>(std::size(kGainCodes)); ++i) {
    if (kGainCodes[i] == gainCode) return i;
  }
  return -1;
}

int64_t PWX_GainByte(int64_t voltageIndex, int64_t currentIndex) {
  return kPwxGainByteBase + 8 * currentIndex + voltageIndex;
}

int64_t PWX70_SendCommandRegisters() {
  int64_t command = RegisterImage[kPwxCommandRegister];
  command = ALL_SetMaskBit(command, kPwxCommsBit, PWX_CommsState == "On" ? 1 : 0);
  const int64_t voltageIndex = IndexOrReset(&PWX_VoltageGainCode);
  const int64_t currentIndex = IndexOrReset(&PWX_CurrentGain);
  RegisterImage[kPwxGainRegister] = PWX_GainByte(voltageIndex, currentIndex);

  command = TakeRequest(command, kPwxStoreBit, &PWX_StoreCalRequest);
  if (PWX_EraseCalRequest == 1) RegisterImage[kPwxCalAddressRegister] = calEraseGuard;
  command = TakeRequest(command, kPwxEraseBit, &PWX_EraseCalRequest);
  command = TakeRequest(command, kPwxUploadBit, &PWX_CalUploadRequest);
  RegisterImage[kPwxCommandRegister] = command;

  if (RegisterImage[kPwxCalAddressRegister] != 0 || RegisterImage[kPwxCalDataRegister] != 0 ||
      CalWritePending == 1) {
    SendOne(kPwxCalAddressRegister);
    SendOne(kPwxCalDataRegister);
  }
  SendOne(kPwxCommandRegister);
  SendOne(kPwxGainRegister);

  // Every one-shot request goes out in exactly one frame.
  for (const int64_t bit : kOneShotClearBits) command = ALL_SetMaskBit(command, bit, 0);
  RegisterImage[kPwxCommandRegister] = command;
  if (RegisterImage[kPwxCalAddressRegister] == calEraseGuard) RegisterImage[kPwxCalAddressRegister] = 0;
  RegisterImage[kPwxCalDataRegister] = 0;
  // The write counts as traffic: the keep-alive poll waits its 250 ms from here.
  LastPollTime = plat::ElapsedMs();
  return 0;
}

int64_t PWX_RunConnectSequence() {
  const int64_t now = plat::ElapsedMs();
  switch (PWX_ConnectStep) {
    case kStepOpen:
      if (ALL_ConnectComPort(ModelComPort(), kPwxLinkBaud) == 1) {
        PWX_ConnectStep = kStepLoadCalibration;
      } else {
        PWX_ConnectStepTime = now;  // the open has reported the failure
        PWX_ConnectStep = kStepFailed;
      }
      break;
    case kStepLoadCalibration:
      PWX700_LoadCalibrationFile(kPwx700CalibrationFile);
      PWX_ConnectStep = kStepCommsOn;
      break;
    case kStepFailed:
    case kStepStopping:
      if (now - PWX_ConnectStepTime > kStepWaitMs) PWX_ConnectStep = kStepIdle;
      break;
    case kStepCommsOn:
      plat::SleepMs(kCommsOnDelayMs);
      PWX_CommsState = "On";
      PWX70_SendCommandRegisters();
      PWX_ConnectStep = kStepConnected;
      break;
    case kStepConnected:
      // The instrument sends nothing this model reads, so the watchdog closes the
      // port about 2000 ms after the open: show the connection as gone once it is.
      if (status_USB != 1) PWX_ConnectStep = kStepIdle;
      break;
    case kStepStop:
      PWX_ConnectStepTime = now;
      ALL_StopUsbComService();
      PWX_ConnectStep = kStepStopping;
      break;
    default:
      break;  // idle, and any step this sequence does not know
  }
  return 0;
}
