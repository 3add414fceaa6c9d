// Piecewise JSON: the layout writer and two event-driven readers built on the JSON
// library's SAX interface.
#include "common/json_stream.h"

#include <fstream>
#include <new>

#include "common/number_text.h"

namespace {

constexpr size_t kFileBlockBytes = 1 << 16;   // text handed to the file in blocks
constexpr int kIndent = 2;

bool IsPlainText(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F || c == '"' || c == '\\') return false;
  }
  return true;
}

// Builds JSON values from parse events, the way the library's own parser does. Values
// go into the innermost open container; a member is added when its value arrives.
class ValueBuilder {
 public:
  bool Empty() const { return stack_.empty() && !done_; }
  bool Done() const { return done_; }
  size_t Depth() const { return stack_.size(); }
  plat::Json& Root() { return root_; }
  void Reset() {
    root_ = plat::Json();
    stack_.clear();
    done_ = false;
  }
  void SetKey(std::string& key) { key_ = std::move(key); }

  void Add(plat::Json&& value) { Place(std::move(value)); }
  void Open(plat::Json&& empty) { stack_.push_back(Place(std::move(empty))); }
  void Close() {
    stack_.pop_back();
    if (stack_.empty()) done_ = true;
  }

 private:
  plat::Json* Place(plat::Json&& value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      if (!root_.is_structured()) done_ = true;
      return &root_;
    }
    plat::Json& top = *stack_.back();
    if (top.is_array()) {
      top.push_back(std::move(value));
      return &top.back();
    }
    plat::Json& slot = top[key_];
    slot = std::move(value);
    return &slot;
  }

  plat::Json root_;
  std::vector<plat::Json*> stack_;
  std::string key_;
  bool done_ = false;
};

// Collects the root object into a head, except for the elements of one root array,
// which are handed over one by one.
class StreamingReader {
 public:
  StreamingReader(std::string_view streamed, const std::function<bool(plat::Json&)>& onElement)
      : streamed_(streamed), onElement_(onElement) {}

  plat::Json& Head() { return head_.Root(); }

  bool null() { return Scalar(plat::Json()); }
  bool boolean(bool v) { return Scalar(plat::Json(v)); }
  bool number_integer(plat::Json::number_integer_t v) { return Scalar(plat::Json(v)); }
  bool number_unsigned(plat::Json::number_unsigned_t v) { return Scalar(plat::Json(v)); }
  bool number_float(plat::Json::number_float_t v, const std::string&) { return Scalar(plat::Json(v)); }
  bool string(std::string& v) { return Scalar(plat::Json(std::move(v))); }
  bool binary(plat::Json::binary_t&) { return false; }
  bool start_object(std::size_t) { return Open(plat::Json::object()); }
  bool start_array(std::size_t) {
    if (streamNext_) {
      streamNext_ = false;
      streaming_ = true;
      return true;
    }
    return Open(plat::Json::array());
  }
  bool key(std::string& k) {
    if (streaming_) {
      element_.SetKey(k);
      return true;
    }
    if (head_.Depth() == 1 && k == streamed_) {
      if (seenStreamed_) return false;   // a second one: the document is refused
      seenStreamed_ = true;
      streamNext_ = true;
    }
    head_.SetKey(k);
    return true;
  }
  bool end_object() { return CloseLevel(); }
  bool end_array() {
    if (streaming_ && element_.Empty()) {
      streaming_ = false;   // the streamed array is done
      return true;
    }
    return CloseLevel();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

 private:
  bool Scalar(plat::Json&& v) {
    streamNext_ = false;
    if (streaming_) {
      element_.Add(std::move(v));
      return element_.Done() ? Emit() : true;
    }
    if (head_.Empty()) return false;   // the root must be an object
    head_.Add(std::move(v));
    return true;
  }
  bool Open(plat::Json&& empty) {
    streamNext_ = false;
    if (streaming_) {
      element_.Open(std::move(empty));
      return true;
    }
    if (head_.Empty() && !empty.is_object()) return false;
    head_.Open(std::move(empty));
    return true;
  }
  bool CloseLevel() {
    if (streaming_) {
      element_.Close();
      return element_.Done() ? Emit() : true;
    }
    head_.Close();
    return true;
  }
  bool Emit() {
    const bool go = onElement_(element_.Root());
    element_.Reset();
    return go;
  }

  std::string streamed_;
  const std::function<bool(plat::Json&)>& onElement_;
  ValueBuilder head_;
  ValueBuilder element_;
  bool streamNext_ = false;   // the next value is the streamed member's
  bool streaming_ = false;    // inside the streamed array
  bool seenStreamed_ = false;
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
  text_ += std::to_string(value);
  MaybeFlush();
}

void JsonTextWriter::Unsigned(uint64_t value) {
  BeforeValue();
  text_ += std::to_string(value);
  MaybeFlush();
}

void JsonTextWriter::Real(double value) {
  BeforeValue();
  text_ += ALL_FormatJsonReal(value);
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
                           const std::function<bool(plat::Json&)>& onElement) {
  std::ifstream in(plat::NativePath(path), std::ios::binary);
  if (!in.is_open()) return false;
  StreamingReader reader(streamed, onElement);
  try {
    if (!plat::Json::sax_parse(in, &reader)) return false;
  } catch (...) {
    return false;   // only allocation failure can get here
  }
  head = std::move(reader.Head());
  return head.is_object();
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
