/*
 * Each reader tests the kind of the JSON value before calling get, so a mismatch falls through to
 * the final return.
 */
#include "core/json_values.h"

#include <cmath>

int64_t ALL_JsonToInteger(const plat::Json& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  // Tested before the signed case, which also accepts unsigned numbers and would turn one above
  // INT64_MAX negative.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    return u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    // Converting a double outside the 64-bit range is undefined: clamp first.
    const double d = std::trunc(v.get<double>());
    if (std::isnan(d)) return 0;
    // The bound is 2^63, since INT64_MAX has no exact double; -2^63 itself still fits, hence the
    // strict test below.
    if (d >= 9223372036854775808.0) return INT64_MAX;
    if (d < -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
  }
  return 0;
}

double ALL_JsonToReal(const plat::Json& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  if (v.is_number()) return v.get<double>();
  return 0.0;
}

std::string ALL_JsonToText(const plat::Json& v) {
  return v.is_string() ? v.get<std::string>() : std::string();
}
