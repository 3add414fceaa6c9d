#include "common/experiment_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "common/json_stream.h"
#include "core/core_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "support/program_folder.h"

namespace {

std::string WriterText(const plat::Json& doc, bool pretty) {
  JsonTextWriter out(pretty);
  out.Value(doc);
  return out.Text();
}

TEST(Identifiers, ExperimentIdsNeverNameAnExistingFile) {
  testsupport::ProgramFolder folder;
  ASSERT_TRUE(ALL_InitialiseGlobals());
  plat::SetLocalTimeSourceForTest([] { return plat::DateTime{2025, 1, 14, 9, 30, 15, 0}; });
  EXPECT_EQ(ALL_MakeExperimentId(), "EXP-20250114-093015-001");
  testsupport::WriteAll("experiments/TRX803/EXP-20250114-093015-001.json", "{}");
  EXPECT_EQ(ALL_MakeExperimentId(), "EXP-20250114-093015-002");
  testsupport::WriteAll("experiments/TRX803/EXP-20250114-093015-002.json", "{}");
  EXPECT_EQ(ALL_MakeExperimentId(), "EXP-20250114-093015-003");
  activeInstrument = "SGX400";   // another model's folder holds none of them
  EXPECT_EQ(ALL_MakeExperimentId(), "EXP-20250114-093015-001");
  plat::SetLocalTimeSourceForTest(nullptr);
}

TEST(Identifiers, RandomIdsUseTheAlphabetWithoutIAndO) {
  const std::string alphabet = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
  std::set<char> seen;
  for (int i = 0; i < 500; ++i) {
    const std::string id = ALL_MakeRandomId8();
    ASSERT_EQ(id.size(), 8u);
    for (char c : id) {
      ASSERT_NE(alphabet.find(c), std::string::npos) << id;
      seen.insert(c);
    }
  }
  EXPECT_EQ(seen.size(), alphabet.size());   // 4000 draws reach every character
}

TEST(Identifiers, UniqueFilePaths) {
  testsupport::ProgramFolder folder;
  struct Case {
    const char* path;
    std::vector<const char*> existing;
    const char* result;
  } cases[] = {
      {"s/a.json", {}, "s/a.json"},
      {"s/a.json", {"s/a.json"}, "s/a-002.json"},
      {"s/a.json", {"s/a.json", "s/a-002.json"}, "s/a-003.json"},
      {"s\\noext", {"s/noext"}, "s\\noext-002"},
      {"s.d/file", {"s.d/file"}, "s.d/file-002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::filesystem::remove_all("s");
    std::filesystem::remove_all("s.d");
    for (const char* name : c.existing) testsupport::WriteAll(name, "x");
    EXPECT_EQ(ALL_MakeUniqueFilePath(c.path), c.result);
  }
}

TEST(JsonMembers, TypesAndFallbacks) {
  const plat::Json object = {{"int", 5},      {"real", 2.75},  {"text", "7"},  {"flag", true},
                             {"none", nullptr}, {"neg", -3},  {"huge", 1e300}};
  struct Case {
    const char* key;
    int64_t integer;
    double real;
    bool nan;   // ALL_JsonGetDoubleOrNaN gives NaN
    const char* text;
  } cases[] = {
      {"int", 5, 5.0, false, ""},     {"real", 2, 2.75, false, ""}, {"text", 0, 0.0, true, "7"},
      {"flag", 0, 0.0, true, ""},     {"none", 0, 0.0, true, ""},   {"neg", -3, -3.0, false, ""},
      {"huge", 0, 1e300, false, ""},  {"missing", 0, 0.0, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ALL_JsonGetInteger(object, c.key), c.integer);
    EXPECT_EQ(ALL_JsonGetDouble(object, c.key), c.real);
    const double orNan = ALL_JsonGetDoubleOrNaN(object, c.key);
    if (c.nan) {
      uint64_t bits;
      std::memcpy(&bits, &orNan, sizeof bits);
      EXPECT_EQ(bits, ~uint64_t{0});
    } else {
      EXPECT_EQ(orNan, c.real);
    }
    EXPECT_EQ(ALL_JsonGetString(object, c.key), c.text);
  }
  EXPECT_EQ(ALL_JsonGetInteger(plat::Json::array({1}), "int"), 0);   // not an object
}

// The piecewise writer lays a document out exactly as the whole-document printer.
TEST(JsonStream, WriterMatchesThePrinters) {
  const plat::Json docs[] = {
      plat::Json::parse(R"({"a": 1, "b": [1, 2, {"c": null}], "e": [], "o": {}, "t": true,
                           "s": "quote \" back \\ tab \t µ", "r": 0.5, "n": -7,
                           "nested": {"x": [[]], "y": [{}]}})"),
      plat::Json::array(),
      plat::Json::object(),
      plat::Json("text"),
  };
  for (const plat::Json& doc : docs) {
    SCOPED_TRACE(doc.dump());
    EXPECT_EQ(WriterText(doc, true), plat::PrettyJson(doc));
    EXPECT_EQ(WriterText(doc, false), doc.dump());
  }
  JsonTextWriter out(false);
  out.BeginArray();
  for (double v : {0.1 + 0.2, -0.0, 50.0, 1e-300, double(NAN), double(INFINITY)}) out.Real(v);
  out.String(std::string("bad \xFF byte"));
  out.EndArray();
  EXPECT_EQ(out.Text(), "[0.3,0,50,1e-300,null,null,\"bad \xEF\xBF\xBD byte\"]");
}

TEST(JsonStream, ReaderHandsOverTheStreamedArray) {
  testsupport::ProgramFolder folder;
  testsupport::WriteAll("doc.json",
                        R"({"samples": [[1, "a"], 2, {"k": [3]}], "type": "session", "n": {"m": [4]}})");
  plat::Json head;
  std::vector<plat::Json> elements;
  ASSERT_TRUE(ALL_ReadJsonStreaming("doc.json", "samples", head, [&](plat::Json& e) {
    elements.push_back(e);
    return true;
  }));
  EXPECT_EQ(head, plat::Json::parse(R"({"type": "session", "n": {"m": [4]}})"));
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0], plat::Json::parse(R"([1, "a"])"));
  EXPECT_EQ(elements[1], 2);
  EXPECT_EQ(elements[2], plat::Json::parse(R"({"k": [3]})"));

  struct Case {
    const char* what;
    const char* text;   // nullptr: no file
    bool read;
  } cases[] = {
      {"missing file", nullptr, false},
      {"not JSON", "{\"samples\": [1, 2", false},
      {"root array", "[1, 2]", false},
      {"root scalar", "5", false},
      {"streamed member twice", R"({"samples": [1], "samples": [2]})", false},
      {"streamed member not an array", R"({"samples": 5})", true},
      {"no streamed member", R"({"a": []})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("case.json");
    if (c.text) testsupport::WriteAll("case.json", c.text);
    plat::Json out;
    EXPECT_EQ(ALL_ReadJsonStreaming("case.json", "samples", out, [](plat::Json&) { return true; }),
              c.read);
  }
  // A refusing callback ends the read.
  plat::Json out;
  EXPECT_FALSE(ALL_ReadJsonStreaming("doc.json", "samples", out, [](plat::Json&) { return false; }));
}

// Each element the reader hands over is the value the whole-document parser makes of
// it, number types and texts included, in rows spread over many of its blocks; a
// document that parser refuses is refused.
TEST(JsonStream, ReaderGivesTheValuesOfTheWholeDocumentParser) {
  testsupport::ProgramFolder folder;
  const std::string elements[] = {
      "[1, -1, 0, -0, 1.5, -0.0, 1e5, 1E-5, 2.5e+3, 0.30000000000000004]",
      "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
      "[4.940656458412465e-324, 1e-400, 2.2250738585072014e-308, 1.7976931348623157e308]",
      "[123456789012345678901234567890, 1741064767045, -1e-7]",
      "[ 1 ,\n\t2\r\n ]",
      "[]",
      "[[]]",
      "[1, \"a\\\"]b\\u00e9\", null, true, false]",
      "[1, [2, [3]], {\"k\": [4, \"]\"]}]",
      "7",
      "\"text\"",
      "{\"a\": [1, 2]}",
      "null",
  };
  // A byte-order mark, brackets inside texts of the head, and enough rows to fill the
  // reader's blocks several times.
  std::string text = "\xEF\xBB\xBF {\"head\": [\"]\", {\"x\": \"}\"}], \"samples\": [";
  for (int r = 0; r < 4000; ++r) {
    for (const std::string& e : elements) text += (r == 0 && &e == &elements[0] ? "" : ",\n    ") + e;
  }
  text += "], \"tail\": 1.0}";
  testsupport::WriteAll("big.json", text);
  plat::Json whole;
  ASSERT_TRUE(plat::ParseJson(text, whole));
  plat::Json head;
  size_t n = 0;
  size_t mismatches = 0;
  ASSERT_TRUE(ALL_ReadJsonStreaming("big.json", "samples", head, [&](plat::Json& e) {
    if (n >= whole["samples"].size() || e.dump() != whole["samples"][n].dump()) ++mismatches;
    ++n;
    return true;
  }));
  EXPECT_EQ(n, whole["samples"].size());
  EXPECT_EQ(mismatches, 0u);
  whole.erase("samples");
  EXPECT_EQ(head.dump(), whole.dump());

  const char* const refused[] = {
      "{\"samples\": [[1e400]]}", "{\"samples\": [[01]]}",  "{\"samples\": [[1.]]}",
      "{\"samples\": [[.5]]}",    "{\"samples\": [[-]]}",   "{\"samples\": [[1,]]}",
      "{\"samples\": [[1 2]]}",   "{\"samples\": [[+1]]}",  "{\"samples\": [[1e]]}",
      "{\"samples\": [[NaN]]}",   "{\"samples\": [[0x1]]}", "{\"samples\": [[1]],}",
      "{\"samples\": [[1]]} x",   "{\"samples\": [[1],]}",  "\xEF\xBB{\"samples\": []}",
      "{\"a\": \"\x01\"}",        "{\"a\": \"\xFF\"}",      "{\"a\": tru}",
      "{\"a\" 1}",                "{\"a\": 1 \"b\": 2}",    "{\"samples\": [[1]]",
  };
  for (const char* doc : refused) {
    SCOPED_TRACE(doc);
    testsupport::WriteAll("bad.json", doc);
    plat::Json parsed;
    EXPECT_FALSE(plat::ParseJson(doc, parsed));
    EXPECT_FALSE(ALL_ReadJsonStreaming("bad.json", "samples", head, [](plat::Json&) { return true; }));
  }
}

TEST(JsonStream, RewriteOneRootMember) {
  testsupport::ProgramFolder folder;
  struct Case {
    const char* what;
    const char* before;
    const char* after;   // nullptr: refused, file unchanged
  } cases[] = {
      {"text value", R"({"a": 1.25, "continued_in": "", "z": [1, {"b": null}]})",
       R"({"a": 1.25, "continued_in": "next.json", "z": [1, {"b": null}]})"},
      {"container value", R"({"continued_in": {"x": [1, [2]]}, "z": 2})",
       R"({"continued_in": "next.json", "z": 2})"},
      {"nested member of that name is left", R"({"d": {"continued_in": 1}})",
       R"({"d": {"continued_in": 1}, "continued_in": "next.json"})"},
      {"root array", "[1]", nullptr},
      {"not JSON", "{\"a\": ", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::WriteAll("part.json", c.before);
    EXPECT_EQ(ALL_RewriteJsonMember("part.json", "continued_in", "next.json"), c.after != nullptr);
    const std::string expected = c.after ? plat::PrettyJson(plat::Json::parse(c.after)) : c.before;
    EXPECT_EQ(testsupport::ReadAll("part.json"), expected);
  }
  EXPECT_FALSE(ALL_RewriteJsonMember("missing.json", "continued_in", "x"));
  EXPECT_EQ(plat::ListFolder(".", "*tmp*").size(), 0u);   // no temporary file left behind
}

}  // namespace
