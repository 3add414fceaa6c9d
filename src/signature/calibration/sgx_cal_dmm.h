// The calibration wizard's readings of the bench multimeter: SCPI text over the TCP
// connection the wizard opened (DmmScpiConnection), the function and range configured
// only when a request names another range, one "READ?" per reading.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The range texts a reading may name, in the order of the wizard's range list.
constexpr std::array<std::string_view, 13> kSgxDmmRanges = {
    "1000V", "100V", "10V", "1V", "100mV", "3A", "1A", "100mA", "10mA", "1mA", "100uA", "10uA", "1uA"};

// The value of a "READ?" reply: the meter's fixed form (sign, ten-character mantissa,
// "E" exponent field), or the same without the exponent field ("+0.12500000"), either
// followed only by a line end. nullopt for anything else: no sign, junk, a partial
// exponent, or an overload (exponent beyond the meter's ranges, as 9.9E+37). Pure.
std::optional<double> SGX_ParseDmmReply(std::string_view reply);

// Opens the connection to the meter at `address` on the SCPI port with the usual
// time-out when DmmScpiConnection is 0 (an open one is kept). Returns 1 when a
// connection is open afterwards, 0 when it could not be made (nothing reported here:
// the wizard shows its own box). Main thread.
int64_t SGX_ConnectDmm(std::string_view address, int port);

// One reading in `range` (a text of kSgxDmmRanges; another text configures nothing).
// Success: DmmScpiReading := the value, DmmScpiResponse := the reply,
// DmmScpiReadingValid := 1. No reply, or one out of the form: DmmScpiReadingValid := 0,
// the reading kept, the cause logged. No connection, or the meter closed it: the
// "Error" box "DMM not connected", DmmScpiConnection := 0 (Connect works again).
// Blocks 500 ms and more (1000 ms with a range change). Main thread. Returns 0.
int64_t SGX_MeasureWithDmm(std::string_view range);
