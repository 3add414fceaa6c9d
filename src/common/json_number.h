// Reals of the program's JSON documents: the number a writer puts into a plat::Json
// so that it is written with 16 significant digits ("%.16g"). Pure, thread-safe.
#pragma once
#include "platform/json.h"

// The JSON value of a real: the number that ALL_FormatJsonReal prints, kept as an
// integer when that text is one (50.0 is written 50, minus zero 0) and as null for
// NaN and infinities. The document printer then writes the same digits.
plat::Json ALL_JsonNumber(double value);
