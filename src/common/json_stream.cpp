// Piecewise JSON: the layout writer and a member rewriter built on the library's SAX
// interface.
#include "common/json_stream.h"

#include <array>
#include <charconv>
#include <cstring>
#include <fstream>

#include "common/number_text.h"

namespace {

// Lays JSON out token by token into a text buffer that goes to a file in blocks, and uses this to
// copy a file with one root member changed. The parser calls the rewriter for each token, which
// passes it on to the writer or drops it while the old value goes by. Before a value or key is
// written, BeforeValue settles the comma and line start from the stack of open containers. A
// writer with a file needs a last Flush, because blocks leave only once the buffer has reached the
// block size.
constexpr size_t kFileBlockBytes = 1 << 16;   // text handed to the file in blocks
constexpr int kIndent = 2;

// Bytes written into a JSON text as they are: printable ASCII but the quote and
// backslash.
constexpr std::array<bool, 256> kPlainBytes = [] {
  // Control bytes and everything from 0x7F up stay false, so non-ASCII text takes the library's
  // path in AppendString.
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

bool IsPlainText(std::string_view text) {
  // The flag is gathered over the whole text without an early exit; empty text counts as plain.
  bool plain = true;
  for (char c : text) plain &= kPlainBytes[static_cast<unsigned char>(c)];
  return plain;
}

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
  // The parsed double is ignored and the source text passed on, so 1.50 stays 1.50 and no digits
  // are lost in the copy.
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
    // Depth 1 means directly in the root; a member of the same name deeper down is copied
    // unchanged.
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
    // Counted while skipping too, so that Close can tell the end of the old value from the end of
    // a container inside it.
    ++depth_;
    if (!skipping_) write();
    return true;
  }
  template <typename Write>
  bool Close(Write write) {
    --depth_;
    // With key "a" and {"a":[1,[2]],"b":3}, the outer array raises the depth to 2 and the inner
    // one to 3. Closing the inner one gives 2 and skipping goes on; closing the outer gives 1 and
    // ends it, so "b" is copied again. The closing bracket itself is dropped in both cases.
    if (skipping_) {
      if (depth_ == 1) skipping_ = false;   // the old value's container is closed
      return true;
    }
    // Depth 0 is the end of the root object, the last moment at which a missing member can still
    // go in before the brace.
    if (depth_ == 0 && !replaced_) out_.Member(key_, value_);
    write();
    return true;
  }

  JsonTextWriter& out_;
  // The key is copied, but the writer and the value are held by reference and must outlive the
  // parse.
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
  // A value after its key stays on the key's line and was already counted as a child when Key came
  // through here.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  // The first child gets no comma: in [1,2] the count is 0 before 1 and 1 before 2.
  const bool comma = level.children++ > 0;
  if (pretty_) {
    AppendLineStart(comma, levels_.size());
  } else if (comma) {
    text_ += ',';
  }
}

void JsonTextWriter::AppendLineStart(bool comma, size_t depth) {
  // ",\n" and the indent in one append while the indent fits the line below.
  static constexpr std::string_view kLine =
      ",\n                                                                ";
  static_assert(kLine.size() == 2 + 64);
  const size_t indent = depth * kIndent;
  const size_t from = comma ? 0 : 1;
  // Fits up to 64 blanks, which is depth 32. At depth 2 with a comma, six characters are taken:
  // the comma, the line feed and four blanks; without one, the copy starts at the line feed.
  if (indent + 2 <= kLine.size()) {
    text_.append(kLine.data() + from, indent + 2 - from);
  } else {
    text_.append(kLine.data() + from, 2 - from);
    text_.append(indent, ' ');
  }
}

void JsonTextWriter::Open(char bracket) {
  // Must precede the push, so that the container counts as a child of its parent and is indented
  // at the parent's level.
  BeforeValue();
  text_ += bracket;
  levels_.push_back({bracket == '{', 0});
}

void JsonTextWriter::Close(char bracket) {
  if (levels_.empty()) return;
  // Read before the pop discards it. An empty container gets no line break, which gives "[]" and
  // "{}".
  const bool hadChildren = levels_.back().children > 0;
  levels_.pop_back();
  if (pretty_ && hadChildren) AppendLineStart(false, levels_.size());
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
  // The longest 64-bit values take 20 characters, so to_chars cannot run out of room and its error
  // code needs no check.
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
    const size_t at = text_.size();
    // Grows the buffer once, by the text and its two quotes, then fills it in place.
    text_.resize(at + text.size() + 2);
    char* p = text_.data() + at;
    p[0] = '"';
    std::memcpy(p + 1, text.data(), text.size());
    p[text.size() + 1] = '"';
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
      // This case appends to the buffer directly, so it must call BeforeValue itself; the other
      // cases leave that to the methods they call.
      BeforeValue();
      // The library's own digits, as a document built with ALL_JsonNumber prints them.
      text_ += value.dump();
      return;
    default:
      Null();
      return;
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
    // False for malformed text and also when a handler returns false, as for a root that is not an
    // object; either way Commit is not reached.
    if (!plat::Json::sax_parse(in, &rewriter)) return false;
  } catch (...) {
    return false;
  }
  // Writes the tail that stayed below the block size; without it the new file would be cut short.
  out.Flush();
  return file.Commit();
}
