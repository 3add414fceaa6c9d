// Storage of the instrument links' state; every initial value is given by the reset
// procedures below.
#include "links/links_state.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "links/link_profile.h"

// Defines the globals the links share and puts them back to their starting values.
// ALL_ResetLinkState clears the common flags, counters and register image itself, then runs the
// serial, FTDI and multimeter resets. The comms buffers take a separate path:
// ALL_AllocateCommsBuffers creates them and later calls only clear them. The resets take no lock
// and close no device or connection, so links must be closed and their threads ended first.
std::atomic<int64_t> status_USB;
std::atomic<int64_t> InstrumentState;
std::atomic<int64_t> TxByteCount;
std::atomic<int64_t> RxByteCount;
std::atomic<int64_t> LastPollTime;
int64_t RegisterImage[kRegisterSlots];
uint8_t* CommsTxBuffer = nullptr;   // allocated once; never reset
uint8_t* CommsRxBuffer = nullptr;
std::mutex CommsMutex;
std::atomic<const RegisterTransport*> ActiveTransport;

// Holds one packet byte per slot, each widened to 64 bits by the packet reader.
int64_t PacketBytes[kPacketByteSlots];
std::atomic<int64_t> LastGoodPacketTime;
std::atomic<int64_t> PacketValidFlag;
std::atomic<int64_t> ServiceStopFlag;
plat::Worker UsbComThread;
std::atomic<int64_t> NewPacketFlag;
int64_t PacketSkipBytes;
int64_t BadPacketCount;
std::atomic<int64_t> KeepAlivesSent;
std::atomic<int64_t> PWX_KeepAliveGap;
std::atomic<int64_t> PWX_ThreadIterations;
std::string DisconnectReason;
std::atomic<int64_t> LinkLossKind;
std::atomic<const LinkProfile*> ActiveLinkProfile;

std::mutex FtdiMutex;
uint16_t SGX_EepromImage[kEepromWords];
uint8_t SGX_EepromWordBuffer[kEepromWordBufferBytes];
uint8_t SGX_FtdiDeviceCountBuffer[kFtdiSmallCellBytes];
uint8_t FtdiInfoFlagsBuf[kFtdiSmallCellBytes];
uint8_t FtdiInfoTypeBuf[kFtdiSmallCellBytes];
uint8_t FtdiInfoIdBuf[kFtdiSmallCellBytes];
uint8_t SGX_FtdiInfoBuffer[kFtdiSmallCellBytes];
uint8_t FtdiInfoHandleBuf[kFtdiSmallCellBytes];
uint8_t FtdiInfoSerialBuf[kFtdiTextCellBytes];
uint8_t SGX_FtInfoBuffer[kFtdiTextCellBytes];
uint8_t FtBytesWrittenBuffer[kFtdiWriteCountBytes];
std::atomic<void*> FtdiHandle;
std::atomic<int64_t> SGX_LastGoodTime;
std::atomic<int64_t> SGX_OpenTime;

uint8_t DmmReceiveBuffer[kDmmReceiveBytes];
double DmmReading;
int64_t DmmConnection;
std::string DmmLastCommand;
int64_t DmmReadingValid;
int64_t FixtureConnection;

namespace {

// Allocates a comms buffer on the first call and zeroes it on every later one.
// Leaves nullptr in `buffer` when the allocation fails.
void PrepareCommsBuffer(uint8_t*& buffer) {
  if (buffer == nullptr) buffer = new (std::nothrow) uint8_t[kCommsBufferBytes];
  // Also runs right after an allocation, because new leaves the bytes uninitialised; the test
  // skips a failed one.
  if (buffer != nullptr) std::memset(buffer, 0, kCommsBufferBytes);
}

}  // namespace

void ALL_ResetSerialState() {
  std::ranges::fill(PacketBytes, 0);
  LastGoodPacketTime.store(0);
  PacketValidFlag.store(0);
  ServiceStopFlag.store(0);
  NewPacketFlag.store(0);
  // Packet framing starts over: no extra bytes to skip, and no bad packets counted towards the
  // next shift.
  PacketSkipBytes = 0;
  BadPacketCount = 0;
  KeepAlivesSent.store(0);
  PWX_KeepAliveGap.store(0);
  PWX_ThreadIterations.store(0);
  DisconnectReason.clear();
  LinkLossKind.store(kLinkLossNone);
  // ALL_OpenComPort sets the profile again from the active model's row.
  ActiveLinkProfile.store(nullptr);
}

void ALL_ResetFtdiState() {
  std::ranges::fill(SGX_EepromImage, 0);
  std::ranges::fill(SGX_EepromWordBuffer, 0);
  std::ranges::fill(SGX_FtdiDeviceCountBuffer, 0);
  std::ranges::fill(FtdiInfoFlagsBuf, 0);
  std::ranges::fill(FtdiInfoTypeBuf, 0);
  std::ranges::fill(FtdiInfoIdBuf, 0);
  std::ranges::fill(SGX_FtdiInfoBuffer, 0);
  std::ranges::fill(FtdiInfoHandleBuf, 0);
  std::ranges::fill(FtdiInfoSerialBuf, 0);
  std::ranges::fill(SGX_FtInfoBuffer, 0);
  std::ranges::fill(FtBytesWrittenBuffer, 0);
  // Only forgets the handle; while it is null, ALL_FtdiWriteFrames refuses to write.
  FtdiHandle.store(nullptr);
  SGX_LastGoodTime.store(0);
  SGX_OpenTime.store(0);
}

void ALL_ResetDmmState() {
  std::ranges::fill(DmmReceiveBuffer, 0);
  DmmReading = 0.0;
  DmmConnection = 0;
  DmmLastCommand.clear();
  DmmReadingValid = 0;
  // The fixture's handle is reset along with the multimeter's state. At 0, ALL_ConnectFixture
  // opens a new connection instead of keeping the old one.
  FixtureConnection = 0;
}

void ALL_ResetLinkState() {
  // At 0 the register senders and the polls return before they build a frame.
  status_USB.store(0);
  InstrumentState.store(0);
  TxByteCount.store(0);
  RxByteCount.store(0);
  LastPollTime.store(0);
  std::ranges::fill(RegisterImage, 0);
  ActiveTransport.store(nullptr);
  ALL_ResetSerialState();
  ALL_ResetFtdiState();
  ALL_ResetDmmState();
}

bool ALL_AllocateCommsBuffers() {
  PrepareCommsBuffer(CommsTxBuffer);
  // Tried even when the first buffer failed, so a repeated call allocates just what is still
  // absent and zeroes the rest.
  PrepareCommsBuffer(CommsRxBuffer);
  return CommsTxBuffer != nullptr && CommsRxBuffer != nullptr;
}
