// The picoammeters' 16-byte packets: the pure decoder and the procedure that turns
// each good packet into calibrated, averaged currents for the rest of the program.
//
//   byte   field (multi-byte fields most significant byte first)
//   0-1    status word: bit 12 = the calibration word is valid (the instrument streams
//          its calibration image), bit 13 = the word is the image's first (sync)
//   2-3    calibration data word
//   4-5    not used
//   6-8    channel-1 ADC code, 24-bit two's complement
//   9-11   channel-2 ADC code (sent by both models)
//   12-14  not used
//   15     sum of bytes 0..14 modulo 256
#pragma once
#include <cstddef>
#include <cstdint>

#include "picoammeter/calibration/pkm_cal_state.h"
#include "platform/clock.h"

constexpr size_t kPkmPacketSize = 16;
constexpr size_t kPkmStatusAt = 0;
constexpr size_t kPkmCalWordAt = 2;
constexpr size_t kPkmCh1CodeAt = 6;
constexpr size_t kPkmCh2CodeAt = 9;
constexpr size_t kPkmSumAt = 15;
static_assert(kPkmCh2CodeAt + 3 + 3 == kPkmSumAt, "a third 24-bit value closes the fields");
static_assert(kPkmSumAt + 1 == kPkmPacketSize, "the sum closes the packet");
constexpr uint16_t kPkmStreamBit = 0x1000;
constexpr uint16_t kPkmSyncBit = 0x2000;
constexpr double kPkmCodeSpan = 8388608.0;     // 2^23: the rate of change's 100 %
constexpr double kPkmOverrangeFactor = 1.015;  // of the full scale

struct PkmPacket {
  uint16_t status = 0;
  uint16_t calWord = 0;
  uint32_t ch1Raw = 0;  // the 24-bit fields as sent, 0..16777215
  uint32_t ch2Raw = 0;
};

// The check of one whole packet of kPkmPacketSize: the sum byte (the link profile's
// packet check). Pure.
bool PKM_CheckStatusPacket(const uint8_t* p);

// Reads the fields of one packet: false when n is not 16 or the sum does not match.
// Pure.
bool PKM_ParseStatusPacket(const uint8_t* p, size_t n, PkmPacket* out);

// The signed code of a 24-bit field (two's complement), times 4 in ADC mode 14. Pure.
int64_t PKM_AdcCode(uint32_t raw24, int64_t adcMode);

// The current of a code on the line through a range block's two points; equal codes
// use +ADC 1 and -ADC 0 instead. Pure.
double PKM_CodeToCurrent(int64_t code, const PkmRangeCal& cal);

struct PkmMean {
  double code = 0.0;
  double current = 0.0;
};

// Stores a code and a current at the ring entry after *ringIndex (wrapping after 63),
// grows *fill by one up to the averaging count (held in 1..64) and returns the means of
// the *fill newest entries. The rings have kPkmRingEntries entries. Pure.
PkmMean PKM_PushAndAverage(double* codeRing, double* currentRing, int64_t* ringIndex, int64_t* fill,
                           int64_t averaging, double code, double current);

// A local date and time counted as if it were UTC: whole seconds since 1970-01-01
// times 1000 plus its milliseconds. Pure.
int64_t PKM_LocalTimeStampMs(const plat::DateTime& local);

// Decodes PacketBytes: clears PacketValidFlag; the first packet after a connect moves
// InstrumentState from 11 to 1 and, with autoRunOnConnect and no recording, raises
// PKM_AutoRunPending; then the status bits, the codes, currents, rings, means, rates of
// change, time stamp and overrange flags of both channels; raises PKM_NewSampleFlag
// and PKM_AutoRangePending. Service thread, CommsMutex held. Returns 0.
int64_t PKM_DecodeStatusPacket();
