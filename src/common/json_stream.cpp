// Piecewise JSON: the layout writer, a streaming reader that leaves each piece of
// the document to the JSON library's parser but reads rows of plain numbers itself,
// and a member rewriter built on the library's SAX interface.
#include "common/json_stream.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <new>
#include <system_error>

#include "common/number_text.h"

namespace {

constexpr size_t kFileBlockBytes = 1 << 16;   // text handed to the file in blocks
constexpr size_t kReadBlockBytes = 1 << 20;   // bytes read from a file at once
constexpr int kIndent = 2;

bool IsPlainText(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F || c == '"' || c == '\\') return false;
  }
  return true;
}

// A file read in large blocks. The bytes from the read position on stay together in
// one window, which a caller may ask to hold a number of bytes ahead at once.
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

// The end of the JSON number text at p ([-] int [frac] [exp]), nullptr when none
// stands there or it may go on past `end`. `integer`: no fraction and no exponent.
const char* NumberEnd(const char* p, const char* end, bool& integer) {
  if (p < end && *p == '-') ++p;
  if (p == end) return nullptr;
  if (*p == '0') {
    ++p;
  } else if (*p >= '1' && *p <= '9') {
    while (p < end && IsDigit(*p)) ++p;
  } else {
    return nullptr;
  }
  integer = true;
  if (p < end && *p == '.') {
    integer = false;
    if (++p == end || !IsDigit(*p)) return nullptr;
    while (p < end && IsDigit(*p)) ++p;
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    integer = false;
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (p == end || !IsDigit(*p)) return nullptr;
    while (p < end && IsDigit(*p)) ++p;
  }
  return p < end ? p : nullptr;
}

// The value of a number text as the JSON library's parser makes it: a non-negative
// integer unsigned, a negative one signed, either as a real when it does not fit, a
// real the nearest double. False when the library would say more than the value (a
// real beyond the doubles' range, which it refuses, or one that underflows): such a
// text is left to the library.
bool NumberValue(const char* first, const char* last, bool integer, plat::Json& out) {
  if (integer) {
    if (*first == '-') {
      int64_t v = 0;
      const auto res = std::from_chars(first, last, v);
      if (res.ec == std::errc() && res.ptr == last) {
        out = v;
        return true;
      }
    } else {
      uint64_t v = 0;
      const auto res = std::from_chars(first, last, v);
      if (res.ec == std::errc() && res.ptr == last) {
        out = v;
        return true;
      }
    }
  }
  double v = 0.0;
  const auto res = std::from_chars(first, last, v, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Reads a root object member by member: the values of the head go through the JSON
// library's parser one by one (each taken whole, by matching brackets), the elements
// of the streamed array one at a time, a row of plain numbers directly.
class StreamingReader {
 public:
  StreamingReader(BlockReader& in, std::string_view streamed, const std::function<bool(plat::Json&)>& onElement,
                  const std::function<void(const plat::Json&)>& onStreamStart)
      : in_(in), streamed_(streamed), onElement_(onElement), onStreamStart_(onStreamStart) {}

  bool Read(plat::Json& head) {
    head = plat::Json::object();
    if (in_.Peek() == 0xEF) {   // a byte-order mark, as the library skips it
      if (in_.Fill(3) < 3 || std::memcmp(in_.Data(), "\xEF\xBB\xBF", 3) != 0) return false;
      in_.Skip(3);
    }
    SkipBlanks();
    if (in_.Peek() != '{') return false;
    in_.Skip(1);
    SkipBlanks();
    if (in_.Peek() == '}') {
      in_.Skip(1);
    } else {
      bool seenStreamed = false;
      for (;;) {
        SkipBlanks();
        plat::Json key;
        std::string text;
        if (in_.Peek() != '"' || !CopyValue(text) || !plat::ParseJson(text, key) || !key.is_string()) return false;
        SkipBlanks();
        if (in_.Peek() != ':') return false;
        in_.Skip(1);
        SkipBlanks();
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
        SkipBlanks();
        const int c = in_.Peek();
        if (c != '}' && c != ',') return false;
        in_.Skip(1);
        if (c == '}') break;
      }
    }
    SkipBlanks();
    return in_.Peek() < 0;   // nothing after the root
  }

 private:
  static constexpr size_t kRowWindow = 1 << 16;   // a row of plain numbers is read within this

  void SkipBlanks() {
    while (IsBlank(in_.Peek())) in_.Skip(1);
  }

  // The streamed array from its "[" on, each element handed over.
  bool ReadStreamed() {
    in_.Skip(1);
    SkipBlanks();
    if (in_.Peek() == ']') {
      in_.Skip(1);
      return true;
    }
    std::string text;
    for (;;) {
      SkipBlanks();
      if (!(in_.Peek() == '[' && NumberRow())) {
        text.clear();
        if (!CopyValue(text) || !plat::ParseJson(text, element_)) return false;
      }
      if (!onElement_(element_)) return false;
      SkipBlanks();
      const int c = in_.Peek();
      if (c != ']' && c != ',') return false;
      in_.Skip(1);
      if (c == ']') return true;
    }
  }

  // An array of plain numbers at the read position, read into element_ without the
  // library's parser; false, with nothing consumed, for anything else.
  bool NumberRow() {
    const size_t available = in_.Fill(kRowWindow);
    const char* const first = in_.Data();
    const char* const end = first + available;
    const char* p = first + 1;
    const auto blanks = [&] {
      while (p < end && IsBlank(static_cast<unsigned char>(*p))) ++p;
    };
    if (!element_.is_array()) element_ = plat::Json::array();
    element_.clear();
    blanks();
    if (p < end && *p == ']') {
      in_.Skip(static_cast<size_t>(p + 1 - first));
      return true;
    }
    plat::Json number;
    for (;;) {
      bool integer = false;
      const char* const last = NumberEnd(p, end, integer);
      if (last == nullptr || !NumberValue(p, last, integer, number)) return false;
      element_.push_back(std::move(number));
      p = last;
      blanks();
      if (p == end) return false;
      if (*p == ']') break;
      if (*p != ',') return false;
      ++p;
      blanks();
    }
    in_.Skip(static_cast<size_t>(p + 1 - first));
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
  const std::function<bool(plat::Json&)>& onElement_;
  const std::function<void(const plat::Json&)>& onStreamStart_;
  plat::Json element_;
};

// Copies parse events to a writer, replacing the value of one root member.
class MemberRewriter {
 public:
  MemberRewriter(JsonTextWriter& out, std::string_view key, const plat::Json& value)
      : out_(out), key_(key), value_(value) {}

  bool null() { return Scalar([&] { out_.Null(); }); }
  bool boolean(bool v) { return Scalar([&] { out_.Bool(v); }); }
  bool number_integer(plat::Json::number_integer_t v) { return Scalar([&] { out_.Integer(v); }); }
  bool number_unsigned(plat::Json::number_unsigned_t v) {
    return Scalar([&] { out_.Unsigned(v); });
  }
  bool number_float(plat::Json::number_float_t, const std::string& text) {
    return Scalar([&] { out_.RawNumber(text); });
  }
  bool string(std::string& v) { return Scalar([&] { out_.String(v); }); }
  bool binary(plat::Json::binary_t&) { return false; }
  bool start_object(std::size_t) { return Open([&] { out_.BeginObject(); }, true); }
  bool start_array(std::size_t) { return Open([&] { out_.BeginArray(); }, false); }
  bool key(std::string& k) {
    if (skipping_) return true;
    out_.Key(k);
    if (depth_ == 1 && k == key_) {
      // The new value now; the old one is read past.
      out_.Value(value_);
      replaced_ = true;
      skipping_ = true;
    }
    return true;
  }
  bool end_object() { return Close([&] { out_.EndObject(); }); }
  bool end_array() { return Close([&] { out_.EndArray(); }); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

 private:
  template <typename Write>
  bool Scalar(Write write) {
    if (depth_ == 0) return false;   // the root must be an object
    if (skipping_) {
      if (depth_ == 1) skipping_ = false;   // the old value was this scalar
      return true;
    }
    write();
    return true;
  }
  template <typename Write>
  bool Open(Write write, bool object) {
    if (depth_ == 0 && !object) return false;
    ++depth_;
    if (!skipping_) write();
    return true;
  }
  template <typename Write>
  bool Close(Write write) {
    --depth_;
    if (skipping_) {
      if (depth_ == 1) skipping_ = false;   // the old value's container is closed
      return true;
    }
    if (depth_ == 0 && !replaced_) out_.Member(key_, value_);
    write();
    return true;
  }

  JsonTextWriter& out_;
  std::string key_;
  const plat::Json& value_;
  int64_t depth_ = 0;
  bool skipping_ = false;
  bool replaced_ = false;
};

}  // namespace

JsonTextWriter::JsonTextWriter(bool pretty, plat::FileReplacer* file) : pretty_(pretty), file_(file) {}

void JsonTextWriter::MaybeFlush() {
  if (file_ != nullptr && text_.size() >= kFileBlockBytes) Flush();
}

void JsonTextWriter::Flush() {
  if (file_ == nullptr) return;
  file_->Write(text_);
  text_.clear();
}

void JsonTextWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (level.children++ > 0) text_ += ',';
  if (pretty_) {
    text_ += '\n';
    text_.append(levels_.size() * kIndent, ' ');
  }
}

void JsonTextWriter::Open(char bracket) {
  BeforeValue();
  text_ += bracket;
  levels_.push_back({bracket == '{', 0});
}

void JsonTextWriter::Close(char bracket) {
  if (levels_.empty()) return;
  const bool hadChildren = levels_.back().children > 0;
  levels_.pop_back();
  if (pretty_ && hadChildren) {
    text_ += '\n';
    text_.append(levels_.size() * kIndent, ' ');
  }
  text_ += bracket;
  MaybeFlush();
}

void JsonTextWriter::BeginObject() { Open('{'); }
void JsonTextWriter::EndObject() { Close('}'); }
void JsonTextWriter::BeginArray() { Open('['); }
void JsonTextWriter::EndArray() { Close(']'); }

void JsonTextWriter::Key(std::string_view key) {
  BeforeValue();
  AppendString(key);
  text_ += pretty_ ? ": " : ":";
  afterKey_ = true;
}

void JsonTextWriter::Null() {
  BeforeValue();
  text_ += "null";
}

void JsonTextWriter::Bool(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
}

void JsonTextWriter::Integer(int64_t value) {
  BeforeValue();
  char digits[24];
  text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  MaybeFlush();
}

void JsonTextWriter::Unsigned(uint64_t value) {
  BeforeValue();
  char digits[24];
  text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  MaybeFlush();
}

void JsonTextWriter::Real(double value) {
  BeforeValue();
  ALL_AppendJsonReal(text_, value);
  MaybeFlush();
}

void JsonTextWriter::RawNumber(std::string_view text) {
  BeforeValue();
  text_ += text;
  MaybeFlush();
}

void JsonTextWriter::String(std::string_view text) {
  BeforeValue();
  AppendString(text);
}

void JsonTextWriter::AppendString(std::string_view text) {
  if (IsPlainText(text)) {
    text_ += '"';
    text_ += text;
    text_ += '"';
  } else {
    // Escapes and the replacement of invalid UTF-8 exactly as the library's printer.
    text_ += plat::Json(std::string(text)).dump(-1, ' ', false, plat::Json::error_handler_t::replace);
  }
  MaybeFlush();
}

void JsonTextWriter::Value(const plat::Json& value) {
  switch (value.type()) {
    case plat::Json::value_t::object:
      BeginObject();
      for (const auto& [k, v] : value.items()) Member(k, v);
      EndObject();
      return;
    case plat::Json::value_t::array:
      BeginArray();
      for (const plat::Json& v : value) Value(v);
      EndArray();
      return;
    case plat::Json::value_t::string:
      String(value.get_ref<const std::string&>());
      return;
    case plat::Json::value_t::boolean:
      Bool(value.get<bool>());
      return;
    case plat::Json::value_t::number_integer:
      Integer(value.get<int64_t>());
      return;
    case plat::Json::value_t::number_unsigned:
      Unsigned(value.get<uint64_t>());
      return;
    case plat::Json::value_t::number_float:
      BeforeValue();
      // The library's own digits, as a document built with ALL_JsonNumber prints them.
      text_ += value.dump();
      return;
    default:
      Null();
      return;
  }
}

bool ALL_ReadJsonStreaming(std::string_view path, std::string_view streamed, plat::Json& head,
                           const std::function<bool(plat::Json&)>& onElement,
                           const std::function<void(const plat::Json&)>& onStreamStart) {
  BlockReader in(path);
  if (!in.IsOpen()) return false;
  StreamingReader reader(in, streamed, onElement, onStreamStart);
  try {
    plat::Json read;
    if (!reader.Read(read)) return false;
    head = std::move(read);
    return true;
  } catch (...) {
    return false;   // only allocation failure can get here
  }
}

bool ALL_RewriteJsonMember(std::string_view path, std::string_view key, const plat::Json& value) {
  std::ifstream in(plat::NativePath(path), std::ios::binary);
  if (!in.is_open()) return false;
  plat::FileReplacer file(path);
  if (!file.Ok()) return false;
  JsonTextWriter out(true, &file);
  MemberRewriter rewriter(out, key, value);
  try {
    if (!plat::Json::sax_parse(in, &rewriter)) return false;
  } catch (...) {
    return false;
  }
  out.Flush();
  return file.Commit();
}
