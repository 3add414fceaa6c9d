// Connecting and disconnecting a signature analyser, and the link-change tracker.
#include "signature/sgx_link.h"

#include <algorithm>
#include <mutex>

#include "core/core_state.h"
#include "core/log.h"
#include "links/eeprom.h"
#include "links/ftdi_link.h"
#include "links/links_state.h"
#include "links/register_frames.h"
#include "platform/clock.h"
#include "platform/ftdi.h"
#include "signature/calibration/sgx_calibration.h"
#include "signature/sgx_descriptor.h"
#include "signature/sgx_generator.h"
#include "signature/sgx_state.h"
#include "signature/sgx_testing.h"

namespace {

void (*gWaitForTest)(int64_t) = nullptr;   // main thread

void Wait(int64_t ms) {
  if (gWaitForTest) {
    gWaitForTest(ms);
  } else {
    plat::SleepMs(ms);
  }
}

// Gives up a connection attempt: the link is not wanted any more, the probe's request
// is dropped, and the comms thread may go on.
void AbandonConnection(const char* kind, const char* code, const std::string& text) {
  SGX_CommsHold = 0;
  SGX_CommsThreadState = 0;
  ALL_Report(kind, code, text);
  SGX_CommsCommandFlag = 0;
}

// Reads and drops whatever the driver holds, in pieces of at most the receive buffer's
// size, until nothing waits (or the piece limit is reached). Each device call holds
// FtdiMutex on its own.
void FlushReceiveQueue() {
  if (CommsRxBuffer == nullptr) return;
  for (int64_t piece = 0; piece < kSgxFlushPieceLimit; ++piece) {
    uint32_t queued = 0, sending = 0, events = 0;
    {
      std::lock_guard<std::mutex> lock(FtdiMutex);
      if (status_USB != 1) return;
      if (plat::FT_GetStatus(FtdiHandle.load(), &queued, &sending, &events) != plat::kFtOk) return;
    }
    if (queued == 0) return;
    const auto count = static_cast<uint32_t>(std::min<int64_t>(queued, kCommsBufferBytes));
    uint32_t received = 0;
    std::lock_guard<std::mutex> lock(FtdiMutex);
    if (status_USB != 1) return;
    if (plat::FT_Read(FtdiHandle.load(), CommsRxBuffer, count, &received) != plat::kFtOk ||
        received == 0) {
      return;
    }
  }
}

}  // namespace

void SGX_SetConnectionWaitForTest(void (*wait)(int64_t ms)) { gWaitForTest = wait; }

int64_t SGX_StartConnection() {
  ALL_WriteLog("SGX_StartConnection()");
  SGX_CommsCommandFlag = 1;
  SGX_OpenFtdi(kSgxOpenBaud);
  if (status_USB != 1) {
    AbandonConnection("Warning", "SGX #0061",
                      "USB service unable to start - please check instrument is connected via USB.");
    return 0;
  }

  SGX_LastGoodTime = plat::ElapsedMs();
  SGX_ReadEeprom();
  const std::string maker = SGX_DescriptorText(&SGX_EepromImage[kSgxMakerFirstWord], kSgxMakerChars);
  const std::string model = SGX_DescriptorText(&SGX_EepromImage[kSgxModelFirstWord], kSgxModelChars);
  const SgxDescriptorVerdict verdict = SGX_CheckDescriptor(activeInstrument, maker, model);
  if (!verdict.accepted) {
    SGX_StopConnection();
    AbandonConnection(verdict.kind.c_str(), verdict.code.c_str(), verdict.text);
    return 0;
  }

  SGX_LastGoodTime = plat::ElapsedMs();
  RegisterImage[1] |= kSgxEnableBit;
  ALL_WriteRegisters(1, 1, 0);

  Wait(kSgxFlushWaitMs);
  FlushReceiveQueue();
  Wait(kSgxFlushWaitMs);

  SGX_LoadCalibrationFile();
  SGX_AppliedAmplitude = 400.0f;
  SGX_SendGeneratorSettings();
  Wait(kSgxGeneratorWaitMs);
  SGX_AppliedAmplitude = 200.0f;
  SGX_SendGeneratorSettings();
  Wait(kSgxGeneratorWaitMs);

  SGX_SendSettingsRequest = 1;
  SGX_CommsCommandFlag = 0;
  return 0;
}

int64_t SGX_StopConnection() {
  ALL_WriteLog("SGX_StopConnection()");
  if (status_USB == 1) {
    SGX_CloseFtdi();
    SGX_PanelRedrawFlag = 1;
  }
  return 0;
}

int64_t SGX_TrackPortState() {
  const int64_t state = status_USB;
  if (state != SGX_LastPortState) {
    SGX_LastPortState = state;
    SGX_ScopeRedrawFlag = 1;
  }
  return 0;
}

int64_t SGX_EmptyHookA() { return 0; }
