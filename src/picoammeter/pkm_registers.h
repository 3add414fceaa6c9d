// The picoammeters' registers: the control state and the source DAC calibration turned
// into the register image and sent as 32 register-write frames (31 down to 0).
//
//   register  content                                   register  content
//   1         flag word (bits below)                    7         channel-1 source DAC code
//   2         sample period, 10 µs units                11, 12    channel-2 RL, PGA
//   3, 4      channel-1 RL (0..3), PGA (1 or 8)         14        channel-2 input short
//   5         ADC mode 18, 16 or 14                     15        channel-2 source DAC code
//   6         channel-1 input short (1/0)               30        word address of a store,
//                                                                 or the erase guard
//   31        two words of a store request (first in bits 0-15)
//   Others (0, 8-10, 13, 16-29) go out as the image holds them.
//
//   Register 1: 0x4000 erase the stored calibration (register 30 = erase guard);
//   0x8000 store register 31 at the address in register 30; 0x10000 run (measure,
//   stream, drive the sources); 0x1000, 0x2000, 0x20000 always sent clear.
#pragma once
#include <cstdint>

constexpr int64_t kPkmRegisterCount = 32;
constexpr int64_t kPkmRegFlags = 1;
constexpr int64_t kPkmRegPeriod = 2;
constexpr int64_t kPkmRegCh1Rl = 3;
constexpr int64_t kPkmRegCh1Pga = 4;
constexpr int64_t kPkmRegAdcMode = 5;
constexpr int64_t kPkmRegCh1Short = 6;
constexpr int64_t kPkmRegCh1Dac = 7;
constexpr int64_t kPkmRegCh2Rl = 11;
constexpr int64_t kPkmRegCh2Pga = 12;
constexpr int64_t kPkmRegCh2Short = 14;
constexpr int64_t kPkmRegCh2Dac = 15;
constexpr int64_t kPkmRegCalAddress = 30;
constexpr int64_t kPkmRegCalWords = 31;
constexpr int64_t kPkmEraseBit = 0x4000;
constexpr int64_t kPkmStoreBit = 0x8000;
constexpr int64_t kPkmRunBit = 0x10000;
constexpr int64_t kPkmReservedBits = 0x1000 | 0x2000 | 0x20000;
constexpr int64_t kPkmAdcModeFast = 14;   // 20 Hz: the decoder multiplies codes by 4

// Builds registers 1 to 7, 11, 12, 14, 15 (and 30 for an erase) from the control state,
// the one-shot requests (consumed) and the source DAC calibration, sends registers 31
// down to 0 while status_USB is 1, then clears the store bit and an erase guard in the
// image so that no later frame repeats a request. Hands the decoder the ADC mode.
// Main thread, with or without CommsMutex. Returns 0.
int64_t PKM_SendSettings();

// For a link dropped while the port still takes frames (the instrument fell silent
// but may still listen): the image as last sent, registers 31 down to 0, with the run
// bit clear (no measuring, no source driven) and no request in register 1. The image
// keeps that word. Any thread, CommsMutex held. Returns 0.
int64_t PKM_SendLinkLostStop();

// The source DAC code of a channel: V x s x (P - M) / 80 + (P + M) / 2 in single
// precision to the nearest integer, with V = 0 when the output is "Off" and s = +1
// for "Positive", -1 for "Negative", 0 otherwise. Pure.
int64_t PKM_SourceDacCode(float volts, const char* polarity, const char* onOff, int64_t plusDac,
                          int64_t minusDac);
