// Reading values of the program's JSON files by the kind the reader expects. A value
// of another kind never fails: it reads as 0 or the empty text. Pure, thread-safe.
#pragma once
#include <cstdint>
#include <string>

#include "platform/json.h"

// A number truncated toward zero (clamped to the 64-bit range, NaN 0), or a boolean as
// 1 or 0; anything else 0.
int64_t ALL_JsonToInteger(const plat::Json& value);
// A number, or a boolean as 1.0 or 0.0; anything else 0.0.
double ALL_JsonToReal(const plat::Json& value);
// A string; anything else the empty text.
std::string ALL_JsonToText(const plat::Json& value);
