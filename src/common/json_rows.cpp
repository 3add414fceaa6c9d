// The row reader: the head of the document goes through the JSON library's parser one
// member at a time; rows of scalars are read from the bytes in the read window by the
// loop below, and anything else in the streamed array (a nested container, a text
// with escapes or bytes beyond ASCII, a number the doubles cannot hold, a row longer
// than the window, a syntax error) is copied out whole and left to the library, so
// that it decides what is accepted and what every value is.
#include "common/json_rows.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files.h"

namespace {

constexpr size_t kReadBlockBytes = 1 << 20;   // bytes read from a file at once
constexpr size_t kRowWindow = 1 << 16;        // a row of scalars is read within this
constexpr int64_t kBlockRows = 512;           // rows handed over at once

// A file read in large blocks. The bytes from the read position on stay together in
// one window, which a caller may ask to hold a number of bytes ahead at once; a fill
// moves them, so views into the window last only until the next Fill or Peek.
class BlockReader {
 public:
  explicit BlockReader(std::string_view path) : in_(plat::NativePath(path), std::ios::binary) {}

  bool IsOpen() const { return in_.is_open(); }

  // Makes at least `n` bytes from the read position available when the file still has
  // them; returns how many are.
  size_t Fill(size_t n) {
    if (end_ - pos_ >= n || atEnd_) return end_ - pos_;
    if (pos_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
    }
    if (buffer_.size() < n + kReadBlockBytes) buffer_.resize(n + kReadBlockBytes);
    while (end_ < n && !atEnd_) {
      in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
      const auto got = static_cast<size_t>(in_.gcount());
      end_ += got;
      if (got == 0 || !in_) atEnd_ = true;
    }
    return end_ - pos_;
  }
  size_t Available() const { return end_ - pos_; }
  const char* Data() const { return buffer_.data() + pos_; }
  void Skip(size_t n) { pos_ += n; }
  // The byte at the read position, -1 at the end of the file.
  int Peek() {
    if (pos_ == end_ && Fill(1) == 0) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
  }

 private:
  std::ifstream in_;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool atEnd_ = false;
};

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Past the blanks at p. The indents of a pretty file are runs of spaces, taken eight
// bytes at a time: the first byte that is not a space is found by its bit.
constexpr uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

// The top bit of each byte of `x` that is not zero (exact, no carries between bytes).
uint64_t NonZeroBytes(uint64_t x) { return (((x & kLow7) + kLow7) | x) & ~kLow7; }

// The index of the first byte flagged in a mask of top bits, in memory order.
int FirstFlagged(uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(flags) / 8;
  return std::countl_zero(flags) / 8;
}

inline const char* SkipBlanks(const char* p, const char* end) {
  constexpr uint64_t kSpaces = 0x2020202020202020ULL;
  if (p < end && static_cast<unsigned char>(*p) > ' ') return p;   // mostly: no blank at all
  for (;;) {
    while (end - p >= 8) {
      uint64_t word = 0;
      std::memcpy(&word, p, sizeof word);
      const uint64_t other = NonZeroBytes(word ^ kSpaces);   // the bytes that are no space
      if (other == 0) {
        p += 8;
        continue;
      }
      p += FirstFlagged(other);
      break;
    }
    while (p < end && *p == ' ') ++p;
    if (p == end || !IsBlank(static_cast<unsigned char>(*p))) return p;
    ++p;   // a line end or tab, then perhaps more spaces
  }
}

// The cell of a number text as the library's parser makes it: a non-negative integer
// unsigned, a negative one signed, either as a real when it does not fit, a real the
// nearest double. False when the library would say more than the value (a real beyond
// the doubles' range, which it refuses, or one that underflows): such a text is left
// to the library.
bool NumberCell(const char* first, const char* last, bool integer, JsonCell& cell) {
  if (integer) {
    if (*first == '-') {
      int64_t v = 0;
      const auto res = std::from_chars(first, last, v);
      if (res.ec == std::errc() && res.ptr == last) {
        cell.kind = JsonCell::kInteger;
        cell.integer = v;
        cell.real = static_cast<double>(v);
        return true;
      }
    } else {
      uint64_t v = 0;
      const auto res = std::from_chars(first, last, v);
      if (res.ec == std::errc() && res.ptr == last) {
        cell.kind = JsonCell::kUnsigned;
        cell.integer = static_cast<int64_t>(v);
        cell.real = static_cast<double>(v);
        return true;
      }
    }
  }
  double v = 0.0;
  const auto res = std::from_chars(first, last, v, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v)) return false;
  cell.kind = JsonCell::kReal;
  cell.real = v;
  return true;
}

constexpr int kMantissaDigits = 19;   // decimal digits a uint64_t always holds
constexpr uint64_t kExactMantissa = uint64_t{1} << 53;
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The number at p (< end) into `cell`: its end, nullptr when none stands there or it
// may go on past `end`. The grammar is checked and the digits read in one pass; a
// number of few digits and a small exponent (all that the program writes but reals of
// 16 digits below 1e-6) is one exact multiplication or division, rounded once as the
// library's parser rounds; the others go through NumberCell.
const char* NumberAt(const char* p, const char* end, JsonCell& cell) {
  const char* const first = p;
  const bool negative = *p == '-';
  if (negative && ++p == end) return nullptr;
  uint64_t mantissa = 0;
  int digits = 0;       // significant digits in the mantissa
  bool whole = true;    // every digit is in it
  int exponent = 0;     // the value is mantissa * 10^exponent
  const auto take = [&](char c) {
    if (digits < kMantissaDigits) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      if (mantissa != 0) ++digits;
      return true;
    }
    whole = false;
    return false;
  };
  if (*p == '0') {
    ++p;
  } else if (*p >= '1' && *p <= '9') {
    while (p < end && IsDigit(*p)) {
      if (!take(*p)) ++exponent;
      ++p;
    }
  } else {
    return nullptr;
  }
  bool integer = true;
  if (p < end && *p == '.') {
    integer = false;
    if (++p == end || !IsDigit(*p)) return nullptr;
    while (p < end && IsDigit(*p)) {
      if (take(*p)) --exponent;
      ++p;
    }
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    integer = false;
    ++p;
    const bool down = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (p == end || !IsDigit(*p)) return nullptr;
    int value = 0;
    while (p < end && IsDigit(*p)) {
      if (value < 100000) value = value * 10 + (*p - '0');
      ++p;
    }
    exponent += down ? -value : value;
  }
  if (p == end) return nullptr;
  if (integer && whole && (!negative || mantissa <= (uint64_t{1} << 63))) {
    cell.kind = negative ? JsonCell::kInteger : JsonCell::kUnsigned;
    cell.integer = negative ? static_cast<int64_t>(0 - mantissa) : static_cast<int64_t>(mantissa);
    cell.real = negative ? static_cast<double>(cell.integer) : static_cast<double>(mantissa);
    return p;
  }
  if (!integer && whole && mantissa <= kExactMantissa && exponent >= -22 && exponent <= 22) {
    // Both operands exact: the one rounding is that of the nearest double.
    double v = static_cast<double>(mantissa);
    v = exponent < 0 ? v / kExactPowersOfTen[-exponent] : v * kExactPowersOfTen[exponent];
    cell.kind = JsonCell::kReal;
    cell.real = negative ? -v : v;
    return p;
  }
  return NumberCell(first, p, integer, cell) ? p : nullptr;
}

// A text byte the library takes as it is: printable ASCII but the quote and backslash.
bool IsPlainTextByte(char c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; }

// The first byte from p on that is not plain text (or end), eight bytes at a time.
const char* PlainTextEnd(const char* p, const char* end) {
  const auto has = [](uint64_t word, uint8_t byte) {   // a byte equal to `byte`
    return NonZeroBytes(word ^ (kEveryByte * byte)) != ~kLow7;
  };
  while (end - p >= 8) {
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    const bool control = ((word - kEveryByte * 0x20) & ~word & ~kLow7) != 0;   // a byte below 0x20
    if (control || (word & ~kLow7) != 0 || has(word, 0x7F) || has(word, '"') || has(word, '\\')) break;
    p += 8;
  }
  while (p < end && IsPlainTextByte(*p)) ++p;
  return p;
}

bool LiteralAt(const char* p, const char* end, std::string_view word) {
  return static_cast<size_t>(end - p) >= word.size() && std::memcmp(p, word.data(), word.size()) == 0;
}

// The scalar at p (< end) into `cell`; returns its end, nullptr for anything else or
// anything that may go on past `end`.
const char* ScalarAt(const char* p, const char* end, JsonCell& cell) {
  switch (*p) {
    case '"': {
      const char* q = PlainTextEnd(p + 1, end);
      if (q == end || *q != '"') return nullptr;
      cell.kind = JsonCell::kText;
      cell.text = std::string_view(p + 1, static_cast<size_t>(q - p - 1));
      return q + 1;
    }
    case 'n':
      if (!LiteralAt(p, end, "null")) return nullptr;
      cell.kind = JsonCell::kNull;
      return p + 4;
    case 't':
      if (!LiteralAt(p, end, "true")) return nullptr;
      cell.kind = JsonCell::kBool;
      cell.flag = true;
      return p + 4;
    case 'f':
      if (!LiteralAt(p, end, "false")) return nullptr;
      cell.kind = JsonCell::kBool;
      cell.flag = false;
      return p + 5;
    default:
      return NumberAt(p, end, cell);
  }
}

// The array of scalars whose "[" is at p into `row`; returns its end past the "]",
// nullptr for anything else or anything that may go on past `end`. A literal or
// number must be followed by a blank, comma or bracket, or the library is asked.
const char* RowAt(const char* p, const char* end, JsonRow& row) {
  JsonCell spare;   // the cells past those kept
  row.array = true;
  row.size = 0;
  p = SkipBlanks(p + 1, end);
  if (p == end) return nullptr;
  if (*p == ']') return p + 1;
  for (;;) {
    JsonCell& cell = row.size < kJsonRowCells ? row.cells[row.size] : spare;
    p = ScalarAt(p, end, cell);
    if (p == nullptr) return nullptr;
    ++row.size;
    p = SkipBlanks(p, end);
    if (p == end) return nullptr;
    if (*p == ']') return p + 1;
    if (*p != ',') return nullptr;
    p = SkipBlanks(p + 1, end);
    if (p == end) return nullptr;
  }
}

// A value the library parsed, as a row (texts viewed in `value`).
void RowOf(const plat::Json& value, JsonRow& row) {
  row.array = value.is_array();
  row.size = row.array ? static_cast<int64_t>(value.size()) : 0;
  for (int64_t k = 0; k < row.size && k < kJsonRowCells; ++k) {
    const plat::Json& v = value[static_cast<size_t>(k)];
    JsonCell& cell = row.cells[k];
    switch (v.type()) {
      case plat::Json::value_t::null:
        cell.kind = JsonCell::kNull;
        break;
      case plat::Json::value_t::boolean:
        cell.kind = JsonCell::kBool;
        cell.flag = v.get<bool>();
        break;
      case plat::Json::value_t::number_integer:
        cell.kind = JsonCell::kInteger;
        cell.integer = v.get<int64_t>();
        cell.real = v.get<double>();
        break;
      case plat::Json::value_t::number_unsigned:
        cell.kind = JsonCell::kUnsigned;
        cell.integer = v.get<int64_t>();
        cell.real = v.get<double>();
        break;
      case plat::Json::value_t::number_float:
        cell.kind = JsonCell::kReal;
        cell.real = v.get<double>();
        break;
      case plat::Json::value_t::string:
        cell.kind = JsonCell::kText;
        cell.text = v.get_ref<const std::string&>();
        break;
      default:
        cell.kind = JsonCell::kContainer;
        break;
    }
  }
}

// Reads a root object member by member: the values of the head go through the JSON
// library's parser one by one (each taken whole, by matching brackets), the rows of
// the streamed array as above.
class RowReader {
 public:
  RowReader(BlockReader& in, std::string_view streamed, const std::function<bool(const JsonRows&)>& onRows,
            const std::function<void(const plat::Json&)>& onStreamStart)
      : in_(in), streamed_(streamed), onRows_(onRows), onStreamStart_(onStreamStart), rows_(kBlockRows) {}

  bool Read(plat::Json& head) {
    head = plat::Json::object();
    if (in_.Peek() == 0xEF) {   // a byte-order mark, as the library skips it
      if (in_.Fill(3) < 3 || std::memcmp(in_.Data(), "\xEF\xBB\xBF", 3) != 0) return false;
      in_.Skip(3);
    }
    SkipBlanksHere();
    if (in_.Peek() != '{') return false;
    in_.Skip(1);
    SkipBlanksHere();
    if (in_.Peek() == '}') {
      in_.Skip(1);
    } else {
      bool seenStreamed = false;
      for (;;) {
        SkipBlanksHere();
        plat::Json key;
        std::string text;
        if (in_.Peek() != '"' || !CopyValue(text) || !plat::ParseJson(text, key) || !key.is_string()) return false;
        SkipBlanksHere();
        if (in_.Peek() != ':') return false;
        in_.Skip(1);
        SkipBlanksHere();
        const std::string& name = key.get_ref<const std::string&>();
        const bool streamed = name == streamed_;
        if (streamed && seenStreamed) return false;   // a second one: the document is refused
        seenStreamed = seenStreamed || streamed;
        if (streamed && in_.Peek() == '[') {
          if (onStreamStart_) onStreamStart_(head);
          if (!ReadStreamed()) return false;
        } else {
          plat::Json value;
          text.clear();
          if (!CopyValue(text) || !plat::ParseJson(text, value)) return false;
          head[name] = std::move(value);
        }
        SkipBlanksHere();
        const int c = in_.Peek();
        if (c != '}' && c != ',') return false;
        in_.Skip(1);
        if (c == '}') break;
      }
    }
    SkipBlanksHere();
    return in_.Peek() < 0;   // nothing after the root
  }

 private:
  enum class Stop { kArrayEnd, kStuck, kRefused };

  void SkipBlanksHere() {
    while (IsBlank(in_.Peek())) in_.Skip(1);
  }

  // Hands the rows read so far over; false when the receiver refused them.
  bool HandOver() {
    if (count_ == 0) return true;
    const JsonRows rows{first_, rows_.data(), count_};
    first_ += count_;
    count_ = 0;
    return onRows_(rows);
  }

  // The streamed array from its "[" on.
  bool ReadStreamed() {
    in_.Skip(1);
    SkipBlanksHere();
    if (in_.Peek() == ']') {
      in_.Skip(1);
      return true;
    }
    for (;;) {
      const Stop stop = FastRows();
      if (stop == Stop::kRefused || !HandOver()) return false;
      if (stop == Stop::kArrayEnd) return true;
      // The next element runs past the bytes at hand, or is not a row of scalars.
      const size_t had = in_.Available();
      if (had < kRowWindow && in_.Fill(kRowWindow) > had) continue;
      bool last = false;
      if (!SlowElement(last)) return false;
      if (last) return true;
    }
  }

  // Reads "row ," units from the bytes in the window for as long as they are rows of
  // scalars wholly inside it, handing full blocks over; the window does not move
  // meanwhile, so the texts of the block stay in place.
  Stop FastRows() {
    const char* const first = in_.Data();
    const char* const end = first + in_.Available();
    const char* p = first;
    Stop stop = Stop::kStuck;
    for (;;) {
      const char* q = SkipBlanks(p, end);
      if (q == end || *q != '[') break;
      q = RowAt(q, end, rows_[static_cast<size_t>(count_)]);
      if (q == nullptr) break;
      q = SkipBlanks(q, end);
      if (q == end || (*q != ',' && *q != ']')) break;
      ++count_;
      p = q + 1;
      if (*q == ']') {
        stop = Stop::kArrayEnd;
        break;
      }
      if (count_ == kBlockRows && !HandOver()) {
        stop = Stop::kRefused;
        break;
      }
    }
    in_.Skip(static_cast<size_t>(p - first));
    return stop;
  }

  // One element of the streamed array left to the library, handed over alone, and the
  // comma or bracket after it (`last`: the bracket).
  bool SlowElement(bool& last) {
    SkipBlanksHere();
    text_.clear();
    if (!CopyValue(text_) || !plat::ParseJson(text_, slow_)) return false;
    RowOf(slow_, rows_[0]);
    count_ = 1;
    if (!HandOver()) return false;
    SkipBlanksHere();
    const int c = in_.Peek();
    if (c != ']' && c != ',') return false;
    in_.Skip(1);
    last = c == ']';
    return true;
  }

  // Appends the text of the value at the read position to `out` and reads past it: a
  // container up to its matching bracket, a text up to its closing quote, any other
  // value up to the next blank, comma or bracket. False when no value starts here or
  // the file ends first. The JSON library's parser then checks the text.
  bool CopyValue(std::string& out) {
    int c = in_.Peek();
    if (c == '{' || c == '[' || c == '"') {
      int64_t depth = 0;
      bool inText = false;
      bool escaped = false;
      while ((c = in_.Peek()) >= 0) {
        out += static_cast<char>(c);
        in_.Skip(1);
        if (inText) {
          if (escaped) {
            escaped = false;
          } else if (c == '\\') {
            escaped = true;
          } else if (c == '"') {
            inText = false;
            if (depth == 0) return true;
          }
        } else if (c == '"') {
          inText = true;
        } else if (c == '{' || c == '[') {
          ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
          return true;
        }
      }
      return false;
    }
    if (!(c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n')) return false;
    while ((c = in_.Peek()) >= 0 && !IsBlank(c) && c != ',' && c != ']' && c != '}') {
      out += static_cast<char>(c);
      in_.Skip(1);
    }
    return true;
  }

  BlockReader& in_;
  std::string streamed_;
  const std::function<bool(const JsonRows&)>& onRows_;
  const std::function<void(const plat::Json&)>& onStreamStart_;
  std::vector<JsonRow> rows_;   // the block being filled
  int64_t count_ = 0;           // rows in it
  int64_t first_ = 0;           // index of its first row
  std::string text_;            // an element left to the library, and its value
  plat::Json slow_;
};

}  // namespace

bool ALL_ReadJsonRows(std::string_view path, std::string_view streamed, plat::Json& head,
                      const std::function<bool(const JsonRows&)>& onRows,
                      const std::function<void(const plat::Json&)>& onStreamStart) {
  BlockReader in(path);
  if (!in.IsOpen()) return false;
  try {
    RowReader reader(in, streamed, onRows, onStreamStart);
    plat::Json read;
    if (!reader.Read(read)) return false;
    head = std::move(read);
    return true;
  } catch (...) {
    return false;   // only allocation failure can get here
  }
}
