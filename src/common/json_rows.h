// A reader for JSON files whose bulk is one large root array of short rows (the
// samples of a session file): the root's other members become a document, the rows
// are read straight from the file's bytes into fixed cells and handed over in blocks,
// with no allocation and no call per row. What is accepted, and every value, is what
// the JSON library's parser makes of the same text. Any thread, one read per call.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/json.h"

// One element of a row. Which fields hold depends on the kind:
//   kNull, kContainer (an array or object, not kept): none;
//   kBool: flag;
//   kInteger (negative), kUnsigned (not negative): integer, the value as the library's
//     get<int64_t>() gives it (an unsigned beyond int64 wraps), and real;
//   kReal: real, the nearest double;
//   kText: text, the unescaped UTF-8, valid until the block is handed back.
struct JsonCell {
  enum Kind : uint8_t { kNull, kBool, kInteger, kUnsigned, kReal, kText, kContainer };
  Kind kind = kNull;
  bool flag = false;
  int64_t integer = 0;
  double real = 0.0;
  std::string_view text;

  bool IsNumber() const { return kind == kInteger || kind == kUnsigned || kind == kReal; }
  // The number as the library's get<double>() gives it, `otherwise` for any other kind.
  double RealOr(double otherwise) const { return IsNumber() ? real : otherwise; }
};

// Cells kept of each row; a longer row keeps its first ones and its whole size.
inline constexpr int kJsonRowCells = 16;

// One element of the streamed array: an array of cells, or (array false, size 0) any
// other value.
struct JsonRow {
  bool array = false;
  int64_t size = 0;   // elements of the array, all of them
  JsonCell cells[kJsonRowCells];
};

// Rows first .. first + count - 1 of the streamed array.
struct JsonRows {
  int64_t first = 0;
  const JsonRow* rows = nullptr;
  int64_t count = 0;

  const JsonRow* begin() const { return rows; }
  const JsonRow* end() const { return rows + count; }
};

// Reads the JSON file without holding it whole. The root must be an object: each of
// its members except `streamed` is collected into `head` (an object, file order);
// when the member `streamed` is an array, onStreamStart (when given) is shown the
// members read so far, then its elements are handed to onRows in blocks, in order (a
// `streamed` member of another type goes into head). False when the file cannot be
// read or is not valid JSON, the root is not an object, `streamed` stands twice at the
// root, or onRows returned false.
bool ALL_ReadJsonRows(std::string_view path, std::string_view streamed, plat::Json& head,
                      const std::function<bool(const JsonRows&)>& onRows,
                      const std::function<void(const plat::Json&)>& onStreamStart = {});
