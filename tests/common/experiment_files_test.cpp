/*
 * Checks the helpers behind experiment files: building ids and free file names, reading typed
 * members from JSON, writing JSON piece by piece and replacing one root member of a stored file.
 * Names depend on which files already exist, so those tests work in a program folder of their own.
 * The piecewise writer is compared with the whole-document printers, which serve as the reference
 * for its layout.
 */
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

// Sends a whole document through the piecewise writer, so that its text can be compared with
// PrettyJson (pretty) or dump (compact).
std::string WriterText(const plat::Json& doc, bool pretty) {
  JsonTextWriter out(pretty);
  out.Value(doc);
  return out.Text();
}

TEST(Identifiers, ExperimentIdsNeverNameAnExistingFile) {
  testsupport::ProgramFolder folder;
  ASSERT_TRUE(ALL_InitialiseGlobals());
  // With the clock pinned, date and time in the id stay fixed and only the last three digits can
  // change. The time source is global, so it has to be reset with nullptr at the end or later
  // tests would see this date.
  plat::SetLocalTimeSourceForTest([] { return plat::DateTime{2025, 1, 14, 9, 30, 15, 0}; });
  EXPECT_EQ(ALL_MakeExperimentId(), "EXP-20250114-093015-001");
  // The search looks in the folder named after the active instrument, which is TRX803 once the
  // globals are initialised.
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
  // The alphabet has 34 characters, so each one is expected about 118 times in 4000 draws; a
  // missing one points to the generator, not to chance.
  EXPECT_EQ(seen.size(), alphabet.size());   // 4000 draws reach every character
}

// The first free name gets "-002", placed before the extension. A dot in a folder name starts no
// extension, so "s.d/file" becomes "s.d/file-002". A backslash path finds the file stored under
// the slash path, yet the result keeps the backslash.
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
    // Files left by the previous case would push the suffix up, so both folders go first.
    std::filesystem::remove_all("s");
    std::filesystem::remove_all("s.d");
    for (const char* name : c.existing) testsupport::WriteAll(name, "x");
    EXPECT_EQ(ALL_MakeUniqueFilePath(c.path), c.result);
  }
}

TEST(JsonMembers, TypesAndFallbacks) {
  const plat::Json object = {{"int", 5},      {"real", 2.75},  {"text", "7"},  {"flag", true},
                             {"none", nullptr}, {"neg", -3},  {"huge", 1e300}};
  // Values are not converted between kinds: the text "7" and the flag true read as 0. A real is
  // cut to its whole part (2.75 gives 2), and 1e300, which does not fit into 64 bits, gives 0.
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
      // NaN never equals itself, so the bits are compared instead. This also pins the exact
      // pattern, all 64 bits set; another NaN would fail.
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
  // Nested deeper than the writer's prepared indents reach.
  plat::Json deep = plat::Json::array({1, "x"});
  // Each round wraps the value in one more object, so the innermost array ends up inside 40
  // objects.
  for (int level = 0; level < 40; ++level) deep = plat::Json{{"k", deep}, {"n", level}};
  for (const plat::Json& doc : {docs[0], docs[1], docs[2], docs[3], deep}) {
    SCOPED_TRACE(doc.dump());
    EXPECT_EQ(WriterText(doc, true), plat::PrettyJson(doc));
    EXPECT_EQ(WriterText(doc, false), doc.dump());
  }
  JsonTextWriter out(false);
  out.BeginArray();
  for (double v : {0.1 + 0.2, -0.0, 50.0, 1e-300, double(NAN), double(INFINITY)}) out.Real(v);
  out.String(std::string("bad \xFF byte"));
  out.EndArray();
  // 0.1 + 0.2 comes out as 0.3, so Real rounds away the last binary digits, and negative zero
  // loses its sign. JSON has no NaN or infinity, hence null. The byte FF is not valid UTF-8 and
  // becomes the replacement character EF BF BD.
  EXPECT_EQ(out.Text(), "[0.3,0,50,1e-300,null,null,\"bad \xEF\xBF\xBD byte\"]");
}

// Only a member at the root is replaced; if the name occurs just deeper down, a new root member is
// added.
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
    // The result is true only if the file was rewritten. The broken document fails after its first
    // key has been read, and even then the old bytes must remain.
    EXPECT_EQ(ALL_RewriteJsonMember("part.json", "continued_in", "next.json"), c.after != nullptr);
    const std::string expected = c.after ? plat::PrettyJson(plat::Json::parse(c.after)) : c.before;
    EXPECT_EQ(testsupport::ReadAll("part.json"), expected);
  }
  EXPECT_FALSE(ALL_RewriteJsonMember("missing.json", "continued_in", "x"));
  EXPECT_EQ(plat::ListFolder(".", "*tmp*").size(), 0u);   // no temporary file left behind
}

}  // namespace
