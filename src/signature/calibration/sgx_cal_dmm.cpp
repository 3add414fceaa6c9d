// The calibration wizard's bench multimeter readings.
#include "signature/calibration/sgx_cal_dmm.h"

#include <algorithm>
#include <string>

#include "core/log.h"
#include "links/dmm_client.h"
#include "platform/clock.h"
#include "platform/tcp.h"
#include "platform/ui.h"
#include "signature/calibration/sgx_cal_state.h"

namespace {

// Takes single readings from a bench multimeter over one TCP connection held in shared state.
// SGX_ConnectDmm opens it; SGX_MeasureWithDmm then configures the range if needed, empties the
// input, asks, waits, receives and parses. DmmScpiReadingValid tells whether a reading succeeded,
// since the return value is 0 on every path. DmmScpiConfiguredRange describes the current
// connection only, so it is cleared whenever that is closed or opened.
constexpr const char* kReadCommand = "READ?\n";
// A reply without its exponent field: sign and mantissa only.
constexpr size_t kShortReplyChars = kDmmMantissaColumn + kDmmMantissaChars;

bool IsLineEnd(char c) { return c == '\r' || c == '\n' || c == ' '; }

// Adds the newline that ends a command; kReadCommand carries its own and is sent without this
// helper.
bool SendLine(std::string_view command) {
  std::string line(command);
  line += '\n';
  return plat::TcpSend(DmmScpiConnection, line);
}

void ShowNotConnected() {
  DmmScpiReadingValid = 0;
  ALL_WriteLog("SGX_MeasureWithDmm: DMM not connected");
  plat::MessageBox("Error", "DMM not connected", plat::MessageIcon::Error);
}

// The meter has gone: the connection is closed and forgotten, so that Connect opens a
// new one, and the next reading configures the meter again.
void DropConnection(std::string_view why) {
  ALL_WriteLog("SGX_MeasureWithDmm: " + std::string(why));
  plat::TcpClose(DmmScpiConnection);
  DmmScpiConnection = 0;
  DmmScpiConfiguredRange.clear();
  ShowNotConnected();
}

}  // namespace

std::optional<double> SGX_ParseDmmReply(std::string_view reply) {
  size_t end = reply.size();
  while (end > 0 && IsLineEnd(reply[end - 1])) --end;
  // "+0.12500000\r\n" is cut to 11 characters, the short length, and goes on to the parser as
  // "+0.12500000E+00".
  if (end == kShortReplyChars) {
    // The same value with a zero exponent: one parser for both forms.
    std::string full(reply.substr(0, end));
    full += "E+00";
    return ALL_ParseDmmReply(full);
  }
  // The length must match exactly, so a reply cut off inside its exponent, such as
  // "+0.12500000E+0", is refused instead of read as a different value.
  if (end != kDmmReplyChars) return std::nullopt;
  return ALL_ParseDmmReply(reply.substr(0, end));
}

int64_t SGX_ConnectDmm(std::string_view address, int port) {
  // A connection closed by the meter still has a non-zero number; without this check it would be
  // reported as open below.
  if (DmmScpiConnection != 0 && plat::TcpPeerClosed(DmmScpiConnection)) {
    plat::TcpClose(DmmScpiConnection);   // closed by the meter: counts as none
    DmmScpiConnection = 0;
    DmmScpiConfiguredRange.clear();
  }
  // An open connection is kept even when the address or port passed differs from the one it was
  // made with.
  if (DmmScpiConnection != 0) return 1;
  DmmScpiConnection = plat::TcpConnect(address, port, kDmmConnectTimeoutMs);
  if (DmmScpiConnection == 0) {
    ALL_WriteLog("SGX_ConnectDmm: cannot connect to " + std::string(address) + ":" +
                 std::to_string(port));
    return 0;
  }
  DmmScpiConfiguredRange.clear();
  return 1;
}

int64_t SGX_MeasureWithDmm(std::string_view range) {
  if (DmmScpiConnection == 0) {
    ShowNotConnected();
    return 0;
  }
  SGX_CalDmmRange = std::string(range);
  // A text outside the list sends no configuration, so the reading is taken in whatever range the
  // meter already has.
  const bool known = std::find(kSgxDmmRanges.begin(), kSgxDmmRanges.end(), range) != kSgxDmmRanges.end();
  if (known && range != DmmScpiConfiguredRange) {
    const std::optional<DmmRangeCommands> commands = ALL_DmmRangeCommands(range);
    if (!commands || !SendLine(commands->configure) || !SendLine(commands->range)) {
      DropConnection("connection lost while configuring " + std::string(range));
      return 0;
    }
    // Noted only after both commands were sent, so that a repeated reading in this range skips
    // them and the settling time.
    DmmScpiConfiguredRange = std::string(range);
    plat::SleepMs(kDmmSettleMs);
  }

  // A late answer to an earlier reading must not pass for this one.
  const int64_t dropped = ALL_DrainDmmInput(DmmScpiConnection);
  if (dropped > 0) {
    ALL_WriteLog("SGX_MeasureWithDmm: dropped " + std::to_string(dropped) + " stale bytes");
  }
  if (plat::TcpPeerClosed(DmmScpiConnection) || !plat::TcpSend(DmmScpiConnection, kReadCommand)) {
    DropConnection("connection closed by the meter");
    return 0;
  }
  plat::SleepMs(kDmmReplyDelayMs);

  int64_t length = 0;
  switch (ALL_ReceiveDmmReply(DmmScpiConnection, DmmResponseBuffer, kSgxDmmResponseBytes, &length)) {
    case DmmReplyResult::Closed:
      DropConnection("connection closed by the meter");
      return 0;
    case DmmReplyResult::Nothing:
      // Silence alone does not drop the connection: the next reading can use it again without a
      // new Connect.
      DmmScpiReadingValid = 0;
      ALL_WriteLog("SGX_MeasureWithDmm: no reply in " + std::string(range));
      return 0;
    case DmmReplyResult::Line:
      break;
  }
  // Stored before parsing, so after an unreadable reply this holds the new text while
  // DmmScpiReading still holds the older value.
  DmmScpiResponse.assign(reinterpret_cast<const char*>(DmmResponseBuffer), static_cast<size_t>(length));
  const std::optional<double> value = SGX_ParseDmmReply(DmmScpiResponse);
  if (!value) {
    DmmScpiReadingValid = 0;
    ALL_WriteLog("SGX_MeasureWithDmm: unreadable reply in " + std::string(range) + ": \"" +
                 ALL_PrintableDmmReply(DmmScpiResponse) + "\"");
    return 0;
  }
  DmmScpiReading = *value;
  DmmScpiReadingValid = 1;
  return 0;
}
