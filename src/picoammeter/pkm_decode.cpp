// Decoding the picoammeters' packets.
#include "picoammeter/pkm_decode.h"

#include <cmath>

#include "links/byte_order.h"
#include "links/links_state.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_record.h"
#include "picoammeter/pkm_registers.h"
#include "picoammeter/pkm_state.h"

namespace {

// Turns one packet into codes, currents, running means and flags for both channels.
// PKM_DecodeStatusPacket copies the shared bytes, lets PKM_ParseStatusPacket check and split them,
// and hands each raw field to DecodeChannel with its range, averaging count and calibration. That
// goes from code to current to mean and stores the results through ChannelOut. The sample is
// published and auto-range requested after both channels are done. Rings, fills and previous
// averages carry over between packets.
uint32_t ReadBe24(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end.
  y -= m <= 2 ? 1 : 0;
  // Rounds down for negative years too, which keeps yoe in 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 era is 4 and doe 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// The calls fill this by position, so swapping two members of the same pointer type would swap
// their outputs without a compile error.
struct ChannelOut {
  std::atomic<int64_t>* code;
  std::atomic<double>* current;
  std::atomic<double>* averagedCode;
  std::atomic<double>* reading;
  std::atomic<double>* rate;
  std::atomic<int64_t>* overrange;
  double* codeRing;
  double* currentRing;
  int64_t* ringIndex;
  int64_t* fill;
  double* previousAverage;
};

void DecodeChannel(uint32_t raw, int64_t adcMode, int64_t range, int64_t averaging,
                   const PkmChannelCal& cal, const ChannelOut& out) {
  const int64_t code = PKM_AdcCode(raw, adcMode);
  // The calibration blocks run in the reverse order of the range index; PKM_CalRangeEntry
  // translates.
  const double current = PKM_CodeToCurrent(code, cal.Range[PKM_CalRangeEntry(range)]);
  *out.code = code;
  *out.current = current;
  // The rate below compares this mean code with the previous packet's: a rise of 4194304 is 50
  // percent. The overrange test uses the single current, so averaging does not delay it.
  const PkmMean mean = PKM_PushAndAverage(out.codeRing, out.currentRing, out.ringIndex, out.fill,
                                         averaging, static_cast<double>(code), current);
  *out.averagedCode = mean.code;
  *out.reading = mean.current;
  *out.rate = (mean.code - *out.previousAverage) / kPkmCodeSpan * 100.0;
  *out.previousAverage = mean.code;
  // The converting range block and this full scale belong to the same (held) index.
  const double fullScale = kPkmFullScale[kPkmCalRanges - 1 - PKM_CalRangeEntry(range)];
  *out.overrange = std::fabs(current) > kPkmOverrangeFactor * fullScale ? 1 : 0;
}

}  // namespace

bool PKM_CheckStatusPacket(const uint8_t* p) {
  uint32_t sum = 0;
  for (size_t i = 0; i < kPkmSumAt; ++i) sum += p[i];
  // The cast keeps the low 8 bits: fifteen bytes of 255 add up to 3825, which must match a sum
  // byte of 241.
  return static_cast<uint8_t>(sum) == p[kPkmSumAt];
}

bool PKM_ParseStatusPacket(const uint8_t* p, size_t n, PkmPacket* out) {
  // The length comes first because the sum check reads 16 bytes. On either failure *out stays
  // untouched.
  if (p == nullptr || n != kPkmPacketSize) return false;
  if (!PKM_CheckStatusPacket(p)) return false;
  out->status = ALL_ReadBe16(p + kPkmStatusAt);
  out->calWord = ALL_ReadBe16(p + kPkmCalWordAt);
  out->ch1Raw = ReadBe24(p + kPkmCh1CodeAt);
  out->ch2Raw = ReadBe24(p + kPkmCh2CodeAt);
  return true;
}

int64_t PKM_AdcCode(uint32_t raw24, int64_t adcMode) {
  int64_t code = raw24 & 0xFFFFFFu;
  // Codes from 2^23 up are negative: 16777215 becomes -1, and -4 in the fast mode.
  if (code >= 8388608) code -= 16777216;
  return adcMode == kPkmAdcModeFast ? code * 4 : code;
}

double PKM_CodeToCurrent(int64_t code, const PkmRangeCal& cal) {
  double plusAdc = cal.PlusAdc;
  double minusAdc = cal.MinusAdc;
  // Equal codes would divide by zero. The substitutes make the slope PlusI - MinusI and the offset
  // MinusI.
  if (cal.PlusAdc == cal.MinusAdc) {
    plusAdc = 1.0;
    minusAdc = 0.0;
  }
  const double slope = (cal.PlusI - cal.MinusI) / (plusAdc - minusAdc);
  const double offset = cal.MinusI - minusAdc * slope;
  // With points (1000, 1e-9) and (-1000, -1e-9) the slope is 1e-12 and the offset 0, so code 500
  // gives 5e-10 A.
  return static_cast<double>(code) * slope + offset;
}

PkmMean PKM_PushAndAverage(double* codeRing, double* currentRing, int64_t* ringIndex, int64_t* fill,
                           int64_t averaging, double code, double current) {
  const int64_t entry = (*ringIndex + 1) % kPkmRingEntries;
  const int64_t index = entry < 0 ? 0 : entry;  // a corrupt index restarts at 0
  *ringIndex = index;
  codeRing[index] = code;
  currentRing[index] = current;

  // A smaller count cuts the fill at once, from 16 to 4 for example; a larger one lets it grow by
  // one per packet.
  const int64_t count = averaging < 1 ? 1 : (averaging > kPkmMaxAveraging ? kPkmMaxAveraging : averaging);
  *fill = *fill < 0 ? 1 : *fill + 1;
  if (*fill > count) *fill = count;

  PkmMean mean;
  int64_t k = index;
  // Walks back from the newest entry: index 1 with fill 3 reads entries 1, 0 and 63.
  for (int64_t taken = 0; taken < *fill; ++taken) {
    mean.code += codeRing[k];
    mean.current += currentRing[k];
    k = k == 0 ? kPkmRingEntries - 1 : k - 1;
  }
  // The fill is at least 1 here, even if it came in negative.
  mean.code /= static_cast<double>(*fill);
  mean.current /= static_cast<double>(*fill);
  return mean;
}

int64_t PKM_LocalTimeStampMs(const plat::DateTime& local) {
  const int64_t days = DaysFromCivil(local.year, local.month, local.day);
  const int64_t seconds = days * 86400 + local.hour * 3600 + local.minute * 60 + local.second;
  // 1970-01-02 00:00:01.500 gives 86401500.
  return seconds * 1000 + local.millisecond;
}

int64_t PKM_DecodeStatusPacket() {
  PacketValidFlag = 0;
  int64_t connecting = 11;
  // Only the step from connecting to connected asks for the automatic start: asked on
  // every packet, it would restart a recording the user has just stopped.
  if (InstrumentState.compare_exchange_strong(connecting, 1) && PKM_DecoderInputs.autoRunOnConnect == 1 &&
      PKM_DecoderInputs.isRecording == 0) {
    PKM_AutoRunPending = 1;
  }

  uint8_t bytes[kPkmPacketSize];
  for (size_t i = 0; i < kPkmPacketSize; ++i) bytes[i] = static_cast<uint8_t>(PacketBytes[i]);
  PkmPacket packet;
  if (!PKM_ParseStatusPacket(bytes, kPkmPacketSize, &packet)) return 0;  // the reader checked it

  PKM_PacketStatusWord = packet.status;
  PKM_CalStreamFlag = (packet.status & kPkmStreamBit) != 0 ? 1 : 0;
  PKM_CalSyncFlag = (packet.status & kPkmSyncBit) != 0 ? 1 : 0;
  PKM_CalDataWord = packet.calWord;

  // Read once, so both channels of a packet are decoded in the same mode.
  const int64_t adcMode = PKM_DecoderInputs.adcMode;
  DecodeChannel(packet.ch1Raw, adcMode, PKM_DecoderInputs.ch1Range, PKM_DecoderInputs.ch1Averaging,
                PkmCalibration.Ch[0],
                {&PKM_Ch1AdcCode, &PKM_Ch1Current, &PKM_Ch1AveragedAdcCode, &PKM_Ch1Reading,
                 &PKM_Ch1RateOfChange, &PKM_Ch1Overrange, PKM_Ch1CodeRing, PKM_Ch1CurrentRing,
                 &PKM_Ch1RingIndex, &PKM_AverageFillA, &PKM_Ch1PreviousAverage});
  DecodeChannel(packet.ch2Raw, adcMode, PKM_DecoderInputs.ch2Range, PKM_DecoderInputs.ch2Averaging,
                PkmCalibration.Ch[1],
                {&PKM_Ch2AdcCode, &PKM_Ch2Current, &PKM_Ch2AveragedAdcCode, &PKM_Ch2Reading,
                 &PKM_Ch2RateOfChange, &PKM_Ch2Overrange, PKM_Ch2CodeRing, PKM_Ch2CurrentRing,
                 &PKM_Ch2RingIndex, &PKM_AverageFillB, &PKM_Ch2PreviousAverage});

  // One clock reading gives both the local seconds and the milliseconds.
  const int64_t stamp = PKM_LocalTimeStampMs(plat::LocalNow());
  PKM_PacketTimeMs = stamp;
  // The recorder takes this packet's values together, never mixed with the next one's.
  PKM_PublishSample({PKM_Ch1Reading, PKM_Ch2Reading, PKM_Ch1RateOfChange, PKM_Ch2RateOfChange,
                     PKM_Ch1Overrange, PKM_Ch2Overrange, stamp});
  // Raised after the readings are stored, since PKM_AutoRange acts on them once it sees the flag.
  PKM_AutoRangePending = 1;
  return 0;
}
