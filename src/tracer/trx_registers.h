// The curve tracer's register configuration: 32 registers of 32 bits, filled into
// RegisterImage slots 0..31 from one sweep step's settings and the pending requests,
// and sent from register 31 down to 0 in one write.
//
//   register  content
//   0         not set (0)
//   1         control word (bits below)
//   2         sample period in ticks of 42.6667 us, from the sample rate (at least 10 Hz)
//   3, 5      sample rate x the step's factors 3 and 4
//   4, 6-11   timing set (80 us or 300 us set)
//   12, 13    negative / positive collector-voltage limit codes
//   14, 15    negative / positive collector-current limit codes
//   16, 17    base/gate idle (offset) and active (pulse) level codes, signed
//   18-22     timing set (18, 19 become 65535 and 1 without a base pulse; 22 follows
//             the collector pulse)
//   23, 24    collector range, base current range
//   25        collector polarity (1 = negative)   26  base/gate output (0 = voltage)
//   27, 28    timing register 10 + 1, timing register 8 + 4
//   29        timing register 10 (copy)
//   30        erase guard while an erase is sent, else kept (upload offset)
//   31        kept (upload bytes)
//
//   control word: bit 0 run, 1 stop, 2 start (HV), 3 stop (HV), 4 stop-code
//   acknowledge (sent alone by the sweep), 7 base pulsed, 8-10 clamp mode, 11 collector
//   pulsed, 13 one-shot request, 14 calibration erase, 15 calibration upload, 16 HV on
//
// A negative limit code is sent as code + 4294967295 (the firmware's own encoding: -1
// goes as 0xFFFFFFFE); the level codes of registers 16 and 17 stay signed in their
// slots and reach the wire through the register writer's split.
#pragma once
#include <cstdint>

constexpr int64_t kTrxControlRegister = 1;
constexpr int64_t kTrxEraseGuardRegister = 30;
constexpr int64_t kTrxUploadRegister = 31;
constexpr int64_t kTrxLimitCodeMax = 8388607;
constexpr int64_t kTrxNegativeCodeBias = 4294967295;

// Control word bits.
constexpr int64_t kTrxBitRun = 0;
constexpr int64_t kTrxBitStop = 1;
constexpr int64_t kTrxBitHvStart = 2;
constexpr int64_t kTrxBitHvStop = 3;
constexpr int64_t kTrxBitStopCodeAck = 4;
constexpr int64_t kTrxBitBasePulsed = 7;
constexpr int64_t kTrxBitClamp0 = 8;
constexpr int64_t kTrxBitCollectorPulsed = 11;
constexpr int64_t kTrxBitRequest13 = 13;
constexpr int64_t kTrxBitCalErase = 14;
constexpr int64_t kTrxBitCalUpload = 15;
constexpr int64_t kTrxBitHvOn = 16;

// x rounded half away from zero, as a register code: a value that is not finite gives
// 0, and values beyond the 32-bit signed range saturate at its ends. Pure.
int64_t TRX_RoundCode(double x);

// --- the parts every 32-register block shares (the sweep configuration below and the
// calibration window's command sender). Main thread, CommsMutex held.

// The timing set of a block: the 80 us set when `shortSet`, else the 300 us set, into
// TRX_TimingReg* and the readout divisors (VC, IC: register 11 - 10; VR: 1; VB:
// register 4 - 29).
void TRX_UseTimingSet(bool shortSet);

// Registers 4, 6..11, 18..22 and 27..29 from the timing globals.
void TRX_PlaceTimingRegisters();

// A signed limit code (registers 12..15) as its slot: a code of 0 or more unchanged, a
// negative one + 4294967295. Pure.
int64_t TRX_CodeSlot(int64_t code);

// The request bits of control word `word`: run/stop (0, 1) and start/stop (2, 3) from
// TRX_RunStopRequest and TRX_StartStopRequest (a "run", "stop" or "start" request is
// consumed), the one-shots 13, 14 (with the erase guard into register 30) and 15
// (consumed), and high voltage (16) from TRX_HvOnOff. Returns the new word.
int64_t TRX_ApplyRequestBits(int64_t word);

// Gives the status decoder the sample counts of the timing set in force and the
// collector range, writes registers 31 down to 0 in one write (nothing goes out while
// the port is closed), then clears control bits 0..3 and 15 and an erase guard in
// register 30, so that requests travel in exactly one block.
void TRX_WriteBlock();

// Fills RegisterImage 0..31 for sweep step `step` (0..24; others are taken as the
// nearest) from its per-step settings, the calibration and the requests, sends
// registers 31 down to 0, then consumes the one-shot requests and bits. The image is
// filled and the requests consumed also while the port is closed (nothing is sent
// then). Main thread, CommsMutex held. Returns 0.
int64_t TRX_SendSweepConfiguration(int64_t step);

// For a link dropped while the port still takes frames (the instrument fell silent
// but may still listen): the image as last sent, registers 31 down to 0, with the
// control word saying sweep and high voltage stopped, high voltage off, no request.
// The stop bits are cleared in the image afterwards, as after every block. Any
// thread, CommsMutex held. Returns 0.
int64_t TRX_SendLinkLostStop();

// The block sent when the link opens: the sample rate limited to 10..100 Hz (the
// setting too), safe step-0 settings, stop requests, high voltage "On", the one-shot
// request of bit 13. Main thread, CommsMutex held. Returns 0.
int64_t TRX_SendIdleConfiguration();

// Cycle the collector (or the base) pulse length: continuous -> 80 us -> 300 us ->
// continuous; a pulsed partner follows the new pulsed length. Settings only; nothing
// is sent. Main thread. Return 0.
int64_t TRX_ToggleCollectorPulse();
int64_t TRX_ToggleBasePulse();
