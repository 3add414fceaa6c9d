// Bench multimeter client: range configuration, "READ?" and the reply parser.
#include "links/dmm_client.h"

#include <array>
#include <string>

#include "core/log.h"
#include "links/links_state.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/tcp.h"

namespace {

// The views refer to string literals, so commands handed out by ALL_DmmRangeCommands stay valid
// for the whole run.
struct RangeEntry {
  std::string_view name;
  DmmRangeCommands commands;
};

// Names are matched exactly, including case: "100mV" is found, "100mv" is not. The array size must
// follow the number of entries, since a spare entry would have an empty name and match an empty
// range.
constexpr std::array<RangeEntry, 15> kRanges{{
    {"1000V", {"CONFigure:VOLTage:DC", "VOLTage:DC:RANGe 1000V"}},
    {"100V", {"CONFigure:VOLTage:DC", "VOLTage:DC:RANGe 100V"}},
    {"10V", {"CONFigure:VOLTage:DC", "VOLTage:DC:RANGe 10V"}},
    {"1V", {"CONFigure:VOLTage:DC", "VOLTage:DC:RANGe 1V"}},
    {"100mV", {"CONFigure:VOLTage:DC", "VOLTage:DC:RANGe 100mV"}},
    {"10A", {"CONFigure:CURRent:DC", "CURRent:DC:RANGe 10A"}},
    {"3A", {"CONFigure:CURRent:DC", "CURRent:DC:RANGe 3A"}},
    {"1A", {"CONFigure:CURRent:DC", "CURRent:DC:RANGe 1A"}},
    {"100mA", {"CONFigure:CURRent:DC", "CURRent:DC:RANGe 100mA"}},
    {"10mA", {"CONFigure:CURRent:DC", "CURRent:DC:RANGe 10mA"}},
    {"1mA", {"CONFigure:CURRent:DC", "CURRent:DC:RANGe 1mA"}},
    {"100uA", {"CONFigure:CURRent:DC", "CURRent:DC:RANGe 100uA"}},
    {"10uA", {"CONFigure:CURRent:DC", "CURRent:DC:RANGe 10uA"}},
    {"1uA", {"CONFigure:CURRent:DC", "CURRent:DC:RANGe 1uA"}},
    {"4W", {"CONF:FRES", "FRES:NPLC 10"}},
}};

constexpr const char* kReadCommand = "READ?\n";
constexpr int kMaxDrainPasses = 16;      // bounds the drain against a meter that never stops
constexpr size_t kLoggedReplyChars = 40;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n' || c == ' '; }

bool SendLine(std::string_view command) {
  std::string line(command);
  line += '\n';
  return plat::TcpSend(DmmConnection, line);
}

// The meter is gone: forget the connection and its configuration, so the next
// ALL_ConnectDmm opens a new one and the next reading configures the meter again.
void DropConnection(std::string_view why) {
  ALL_WriteLog("DMM: " + std::string(why));
  plat::TcpClose(DmmConnection);
  DmmConnection = 0;
  DmmLastCommand.clear();
  DmmReadingValid = 0;
  ALL_Report("Error", "DMM", "DMM not connected");
}

// Drops what arrived before "READ?" (the late answer to a reading that timed out).
void DrainStaleInput() {
  const int64_t dropped = ALL_DrainDmmInput(DmmConnection);
  if (dropped > 0) {
    ALL_WriteLog("DMM: dropped " + std::to_string(dropped) + " stale bytes before READ?");
  }
}

}  // namespace

std::string ALL_PrintableDmmReply(std::string_view bytes) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // The limit counts input bytes, not output characters: 40 unprintable bytes become 160
  // characters, plus the three dots.
  for (size_t i = 0; i < bytes.size() && i < kLoggedReplyChars; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      // The high half of the byte comes first, so a line feed (0x0A) is written as "\x0A".
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  if (bytes.size() > kLoggedReplyChars) out += "...";
  return out;
}

int64_t ALL_DrainDmmInput(int64_t connection) {
  int64_t dropped = 0;
  // With 16 passes of up to 4096 bytes, at most 65536 bytes are dropped in one call.
  for (int pass = 0; pass < kMaxDrainPasses; ++pass) {
    uint8_t scrap[4096];
    const int64_t n = plat::TcpReceive(connection, scrap, sizeof scrap);
    // Zero (nothing waiting) and a negative result (connection closed or broken) both end the
    // drain; the caller has to test for a closed connection itself.
    if (n <= 0) break;
    dropped += n;
  }
  return dropped;
}

DmmReplyResult ALL_ReceiveDmmReply(int64_t connection, uint8_t* buffer, int64_t capacity,
                                   int64_t* length) {
  *length = 0;
  int64_t deadline = plat::ElapsedMs() + kDmmReplyTimeoutMs;
  for (;;) {
    const int64_t n = plat::TcpReceive(connection, buffer + *length,
                                       static_cast<size_t>(capacity - *length));
    // Bytes that came before the close still count as a reply and are left to the parser; the
    // closed connection then shows at the next reading.
    if (n < 0) return *length > 0 ? DmmReplyResult::Line : DmmReplyResult::Closed;
    if (n > 0) {
      // Only the first piece restarts the clock; later pieces do not extend it. If the first byte
      // comes 150 ms after the start, the line feed has until about 350 ms.
      if (*length == 0) deadline = plat::ElapsedMs() + kDmmReplyTimeoutMs;
      const int64_t start = *length;
      *length += n;
      // Only the new bytes are searched, since a line feed in an earlier piece would already have
      // ended the loop.
      for (int64_t i = start; i < *length; ++i) {
        if (buffer[i] == '\n') return DmmReplyResult::Line;
      }
      // A full buffer ends the reply even without a line feed, as the next receive would have no
      // room left.
      if (*length >= capacity) return DmmReplyResult::Line;
      continue;
    }
    // Looked at only when nothing is waiting, so bytes that have already arrived are taken in
    // before the time-out can end the wait.
    if (plat::ElapsedMs() > deadline) {
      return *length > 0 ? DmmReplyResult::Line : DmmReplyResult::Nothing;
    }
    plat::SleepMs(kDmmReplyPollMs);
  }
}

std::optional<DmmRangeCommands> ALL_DmmRangeCommands(std::string_view range) {
  for (const RangeEntry& entry : kRanges) {
    if (entry.name == range) return entry.commands;
  }
  return std::nullopt;
}

std::optional<double> ALL_ParseDmmReply(std::string_view reply) {
  // Must come first: the fixed column accesses below rely on at least 15 characters being there.
  if (reply.size() < kDmmReplyChars) return std::nullopt;
  for (size_t i = kDmmReplyChars; i < reply.size(); ++i) {
    if (!IsLineEnd(reply[i])) return std::nullopt;
  }

  const char sign = reply[kDmmSignColumn];
  if (sign != '+' && sign != '-') return std::nullopt;

  const std::string_view mantissa = reply.substr(kDmmMantissaColumn, kDmmMantissaChars);
  // "1.23456789" has one point and nine digits. A mantissa without a point passes too, but one
  // with two points or no digit is refused.
  int points = 0, digits = 0;
  for (const char c : mantissa) {
    if (c == '.') {
      ++points;
    } else if (IsDigit(c)) {
      ++digits;
    } else {
      return std::nullopt;
    }
  }
  if (points > 1 || digits == 0) return std::nullopt;

  const std::string_view exponent = reply.substr(kDmmExponentColumn, kDmmExponentChars);
  if (exponent[0] != 'E' || (exponent[1] != '+' && exponent[1] != '-') || !IsDigit(exponent[2]) ||
      !IsDigit(exponent[3])) {
    return std::nullopt;
  }
  // For "E-03" the power is 0 * 10 + 3 = 3, and the sign makes it -3.
  const int power = (exponent[2] - '0') * 10 + (exponent[3] - '0');
  const int signedPower = exponent[1] == '-' ? -power : power;
  // Two digits could reach 99, so the range needs its own test: "E+12" passes and "E+13" is
  // refused.
  if (signedPower > kDmmMaxExponent || signedPower < kDmmMinExponent) return std::nullopt;

  // Mantissa and exponent converted together, so the scaling rounds once.
  std::string number(mantissa);
  // "+1.23456789E-03" becomes "1.23456789e-3" here; the sign column is left out and applied to the
  // result at the end.
  number += 'e';
  number += std::to_string(signedPower);
  const std::optional<double> magnitude = plat::ParseDouble(number);
  if (!magnitude) return std::nullopt;
  return sign == '-' ? -*magnitude : *magnitude;
}

int64_t ALL_ConnectDmm(std::string_view address, int port, bool report) {
  if (DmmConnection != 0) return 0;
  // A failed connect stores 0, the same value as having no connection, so a later call tries
  // again. With report off the failure leaves no message.
  DmmConnection = plat::TcpConnect(address, ALL_BenchPort(port), kDmmConnectTimeoutMs);
  if (DmmConnection == 0 && report) {
    ALL_Report("Error", "DMM Connection", "Cannot connect to DMM at " + std::string(address));
  }
  return 0;
}

int64_t ALL_MeasureWithDmm(std::string_view range) {
  if (DmmConnection == 0) {
    DmmReadingValid = 0;
    ALL_Report("Error", "DMM", "DMM not connected");
    return 0;
  }
  if (range != DmmLastCommand) {
    const std::optional<DmmRangeCommands> commands = ALL_DmmRangeCommands(range);
    if (commands) {
      // The measuring function goes out before its range, and the range is not sent when the first
      // send fails.
      if (!SendLine(commands->configure) || !SendLine(commands->range)) {
        DropConnection("connection lost while configuring " + std::string(range));
        return 0;
      }
    } else {
      ALL_WriteLog("DMM: unknown range " + std::string(range) + ", meter not configured");
    }
    // An unknown range is remembered as well, so its log entry and the settling pause come once
    // per change and not with each reading. After a failed send this line is not reached, and the
    // cleared text makes the next reading configure again.
    DmmLastCommand = std::string(range);
    plat::SleepMs(kDmmSettleMs);
  }

  // Has to run before "READ?" is sent; afterwards it could throw away the answer being waited for.
  DrainStaleInput();
  // The peer is tested before sending because a TCP send can still succeed locally after the other
  // end has closed.
  if (plat::TcpPeerClosed(DmmConnection) || !plat::TcpSend(DmmConnection, kReadCommand)) {
    DropConnection("connection closed by the meter");
    return 0;
  }
  plat::SleepMs(kDmmReplyDelayMs);

  int64_t length = 0;
  switch (ALL_ReceiveDmmReply(DmmConnection, DmmReceiveBuffer, kDmmReceiveBytes, &length)) {
    case DmmReplyResult::Closed:
      DropConnection("connection closed by the meter");
      return 0;
    // Silence keeps the connection open, unlike a close; should the answer still arrive later, the
    // next reading drains it before asking.
    case DmmReplyResult::Nothing:
      DmmReadingValid = 0;
      ALL_WriteLog("DMM: no reply to READ? in " + std::string(range));
      return 0;
    case DmmReplyResult::Line:
      break;
  }
  // A view into the shared receive block, not a copy, so it must be used before the next reading
  // overwrites the block.
  const std::string_view reply(reinterpret_cast<const char*>(DmmReceiveBuffer),
                               static_cast<size_t>(length));
  const std::optional<double> value = ALL_ParseDmmReply(reply);
  if (!value) {
    DmmReadingValid = 0;
    ALL_WriteLog("DMM: unreadable reply to READ? in " + std::string(range) + ": \"" +
                 ALL_PrintableDmmReply(reply) + "\"");
    return 0;
  }
  DmmReading = *value;
  DmmReadingValid = 1;
  return 0;
}
