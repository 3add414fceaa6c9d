#include "common/json_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/json.h"
#include "support/json_rows_reference.h"
#include "support/program_folder.h"

namespace {

// Every row handed over, by value (the texts copied), and the blocks' starts.
struct Collected {
  std::vector<JsonRow> rows;
  std::vector<std::string> texts;   // the text cells, in order
  bool contiguous = true;
};

bool ReadAllRows(const char* path, plat::Json& head, Collected& out) {
  return ALL_ReadJsonRows(path, "samples", head, [&](const JsonRows& rows) {
    out.contiguous = out.contiguous && rows.first == static_cast<int64_t>(out.rows.size());
    for (const JsonRow& row : rows) {
      out.rows.push_back(row);
      for (int64_t k = 0; k < row.size && k < kJsonRowCells; ++k) {
        if (row.cells[k].kind == JsonCell::kText) out.texts.emplace_back(row.cells[k].text);
      }
    }
    return true;
  });
}

TEST(JsonRows, HeadRowsAndVerdicts) {
  testsupport::ProgramFolder folder;
  testsupport::WriteAll("doc.json",
                        R"({"samples": [[1, "a", null, -2.5], 2, {"k": [3]}, []], "type": "session", "n": {"m": [4]}})");
  plat::Json head;
  Collected got;
  ASSERT_TRUE(ReadAllRows("doc.json", head, got));
  EXPECT_EQ(head, plat::Json::parse(R"({"type": "session", "n": {"m": [4]}})"));
  ASSERT_EQ(got.rows.size(), 4u);
  const JsonRow& first = got.rows[0];
  ASSERT_TRUE(first.array);
  ASSERT_EQ(first.size, 4);
  EXPECT_EQ(first.cells[0].kind, JsonCell::kUnsigned);
  EXPECT_EQ(first.cells[0].integer, 1);
  EXPECT_EQ(first.cells[1].kind, JsonCell::kText);
  EXPECT_EQ(first.cells[2].kind, JsonCell::kNull);
  EXPECT_EQ(first.cells[3].kind, JsonCell::kReal);
  EXPECT_EQ(first.cells[3].real, -2.5);
  EXPECT_EQ(got.texts, std::vector<std::string>{"a"});
  EXPECT_FALSE(got.rows[1].array);   // a scalar and an object are no rows
  EXPECT_FALSE(got.rows[2].array);
  EXPECT_TRUE(got.rows[3].array);
  EXPECT_EQ(got.rows[3].size, 0);

  struct Case {
    const char* what;
    const char* text;   // nullptr: no file
    bool read;
  } cases[] = {
      {"missing file", nullptr, false},
      {"not JSON", "{\"samples\": [[1], [2", false},
      {"root array", "[1, 2]", false},
      {"root scalar", "5", false},
      {"streamed member twice", R"({"samples": [[1]], "samples": [[2]]})", false},
      {"streamed member not an array", R"({"samples": 5})", true},
      {"no streamed member", R"({"a": []})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("case.json");
    if (c.text) testsupport::WriteAll("case.json", c.text);
    plat::Json out;
    Collected rows;
    EXPECT_EQ(ReadAllRows("case.json", out, rows), c.read);
  }
  // A refusing receiver ends the read.
  plat::Json out;
  EXPECT_FALSE(ALL_ReadJsonRows("doc.json", "samples", out, [](const JsonRows&) { return false; }));
}

// Each row is the value the whole-document parser makes of it (number types, texts,
// cells past those kept), in rows spread over many blocks and read windows, rows read
// from the bytes and rows left to the library alike; a document it refuses is refused.
TEST(JsonRows, ValuesAreThoseOfTheWholeDocumentParser) {
  testsupport::ProgramFolder folder;
  const std::string elements[] = {
      "[1, -1, 0, -0, 1.5, -0.0, 1e5, 1E-5, 2.5e+3, 0.30000000000000004]",
      "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
      "[4.940656458412465e-324, 1e-400, 2.2250738585072014e-308, 1.7976931348623157e308]",
      "[123456789012345678901234567890, 1741064767045, -1e-7]",
      "[ 1 ,\n\t2\r\n ]",
      "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, \"past\", null]",
      "[]",
      "[[]]",
      "[1, \"a\\\"]b\\u00e9\", \"\xC3\xA9t\xC3\xA9\", null, true, false]",
      "[1, [2, [3]], {\"k\": [4, \"]\"]}]",
      "[0.5, 1e-06, \"2025-01-14T09:30:15.123Z\"]",
      "7",
      "\"text\"",
      "{\"a\": [1, 2]}",
      "null",
  };
  // A byte-order mark, brackets inside texts of the head, enough rows to fill the
  // reader's blocks and windows several times, and one row longer than a window.
  std::string text = "\xEF\xBB\xBF {\"head\": [\"]\", {\"x\": \"}\"}], \"samples\": [";
  for (int r = 0; r < 4000; ++r) {
    for (const std::string& e : elements) text += (r == 0 && &e == &elements[0] ? "" : ",\n    ") + e;
    if (r == 2000) {
      text += ",\n    [0";
      for (int k = 1; k < 20000; ++k) text += ", " + std::to_string(k * 7) + ".25";
      text += "]";
    }
  }
  text += "], \"tail\": 1.0}";
  testsupport::WriteAll("big.json", text);
  EXPECT_EQ(testsupport::RowReaderDifference("big.json"), "");
  plat::Json head;
  Collected got;
  ASSERT_TRUE(ReadAllRows("big.json", head, got));
  EXPECT_TRUE(got.contiguous);
  EXPECT_EQ(got.rows.size(), 4000u * std::size(elements) + 1);

  const char* const refused[] = {
      "{\"samples\": [[1e400]]}", "{\"samples\": [[01]]}",  "{\"samples\": [[1.]]}",
      "{\"samples\": [[.5]]}",    "{\"samples\": [[-]]}",   "{\"samples\": [[1,]]}",
      "{\"samples\": [[1 2]]}",   "{\"samples\": [[+1]]}",  "{\"samples\": [[1e]]}",
      "{\"samples\": [[NaN]]}",   "{\"samples\": [[0x1]]}", "{\"samples\": [[1]],}",
      "{\"samples\": [[1]]} x",   "{\"samples\": [[1],]}",  "\xEF\xBB{\"samples\": []}",
      "{\"a\": \"\x01\"}",        "{\"a\": \"\xFF\"}",      "{\"a\": tru}",
      "{\"a\" 1}",                "{\"a\": 1 \"b\": 2}",    "{\"samples\": [[1]]",
      "{\"samples\": [[nulll]]}", "{\"samples\": [[\"\xFF\"]]}", "{\"samples\": [[\"a\x01\"]]}",
      "{\"samples\": [[1] [2]]}", "{\"samples\": [[truex, 1]]}",
  };
  for (const char* doc : refused) {
    SCOPED_TRACE(doc);
    testsupport::WriteAll("bad.json", doc);
    plat::Json parsed;
    EXPECT_FALSE(plat::ParseJson(doc, parsed));
    Collected rows;
    EXPECT_FALSE(ReadAllRows("bad.json", head, rows));
  }
}

// The reader agrees with the whole-document parser on every session file the fuzz
// targets start from: the session loaders' own seeds and the reader's.
TEST(JsonRows, AgreesWithTheWholeDocumentParserOnTheSeedFiles) {
  const std::filesystem::path seeds = std::filesystem::path(ZELO_ASSETS_DIR) / ".." / "tests" / "fuzz" / "seeds";
  int files = 0;
  for (const char* target : {"session_file", "pkm_session_file", "pwx_session", "json_rows"}) {
    for (const auto& entry : std::filesystem::directory_iterator(seeds / target)) {
      SCOPED_TRACE(entry.path().string());
      EXPECT_EQ(testsupport::RowReaderDifference(entry.path().string()), "");
      ++files;
    }
  }
  EXPECT_GT(files, 10);
}

}  // namespace
