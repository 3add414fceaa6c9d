/*
 * Pins the HTML that the Markdown converter produces, character for character. The page frame is
 * checked once; the block cases then strip it with Body and compare just the converted lines,
 * while the inline, anchor and file-reading functions are called directly. The expected texts
 * describe a converter that works line by line: each plain line is a paragraph of its own, and
 * lists, tables and quotes stay open across lines until something closes them.
 */
#include "common/markdown.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program_folder.h"

namespace {

// Must match the end of the frame exactly, as Body finds the start of the content by it.
constexpr const char* kBodyOpen = "</style></head><body>\n";
constexpr const char* kPageEnd = "</body></html>";

// The converted lines of a page: between the opening of the body and its end.
std::string Body(const std::string& page) {
  const size_t start = page.find(kBodyOpen);
  // No case expects "?", so a broken frame shows up as a failed comparison instead of an
  // exception.
  if (start == std::string::npos || page.size() < std::string(kPageEnd).size()) return "?";
  const size_t from = start + std::string(kBodyOpen).size();
  // Searches from the back, so the same tags inside the converted text would not cut the body
  // short.
  const size_t end = page.rfind(kPageEnd);
  // The 14 is the length of kPageEnd: nothing may follow the closing tags. Checking end against
  // from keeps the unsigned subtraction below from wrapping.
  if (end == std::string::npos || end < from || end + 14 != page.size()) return "?";
  return page.substr(from, end - from);
}

TEST(Markdown, PageFrame) {
  const std::string page = ALL_ConvertMarkdownToHtml("text");
  // Searching backwards from position 0 can match at the very start only, so this is a "begins
  // with" test.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html><head><meta charset='UTF-8'>\n"
                       "<meta http-equiv='X-UA-Compatible' content='IE=edge'>\n<style>\n",
                       0),
            0u);
  // One style rule per line, the last of them the danger box.
  EXPECT_NE(page.find("\nbody { font-family: 'Segoe UI'"), std::string::npos);
  EXPECT_NE(page.find("\ntr:nth-child(even) { background: #f4f6f7; }\n"), std::string::npos);
  EXPECT_NE(page.find("margin: 15px 0; }\n</style></head><body>\n<p>text</p>\n</body></html>"),
            std::string::npos);
  EXPECT_EQ(page.find("<title"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 14), kPageEnd);
}

// The blocks still open at the end close in a fixed order, not in the reverse of their opening:
// list, ordered list, table, quote. In the case for it the ul opens before the ol and yet closes
// first.
TEST(Markdown, BlockRules) {
  struct Case {
    const char* what;
    // A table row is a heading row until a separator row has been seen. With |---|:-:| the second
    // data row gets td cells and the separator itself prints nothing; without it each row gets th
    // cells.
    const char* markdown;
    // Item numbers only decide whether a line is an item and are then dropped, so "7. two" becomes
    // the second li of its list.
    const char* body;
  } cases[] = {
      {"lone heading", "# Getting Started", "<h1 id='getting-started'>Getting Started</h1>\n"},
      {"four levels", "## A\n### B c\n#### D_e",
       "<h2 id='a'>A</h2>\n<h3 id='b-c'>B c</h3>\n<h4 id='d-e'>D_e</h4>\n"},
      {"heading marks need a blank after them", "##Word", "<p>##Word</p>\n"},
      {"heading marks must start the line", "  # Title", "<p>  # Title</p>\n"},
      {"heading text runs through the inline rules", "## Use **Run**",
       "<h2 id='use-run'>Use <strong>Run</strong></h2>\n"},
      {"fence with a language, tags shown as text", "```html\n<b>x</b> & y\n```\nafter",
       "<pre><code>\n&lt;b&gt;x&lt;/b&gt; &amp; y\n</code></pre>\n<p>after</p>\n"},
      {"nothing else applies inside code", "```\n# not a heading\n- not an item",
       "<pre><code>\n# not a heading\n- not an item\n</code></pre>\n"},
      {"two items and a blank line", "- one\n- two\n\n", "<ul>\n<li>one</li>\n<li>two</li>\n</ul>\n"},
      {"star items", "* a\n* b", "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n"},
      {"a paragraph line closes the list", "- one\nplain",
       "<ul>\n<li>one</li>\n</ul>\n<p>plain</p>\n"},
      {"a heading stays inside the open list", "- one\n## Next",
       "<ul>\n<li>one</li>\n<h2 id='next'>Next</h2>\n</ul>\n"},
      {"ordered items count from 1", "1. one\n7. two",
       "<ol>\n<li>one</li>\n<li>two</li>\n</ol>\n"},
      {"zero is an item", "0. zero", "<ol>\n<li>zero</li>\n</ol>\n"},
      {"hexadecimal number", "$A. ten", "<ol>\n<li>ten</li>\n</ol>\n"},
      {"four digits make a paragraph", "1234. x", "<p>1234. x</p>\n"},
      {"a letter makes a paragraph", "a. x", "<p>a. x</p>\n"},
      {"a negative number makes a paragraph", "-1. x", "<p>-1. x</p>\n"},
      {"lists do not nest", "1. a\n  - b",
       "<ol>\n<li>a</li>\n<ul>\n<li>b</li>\n</ul>\n</ol>\n"},
      {"table with a separator row", "| A | B |\n|---|:-:|\n| 1 | 2 |",
       "<table>\n<tr><th>A</th><th>B</th></tr>\n<tr><td>1</td><td>2</td></tr>\n</table>\n"},
      {"table without a separator row", "| A | B |\n| 1 | 2 |\n\n",
       "<table>\n<tr><th>A</th><th>B</th></tr>\n<tr><th>1</th><th>2</th></tr>\n</table>\n"},
      {"empty cells", "|a||b|", "<table>\n<tr><th>a</th><th></th><th>b</th></tr>\n</table>\n"},
      {"quote lines", "> note\n> **more**\n\nafter",
       "<blockquote>\n<p>note</p>\n<p><strong>more</strong></p>\n</blockquote>\n<p>after</p>\n"},
      {"rules", "---\n--- -\n--- x", "<hr>\n<hr>\n<p>--- x</p>\n"},
      {"spaced hyphens are an item", "- - -", "<ul>\n<li>- -</li>\n</ul>\n"},
      {"CR LF line ends", "# T\r\ntext\r\n", "<h1 id='t'>T</h1>\n<p>text</p>\n"},
      {"consecutive lines stay separate paragraphs", "one\ntwo", "<p>one</p>\n<p>two</p>\n"},
      {"closing order at the end", "> q\n| a |\n- i\n1. n",
       "<blockquote>\n<p>q</p>\n<table>\n<tr><th>a</th></tr>\n<ul>\n<li>i</li>\n<ol>\n<li>n</li>\n"
       "</ul>\n</ol>\n</table>\n</blockquote>\n"},
      {"manual HTML passes through", "<div class='tip'>Tip & trick</div>",
       "<p><div class='tip'>Tip & trick</div></p>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Body(ALL_ConvertMarkdownToHtml(c.markdown)), c.body);
  }
}

// Bold pairs win over single marks; the other way round, "**bold**" would give an empty em on each
// side of the word. Images likewise win over links, or "![pic](img/p.png)" would leave a stray "!"
// before an anchor. Marks without a partner stay as text.
TEST(Markdown, InlineRules) {
  struct Case {
    const char* text;
    const char* html;
  } cases[] = {
      {"**bold** and *it*", "<strong>bold</strong> and <em>it</em>"},
      {"a * b", "a * b"},
      {"`code`", "<code>code</code>"},
      {"`a*b*c`", "<code>a<em>b</em>c</code>"},  // no skipping inside code spans
      {"![pic](img/p.png) then [site](https://example.org)",
       "<img src='img/p.png' alt='pic'> then <a href='https://example.org'>site</a>"},
      {"![a) b](c)", "![a) b](c)"},      // the image's "](" lies after the first ")"
      {"[x](y", "[x](y"},                // incomplete link
      {"[a](b) [c](d)", "<a href='b'>a</a> <a href='d'>c</a>"},
      {"![one](1) ![two](2)", "<img src='1' alt='one'> <img src='2' alt='two'>"},
      {"**x", "<em></em>x"},   // no bold pair, but two single marks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ALL_ConvertMarkdownInline(c.text), c.html);
  }
}

// These ids are what the help topics jump to, so a changed rule breaks the topic table. Letters
// become lower case, blanks and underscores become hyphens, and other punctuation goes. Hyphens
// are not merged: in "Save / Load" the slash vanishes and its two blanks leave "save--load".
TEST(Markdown, AnchorIds) {
  struct Case {
    // In these literals a hex escape takes in each hex digit that follows, so a letter from a to f
    // directly after one needs a split string.
    const char* heading;
    const char* id;
  } cases[] = {
      {"Save / Load Setups", "save--load-setups"},
      {"hFE/gm Measurement Mode", "hfegm-measurement-mode"},
      {"  Collector Supply  ", "collector-supply"},
      {"Early Voltage and Output Resistance", "early-voltage-and-output-resistance"},
      {"R\xC3\xA9sum\xC3\xA9_2", "rsum-2"},  // accented letters are dropped
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    EXPECT_EQ(ALL_MakeAnchorId(c.heading), c.id);
  }
}

TEST(Markdown, ReadTextFile) {
  testsupport::ProgramFolder folder;
  EXPECT_EQ(ALL_ReadTextFile("help/missing.md"), "");
  testsupport::WriteAll("help/two.md", "first\r\nsecond");
  // Line ends become a single "\n", and a last line without one gains it.
  EXPECT_EQ(ALL_ReadTextFile("help/two.md"), "first\nsecond\n");
  testsupport::WriteAll("help/blank.md", "a\n\nb\n");
  // A final line end already present does not produce an extra empty line.
  EXPECT_EQ(ALL_ReadTextFile("help/blank.md"), "a\n\nb\n");
  testsupport::WriteAll("help/empty.md", "");
  // An empty file gives no line at all, so callers cannot tell it from a missing one.
  EXPECT_EQ(ALL_ReadTextFile("help/empty.md"), "");
}

}  // namespace
