// Reals of the program's JSON documents.
#include "common/json_number.h"

#include "common/number_text.h"

plat::Json ALL_JsonNumber(double value) {
  // Parsing the 16-digit text gives an integer for integral texts ("50") and else the
  // double nearest to the 16 digits, which the printer writes with no more digits.
  plat::Json number;
  if (!plat::ParseJson(ALL_FormatJsonReal(value), number)) return plat::Json();
  return number;
}
