// JSON documents too large to build whole: a writer that lays a document out piece by
// piece (into a string or straight into a file) and a copy of a file with one root
// member replaced (the reader is in json_rows.h). Used by the experiment, session and
// stream files. Any thread, one thread
// per object.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/json.h"

// Writes one JSON document as it goes. Pretty output has the layout of
// plat::PrettyJson (two-blank indent, one member or element per line, "[]" and "{}"
// when empty); compact output that of a plain dump. Reals get 16 significant digits
// (NaN and infinities null, minus zero 0), as everywhere in the program's documents.
// The caller keeps the nesting right: Key only inside an object, one value after it.
class JsonTextWriter {
 public:
  // Without a file the text collects in Text(); with one it goes to the file in
  // blocks and Text() holds only what is not yet written.
  explicit JsonTextWriter(bool pretty, plat::FileReplacer* file = nullptr);

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view key);
  void Null();
  void Bool(bool value);
  void Integer(int64_t value);
  void Unsigned(uint64_t value);
  void Real(double value);
  void RawNumber(std::string_view text);   // a number text kept as it was read
  void String(std::string_view text);
  void Value(const plat::Json& value);     // any value, members in their order
  void Member(std::string_view key, const plat::Json& value) {
    Key(key);
    Value(value);
  }

  // Hands the text still held to the file (nothing without one).
  void Flush();
  std::string& Text() { return text_; }

 private:
  void BeforeValue();
  void AppendString(std::string_view text);
  void AppendLineStart(bool comma, size_t depth);   // [","] line end, indent
  void Open(char bracket);
  void Close(char bracket);
  void MaybeFlush();

  struct Level {
    bool object;
    int64_t children;
  };
  bool pretty_;
  bool afterKey_ = false;
  plat::FileReplacer* file_;
  std::string text_;
  std::vector<Level> levels_;
};

// Rewrites the JSON file in the pretty layout with the root member `key` set to
// `value` (added at the end when missing), reading and writing it piece by piece; the
// file is replaced atomically. False (file unchanged) when it cannot be read, is not
// valid JSON, its root is not an object or the new file cannot be written.
bool ALL_RewriteJsonMember(std::string_view path, std::string_view key, const plat::Json& value);
