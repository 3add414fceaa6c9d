// Storage and initial values of the instrument links' state.
#include "links/links_state.h"

#include <algorithm>

int64_t PacketBytes[kPacketByteSlots];
std::atomic<int64_t> status_USB{0};
std::atomic<int64_t> InstrumentState{0};
std::atomic<int64_t> LastGoodPacketTime{0};
std::atomic<int64_t> PacketValidFlag{0};
std::atomic<int64_t> TxByteCount{0};
std::atomic<int64_t> RxByteCount{0};
int64_t RegisterImage[kRegisterSlots];
uint8_t* CommsTxBuffer = nullptr;
uint8_t* CommsRxBuffer = nullptr;
std::mutex CommsMutex;

uint8_t DmmReceiveBuffer[kDmmReceiveBytes];
double DmmReading = 0.0;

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

std::atomic<void*> FtdiHandle{nullptr};
std::atomic<int64_t> SGX_LastGoodTime{0};
std::atomic<int64_t> SGX_OpenTime{0};
int64_t DmmConnection = 0;
std::string DmmLastCommand;
int64_t DmmReadingValid = 0;

std::atomic<int64_t> ServiceStopFlag{0};
plat::Worker UsbComThread;
std::atomic<int64_t> LastPollTime{0};
std::atomic<int64_t> NewPacketFlag{0};
int64_t PacketSkipBytes = 0;
int64_t BadPacketCount = 0;
std::atomic<int64_t> KeepAlivesSent{0};
std::atomic<int64_t> PWX_KeepAliveGap{0};
std::atomic<int64_t> PWX_ThreadIterations{0};
std::string DisconnectReason;
std::atomic<int64_t> LinkModel{kLinkModelOther};

void ALL_ResetLinkState() {
  std::ranges::fill(PacketBytes, 0);
  status_USB.store(0);
  InstrumentState.store(0);
  LastGoodPacketTime.store(0);
  PacketValidFlag.store(0);
  TxByteCount.store(0);
  RxByteCount.store(0);
  std::ranges::fill(RegisterImage, 0);

  std::ranges::fill(DmmReceiveBuffer, 0);
  DmmReading = 0.0;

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

  FtdiHandle.store(nullptr);
  SGX_LastGoodTime.store(0);
  SGX_OpenTime.store(0);
  DmmConnection = 0;
  DmmLastCommand.clear();
  DmmReadingValid = 0;

  ServiceStopFlag.store(0);
  LastPollTime.store(0);
  NewPacketFlag.store(0);
  PacketSkipBytes = 0;
  BadPacketCount = 0;
  KeepAlivesSent.store(0);
  PWX_KeepAliveGap.store(0);
  PWX_ThreadIterations.store(0);
  DisconnectReason.clear();
  LinkModel.store(kLinkModelOther);
}
