// The power analysers' command registers and the PWX700's connect sequence.
//
//   Register 1, command word (bits not listed keep their image value):
//     bit 16 (0x10000)  comms: 1 streams lines, 0 stops        from PWX_CommsState
//     bit 15 (0x8000)   calibration word in registers 30/31   one-shot PWX_CalUploadRequest
//     bit 14 (0x4000)   erase calibration, guard in 30         one-shot PWX_EraseCalRequest
//     bit 13 (0x2000)   store calibration                      one-shot PWX_StoreCalRequest
//     bits 0-3          cleared in the image after every send
//   Register 2, gain byte: 0b11 ccc vvv = 192 + 8 x current index + voltage index,
//     index = log2 of the PGA gain code (1, 2, 4, 8, 16, 32 -> 0..5)
//   Registers 30, 31: calibration word address and data, or the erase guard in 30.
#pragma once
#include <cstdint>

constexpr int64_t kPwxCommandRegister = 1;
constexpr int64_t kPwxGainRegister = 2;
constexpr int64_t kPwxCalAddressRegister = 30;
constexpr int64_t kPwxCalDataRegister = 31;
constexpr int64_t kPwxCommsBit = 16;
constexpr int64_t kPwxUploadBit = 15;
constexpr int64_t kPwxEraseBit = 14;
constexpr int64_t kPwxStoreBit = 13;
constexpr int64_t kPwxGainByteBase = 192;  // bits 7 and 6 always set
constexpr int64_t kPwxLinkBaud = 115200;

// Index 0..5 of a PGA gain code 1, 2, 4, 8, 16 or 32; -1 for any other code. Pure.
int64_t PWX_GainIndex(int64_t gainCode);

// Gain byte of register 2 for two valid indexes 0..5. Pure.
int64_t PWX_GainByte(int64_t voltageIndex, int64_t currentIndex);

// Steps the PWX700 connect sequence once (PWX_ConnectStep 0 idle, 1 open the port set
// for the model, 2 load "PWX_cal.txt", 3 failed: back to 0 after 2000 ms, 10 comms on
// after 250 ms, 11 connected until the link drops or Connect sets 100, 100 stop the
// service, 101 back to 0 after 2000 ms). Main thread; blocks 250 ms in step 10.
// Returns 0.
int64_t PWX_RunConnectSequence();
