// The PWX70's messages: what a completed line becomes. A line is one JSON object whose
// member "t" names its kind:
//   "r"  result: numbers "v" (V rms), "i" (A rms), "p" (W), "s" (VA), "q" (VAr), "pf",
//        "f" (Hz), "vp", "vn" (V peaks), "ip", "in" (A peaks), each a 32-bit float on
//        the instrument; a missing member reads 0. Optional numbers "adcV" and "adcI":
//        the raw voltage and current ADC codes of the same reading, which feed the
//        live ADC averaging of the calibration (added only when both are numbers)
//   "s"  samples: "pts" (pairs announced), "d" (Base64 pairs, see pwx_lines.h)
//   "b" and any other kind: accepted and dropped
// Everything here runs on the serial service thread (the fuzz target and the tests
// call it directly) and writes the results, the ring and the receive counters.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/json.h"

// Stores a result message: the eleven values (missing or non-numeric members 0.0),
// InstrumentState 11 becomes 1, LastGoodPacketTime stamped, PWX_ResultPacketCount + 1.
// A root that is not an object changes nothing. Returns 0.
int64_t PWX70_HandleResultPacket(const plat::Json& document);

// Decodes a sample message into ring block SampleBuffer (resampled to 1600 pairs),
// publishes it (LastWholeBlock, PWX_NewestBlock, PWX_ProcessedBlock), advances
// SampleBuffer, clears PWX_DecimationValid and adds 1 to PWX_SamplePacketCount.
// Dropped without a trace: a root that is not an object, "pts" below 1, "d" under 4
// characters, a failed scratch allocation, less than one pair decoded. Returns 0.
int64_t PWX70_HandleSamplePacket(const plat::Json& document);

// Parses one completed line and hands it to its handler; PWX_ParseStatus is 1 while
// it runs. Counts PWX_GoodPackets (an object with "t") or PWX_BadPackets (anything
// else). Returns 1 for a good line, 0 for a bad one.
int64_t PWX_HandleLine(std::string_view line);

// Assembles received bytes into lines in PWX_RxLineBuffer and handles each completed
// line; a line lost to the length limit adds 1 to ResyncCount. The caller holds the
// receive step's lock (or is the only thread, as in tests and fuzzing).
void PWX_ReceiveBytes(const uint8_t* bytes, size_t count);
