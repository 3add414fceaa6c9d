// FTDI device access of the signature analysers: open, close, poll and the locked
// frame write. Every device call that may overlap the signature analysers'
// comms thread is made under FtdiMutex, with status_USB checked again inside it.
#include "links/ftdi_link.h"

#include <cstring>
#include <mutex>

#include "core/log.h"
#include "links/links_state.h"
#include "links/register_frames.h"
#include "platform/clock.h"
#include "platform/ftdi.h"

namespace {

// Copies a call's typed result into its byte cell, so the cells show what the last
// open found (native byte order, as the library wrote it).
template <typename T, size_t N>
void StoreCell(uint8_t (&cell)[N], const T& value) {
  static_assert(sizeof(T) <= N, "cell too small for the value");
  std::memcpy(cell, &value, sizeof(T));
}

int64_t WriteFtdiTransport(const uint8_t* bytes, int64_t count) {
  return ALL_FtdiWriteFrames(bytes, count) ? count : 0;
}

const RegisterTransport kFtdiTransport{"FTDI device", false, WriteFtdiTransport};

}  // namespace

int64_t SGX_OpenFtdi(int64_t baud) {
  if (!plat::FtdiLoad()) {
    ALL_Report("Error", "SGX #0005", "FTD2XX.DLL failed to open.");
    status_USB = 0;
    return 0;
  }

  // The first list is taken whatever it counts; the second one also includes devices
  // with the instrument's own USB identity.
  uint32_t count = 0;
  plat::FT_CreateDeviceInfoList(&count);
  plat::FT_SetVIDPID(kFtdiVendorId, kFtdiProductId);
  count = 0;
  if (plat::FT_CreateDeviceInfoList(&count) != plat::kFtOk) count = 0;
  StoreCell(SGX_FtdiDeviceCountBuffer, count);
  if (count < 1) {
    ALL_Report("Info", "SGX #0056", "No USB detected, please check instrument is connected via USB.");
    status_USB = 0;
    plat::FtdiUnload();
    return 0;
  }

  // The comms thread may be running: the device calls go under FtdiMutex, and the
  // lock is let go before any message box.
  std::unique_lock<std::mutex> lock(FtdiMutex);
  uint32_t flags = 0, type = 0, id = 0, location = 0;
  plat::FtHandle listed = nullptr;
  plat::FT_GetDeviceInfoDetail(kFtdiDeviceIndex, &flags, &type, &id, &location,
                               reinterpret_cast<char*>(FtdiInfoSerialBuf),
                               reinterpret_cast<char*>(SGX_FtInfoBuffer), &listed);
  // The library writes at most 64 bytes; keep both texts terminated all the same.
  FtdiInfoSerialBuf[kFtdiTextCellBytes - 1] = 0;
  SGX_FtInfoBuffer[kFtdiTextCellBytes - 1] = 0;
  StoreCell(FtdiInfoFlagsBuf, flags);
  StoreCell(FtdiInfoTypeBuf, type);
  StoreCell(FtdiInfoIdBuf, id);
  StoreCell(SGX_FtdiInfoBuffer, location);
  StoreCell(FtdiInfoHandleBuf, listed);
  FtdiHandle = listed;

  plat::FtHandle handle = nullptr;
  if (plat::FT_Open(kFtdiDeviceIndex, &handle) != plat::kFtOk) {
    // No device is open, so the link must not claim to be up.
    status_USB = 0;
    lock.unlock();
    ALL_Report("Info", "SGX #0004",
               "No USB. USB instrument port not detected, please check USB connection and/or "
               "powersupply for instrument.");
    return 0;
  }
  FtdiHandle = handle;

  // 8 data bits, 1 stop bit (0), no parity (0); no flow control, XON/XOFF unused.
  // The results are not examined: a device that refuses them fails at its first read.
  plat::FT_SetBaudRate(handle, static_cast<uint32_t>(baud));
  plat::FT_SetDataCharacteristics(handle, 8, 0, 0);
  plat::FT_SetFlowControl(handle, 0, 0, 0);
  plat::FT_SetUSBParameters(handle, kFtdiTransferBytes, kFtdiTransferBytes);
  plat::FT_SetTimeouts(handle, kFtdiTimeoutMs, kFtdiTimeoutMs);

  const int64_t now = plat::ElapsedMs();
  SGX_LastGoodTime = now;
  SGX_OpenTime = now;
  ActiveTransport = &kFtdiTransport;
  status_USB = 1;
  return 0;
}

int64_t SGX_CloseFtdi() {
  if (status_USB != 1) return 0;
  std::lock_guard<std::mutex> lock(FtdiMutex);
  // A second closer (the comms thread dropping the link) may have been first.
  if (status_USB != 1) return 0;
  plat::FT_Close(FtdiHandle.load());
  const RegisterTransport* ftdi = &kFtdiTransport;
  ActiveTransport.compare_exchange_strong(ftdi, nullptr);
  status_USB = 0;
  return 0;
}

int64_t SGX_PollInstrument(int64_t intervalMs, int64_t viaSerial) {
  if (status_USB != 1) return 0;
  const int64_t now = plat::ElapsedMs();
  if (now < LastPollTime + intervalMs) return 0;
  LastPollTime = now;
  ALL_SendCommandFrame(0, viaSerial);
  return 0;
}

bool ALL_FtdiWriteFrames(const uint8_t* bytes, int64_t count) {
  if (count < 0 || count > UINT32_MAX || !plat::FtdiIsLoaded() || FtdiHandle.load() == nullptr) {
    return false;
  }
  std::lock_guard<std::mutex> lock(FtdiMutex);
  if (status_USB != 1) return false;
  uint32_t written = 0;
  const plat::FtStatus status =
      plat::FT_Write(FtdiHandle.load(), bytes, static_cast<uint32_t>(count), &written);
  StoreCell(FtBytesWrittenBuffer, written);
  return status == plat::kFtOk && written == count;
}
