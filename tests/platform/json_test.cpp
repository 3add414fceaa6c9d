/*
 * Checks how JSON text is parsed, printed and loaded from files, and what becomes of the caller's
 * document when that fails. ParseJson and LoadJsonFile report failure by returning false and keep
 * the document as it was, so tests fill it first and compare it afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/json.h"
#include "support/program_folder.h"

namespace {

TEST(Json, RoundTripKeepsMemberOrderAndUtf8) {
  const std::string text =
      R"({"zeta":1,"alpha":{"b":2.5,"a":[true,null,"x"]},"mid":"Ω µA €","empty":{}})";
  plat::Json doc;
  ASSERT_TRUE(plat::ParseJson(text, doc));
  // Sorted by name, the keys would come out as alpha, empty, mid, zeta; the order of the text must
  // survive instead.
  std::vector<std::string> keys;
  for (const auto& item : doc.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid", "empty"}));

  const std::string pretty = plat::PrettyJson(doc);
  EXPECT_EQ(pretty,
            "{\n"
            "  \"zeta\": 1,\n"
            "  \"alpha\": {\n"
            "    \"b\": 2.5,\n"
            "    \"a\": [\n"
            "      true,\n"
            "      null,\n"
            "      \"x\"\n"
            "    ]\n"
            "  },\n"
            "  \"mid\": \"Ω µA €\",\n"
            "  \"empty\": {}\n"
            "}");
  plat::Json again;
  ASSERT_TRUE(plat::ParseJson(pretty, again));
  EXPECT_EQ(again, doc);
}

TEST(Json, InvalidTextIsRejectedAndLeavesTheDocument) {
  const char* bad[] = {"", "   ", "{", R"({"a":})", "[1,]", "{'a':1}", "nul", "1 2",
                       "// note\n{}", R"({"a":1}x)", "\"\xff\""};
  for (const char* text : bad) {
    // Filled afresh for each text, so a partial parse or a cleared document would show.
    plat::Json doc = {{"kept", true}};
    EXPECT_FALSE(plat::ParseJson(text, doc)) << text;
    EXPECT_EQ(doc, (plat::Json{{"kept", true}})) << text;
  }
}

TEST(Json, PrettyJsonReplacesInvalidUtf8) {
  // The literal is split because a hex escape takes in all hex digits after it, and "b" is one.
  plat::Json doc = {{"name", std::string("a\xff" "b")}};
  // Printing puts U+FFFD, the bytes EF BF BD, in place of the bad byte, whereas ParseJson refuses
  // text containing one.
  EXPECT_EQ(plat::PrettyJson(doc), "{\n  \"name\": \"a\xEF\xBF\xBD" "b\"\n}");
}

TEST(Json, LoadJsonFile) {
  testsupport::ProgramFolder pf;
  // The byte order mark before the brace and the line end after it must not stop the load.
  testsupport::WriteAll("setups/a.json", "\xEF\xBB\xBF{\"schema_version\": \"1.0\"}\r\n");
  testsupport::WriteAll("setups/broken.json", "{\"schema_version\": ");
  plat::Json doc;
  ASSERT_TRUE(plat::LoadJsonFile("setups\\a.json", doc));
  EXPECT_EQ(doc["schema_version"], "1.0");
  EXPECT_FALSE(plat::LoadJsonFile("setups\\broken.json", doc));
  EXPECT_FALSE(plat::LoadJsonFile("setups\\missing.json", doc));
  EXPECT_FALSE(plat::LoadJsonFile("setups", doc));
  // Still the value from a.json, after a cut-off file, a missing one and a folder each failed to
  // load.
  EXPECT_EQ(doc["schema_version"], "1.0");
}

}  // namespace
