// Client of the bench multimeter on the local network (SCPI text over TCP): one
// connection kept open across readings, the meter configured only when the range
// changes, one blocking reading per call. Main thread only (the calibration windows).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "links/bench_ports.h"

constexpr int64_t kDmmConnectTimeoutMs = 10000;
constexpr int64_t kDmmSettleMs = 500;            // after a range change
constexpr int64_t kDmmReplyDelayMs = 500;        // after "READ?", before looking
constexpr int64_t kDmmReplyTimeoutMs = 200;      // then: first reply byte, and its line end
constexpr int64_t kDmmReplyPollMs = 10;

// Reply of "READ?", one character per byte, fixed columns (1-based):
//
//   col  1       sign: "+" or "-"
//   cols 2..11   mantissa, 10 characters: digits and one "."       e.g. "1.23456789"
//   cols 12..15  exponent "E+00".."E+12" or "E-01".."E-15"
//   then         nothing, or only a line end (CR, LF) and blanks
constexpr size_t kDmmSignColumn = 0;     // 0-based offsets
constexpr size_t kDmmMantissaColumn = 1;
constexpr size_t kDmmMantissaChars = 10;
constexpr size_t kDmmExponentColumn = 11;
constexpr size_t kDmmExponentChars = 4;
constexpr size_t kDmmReplyChars = 15;
static_assert(kDmmMantissaColumn + kDmmMantissaChars == kDmmExponentColumn);
static_assert(kDmmExponentColumn + kDmmExponentChars == kDmmReplyChars);
constexpr int kDmmMaxExponent = 12;
constexpr int kDmmMinExponent = -15;

// The two configuration commands of a range text ("10V", "1mA", "4W", ...), without
// their line feed; nullopt for a range not in the table. Pure.
struct DmmRangeCommands {
  std::string_view configure;
  std::string_view range;
};
std::optional<DmmRangeCommands> ALL_DmmRangeCommands(std::string_view range);

// The value of a "READ?" reply laid out as above: sign x mantissa x 10^exponent, in
// the range's base unit. nullopt for anything else (short, wrong characters, an
// exponent outside +12..-15, trailing text). Locale-independent. Pure.
std::optional<double> ALL_ParseDmmReply(std::string_view reply);

// A reply as it may go into the log: printable ASCII, the rest as "\xHH", cut after
// 40 characters with "...". Pure.
std::string ALL_PrintableDmmReply(std::string_view bytes);

// Receives and drops whatever is waiting on `connection` now (a bounded number of
// receives), such as the late answer to a reading that timed out, so that it cannot
// pass for the answer to the next "READ?". Returns the bytes dropped. Main thread.
int64_t ALL_DrainDmmInput(int64_t connection);

// Collects one reply on `connection` into buffer[0..capacity): waits up to
// kDmmReplyTimeoutMs for its first byte, then up to kDmmReplyTimeoutMs more for its
// line feed (a reply may come in pieces); *length gets the byte count. Line: bytes
// arrived (whole line, or what came before the time ran out); Nothing: silence;
// Closed: the peer closed the connection (or it broke) before sending. Main thread.
enum class DmmReplyResult { Line, Nothing, Closed };
DmmReplyResult ALL_ReceiveDmmReply(int64_t connection, uint8_t* buffer, int64_t capacity,
                                   int64_t* length);

// Opens the connection to the meter at `address` (IP address or host name) and port
// (the meter's own port goes through ALL_BenchPort), 10 s time-out, when DmmConnection
// is 0; an open connection stays as it is, whatever the address. Failure: with
// `report`, "Error" / "DMM Connection" / "Cannot connect to DMM at " + address;
// DmmConnection stays 0. Main thread. Returns 0.
int64_t ALL_ConnectDmm(std::string_view address, int port = kDmmScpiPort, bool report = true);

// Takes one reading in `range` (one of the range texts), configuring the meter first
// when the range differs from DmmLastCommand. Success: DmmReading := the value,
// DmmReadingValid := 1. No reply within the time, or a reply that does not parse:
// DmmReadingValid := 0 and the cause is logged; DmmReading keeps its old value. No
// connection, or the meter closed it: "Error" / "DMM" / "DMM not connected",
// DmmConnection := 0 (a new ALL_ConnectDmm may follow), DmmReadingValid := 0. Blocks
// at least 500 ms (1000 ms with a range change). Main thread. Returns 0.
int64_t ALL_MeasureWithDmm(std::string_view range);
