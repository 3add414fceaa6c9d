// The markdown converter of the manuals. Line-oriented: every line is looked at on
// its own with a handful of flags, so the page never depends on what lies further on.
#include "common/markdown.h"

#include <cstdint>
#include <vector>

#include "platform/files.h"

namespace {

// The page before the converted lines: head, style sheet (one rule per line) and the
// opening of the body.
constexpr const char* kPageHead =
    "<!DOCTYPE html>\n"
    "<html><head><meta charset='UTF-8'>\n"
    "<meta http-equiv='X-UA-Compatible' content='IE=edge'>\n"
    "<style>\n"
    "body { font-family: 'Segoe UI', Tahoma, Geneva, Verdana, sans-serif; line-height: 1.6; "
    "max-width: 900px; margin: 0 auto; padding: 20px 30px; color: #333; background: #fff; "
    "font-size: 14px; }\n"
    "h1 { color: #1a5276; border-bottom: 2px solid #1a5276; padding-bottom: 8px; "
    "margin-top: 30px; font-size: 24px; }\n"
    "h2 { color: #2874a6; border-bottom: 1px solid #d5d8dc; padding-bottom: 6px; "
    "margin-top: 25px; font-size: 20px; }\n"
    "h3 { color: #2e86c1; margin-top: 20px; font-size: 16px; }\n"
    "h4 { color: #5dade2; margin-top: 15px; font-size: 14px; }\n"
    "img { max-width: 100%; height: auto; border: 1px solid #ddd; border-radius: 4px; "
    "margin: 10px 0; }\n"
    "code { background: #f4f6f7; padding: 2px 6px; border-radius: 3px; "
    "font-family: 'Consolas', 'Courier New', monospace; font-size: 0.9em; }\n"
    "pre { background: #f4f6f7; padding: 15px; border-radius: 5px; overflow-x: auto; "
    "border: 1px solid #d5d8dc; }\n"
    "pre code { background: none; padding: 0; }\n"
    "blockquote { border-left: 4px solid #2874a6; margin: 15px 0; padding: 10px 20px; "
    "background: #eaf2f8; }\n"
    "table { border-collapse: collapse; width: 100%; margin: 15px 0; }\n"
    "th, td { border: 1px solid #d5d8dc; padding: 8px 12px; text-align: left; }\n"
    "th { background: #2874a6; color: white; }\n"
    "tr:nth-child(even) { background: #f4f6f7; }\n"
    "a { color: #2874a6; }\n"
    "hr { border: none; border-top: 2px solid #d5d8dc; margin: 25px 0; }\n"
    "ul, ol { padding-left: 25px; }\n"
    "li { margin-bottom: 4px; }\n"
    ".tip { background: #d5f5e3; border-left: 4px solid #27ae60; padding: 10px 20px; "
    "margin: 15px 0; }\n"
    ".warning { background: #fdebd0; border-left: 4px solid #e67e22; padding: 10px 20px; "
    "margin: 15px 0; }\n"
    ".danger { background: #fadbd8; border-left: 4px solid #e74c3c; padding: 10px 20px; "
    "margin: 15px 0; }\n"
    "</style></head><body>\n";

// What is open while the lines are walked.
struct Flags {
  bool code = false;
  bool unordered = false;
  bool ordered = false;
  bool table = false;
  bool headerRow = false;
  bool quote = false;
};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Blanks are spaces only: a tab is part of the text.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string EscapeCode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// The program's integer reading of a short text: blanks and tabs skipped, an optional
// sign, "$" for hexadecimal or "%" for binary, digits up to the first other character.
// Only ever given up to three characters, so it cannot overflow.
int64_t ParseListNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  }
  int64_t value = 0;
  for (; i < text.size() && DigitValue(text[i]) < base; ++i) value = value * base + DigitValue(text[i]);
  return negative ? -value : value;
}

// The text after ". " when the line is an ordered item, else npos.
size_t OrderedItemStart(std::string_view trimmed) {
  const size_t dot = trimmed.find(". ");
  if (dot == std::string_view::npos || dot > 3) return std::string_view::npos;
  const std::string_view number = trimmed.substr(0, dot);
  if (number == "0" || ParseListNumber(number) > 0) return dot + 2;
  return std::string_view::npos;
}

// A table row whose text is only "|", "-", ":" and blanks.
bool IsSeparatorRow(std::string_view trimmed) {
  for (char c : trimmed) {
    if (c != '|' && c != '-' && c != ':' && c != ' ') return false;
  }
  return true;
}

bool IsRule(std::string_view trimmed) {
  if (!StartsWith(trimmed, "---")) return false;
  for (char c : trimmed) {
    if (c != '-' && c != ' ') return false;
  }
  return true;
}

void CloseUnordered(Flags& f, std::string& out) {
  if (!f.unordered) return;
  out += "</ul>\n";
  f.unordered = false;
}

void CloseOrdered(Flags& f, std::string& out) {
  if (!f.ordered) return;
  out += "</ol>\n";
  f.ordered = false;
}

void CloseQuote(Flags& f, std::string& out) {
  if (!f.quote) return;
  out += "</blockquote>\n";
  f.quote = false;
}

void CloseTable(Flags& f, std::string& out) {
  if (!f.table) return;
  out += "</table>\n";
  f.table = false;
  f.headerRow = false;
}

// Heading level 1..4 of a raw line (marks in the first column, then one blank), 0 for
// none; `text` receives the rest of the line.
int HeadingLevel(std::string_view raw, std::string_view& text) {
  static constexpr std::string_view kMarks[] = {"#### ", "### ", "## ", "# "};
  for (int i = 0; i < 4; ++i) {
    if (StartsWith(raw, kMarks[i])) {
      text = raw.substr(kMarks[i].size());
      return 4 - i;
    }
  }
  return 0;
}

void WriteTableRow(std::string_view trimmed, Flags& f, std::string& out) {
  if (IsSeparatorRow(trimmed)) {
    f.headerRow = false;
    return;
  }
  if (!f.table) {
    out += "<table>\n";
    f.table = true;
    f.headerRow = true;
  }
  // Starts and ends with "|" and is not a separator, so it holds at least three
  // characters.
  std::string_view inner = trimmed.substr(1, trimmed.size() - 2);
  const char* open = f.headerRow ? "<th>" : "<td>";
  const char* close = f.headerRow ? "</th>" : "</td>";
  out += "<tr>";
  for (;;) {
    const size_t bar = inner.find('|');
    out += open;
    out += ALL_ConvertMarkdownInline(TrimBlanks(inner.substr(0, bar)));
    out += close;
    if (bar == std::string_view::npos) break;
    inner.remove_prefix(bar + 1);
  }
  out += "</tr>\n";
}

void ConvertLine(std::string_view raw, Flags& f, std::string& out) {
  const std::string_view trimmed = TrimBlanks(raw);
  if (StartsWith(trimmed, "```")) {
    out += f.code ? "</code></pre>\n" : "<pre><code>\n";
    f.code = !f.code;
    return;
  }
  if (f.code) {
    out += EscapeCode(raw);
    out += '\n';
    return;
  }
  if (trimmed.empty()) {
    CloseUnordered(f, out);
    CloseOrdered(f, out);
    CloseQuote(f, out);
    CloseTable(f, out);
    return;
  }
  if (IsRule(trimmed)) {
    out += "<hr>\n";
    return;
  }
  std::string_view heading;
  if (const int level = HeadingLevel(raw, heading)) {
    const char digit = static_cast<char>('0' + level);
    out += "<h";
    out += digit;
    out += " id='" + ALL_MakeAnchorId(heading) + "'>" + ALL_ConvertMarkdownInline(heading) + "</h";
    out += digit;
    out += ">\n";
    return;
  }
  if (StartsWith(trimmed, "> ")) {
    if (!f.quote) {
      out += "<blockquote>\n";
      f.quote = true;
    }
    out += "<p>" + ALL_ConvertMarkdownInline(trimmed.substr(2)) + "</p>\n";
    return;
  }
  if (trimmed.front() == '|' && trimmed.back() == '|') {
    WriteTableRow(trimmed, f, out);
    return;
  }
  if (StartsWith(trimmed, "- ") || StartsWith(trimmed, "* ")) {
    if (!f.unordered) {
      out += "<ul>\n";
      f.unordered = true;
    }
    out += "<li>" + ALL_ConvertMarkdownInline(trimmed.substr(2)) + "</li>\n";
    return;
  }
  if (const size_t start = OrderedItemStart(trimmed); start != std::string_view::npos) {
    if (!f.ordered) {
      out += "<ol>\n";
      f.ordered = true;
    }
    out += "<li>" + ALL_ConvertMarkdownInline(trimmed.substr(start)) + "</li>\n";
    return;
  }
  CloseUnordered(f, out);
  CloseOrdered(f, out);
  out += "<p>" + ALL_ConvertMarkdownInline(raw) + "</p>\n";
}

// Replaces text[from, to) by the replacement.
void Splice(std::string& text, size_t from, size_t to, const std::string& replacement) {
  text.replace(from, to - from, replacement);
}

// Each rule below replaces its first occurrence until none is complete. A search
// resumes where the last occurrence began: nothing before it can match any more, but
// the text that replaced it may hold the start of the next one.

void ApplyImages(std::string& text) {
  size_t from = 0;
  for (;;) {
    const size_t p = text.find("![", from);
    if (p == std::string::npos) return;
    const size_t close = text.find(')', p);
    const size_t mid = text.find("](", p);
    if (close == std::string::npos || mid == std::string::npos || mid > close) return;
    Splice(text, p, close + 1,
           "<img src='" + text.substr(mid + 2, close - mid - 2) + "' alt='" +
               text.substr(p + 2, mid - p - 2) + "'>");
    from = p;
  }
}

void ApplyLinks(std::string& text) {
  size_t from = 0;
  for (;;) {
    const size_t p = text.find('[', from);
    if (p == std::string::npos) return;
    if (p > 0 && text[p - 1] == '!') return;
    const size_t mid = text.find("](", p);
    if (mid == std::string::npos) return;
    const size_t close = text.find(')', mid + 2);
    if (close == std::string::npos) return;
    Splice(text, p, close + 1,
           "<a href='" + text.substr(mid + 2, close - mid - 2) + "'>" +
               text.substr(p + 1, mid - p - 1) + "</a>");
    from = p;
  }
}

void ApplyPairs(std::string& text, std::string_view mark, const char* open, const char* close) {
  size_t from = 0;
  for (;;) {
    const size_t p = text.find(mark, from);
    if (p == std::string::npos) return;
    const size_t q = text.find(mark, p + mark.size());
    if (q == std::string::npos) return;
    Splice(text, p, q + mark.size(),
           open + text.substr(p + mark.size(), q - p - mark.size()) + close);
    from = p;
  }
}

}  // namespace

std::string ALL_ReadTextFile(std::string_view path) {
  std::vector<std::string> lines;
  if (!plat::ReadTextLines(path, lines)) return {};
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

std::string ALL_ConvertMarkdownToHtml(std::string_view markdown) {
  std::string out = kPageHead;
  Flags f;
  // Every field between line feeds is a line, so a final line feed gives one last
  // empty line (which closes open lists, quotes and tables).
  for (;;) {
    const size_t end = markdown.find('\n');
    std::string_view line = markdown.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ConvertLine(line, f, out);
    if (end == std::string_view::npos) break;
    markdown.remove_prefix(end + 1);
  }
  CloseUnordered(f, out);
  CloseOrdered(f, out);
  if (f.code) out += "</code></pre>\n";
  CloseTable(f, out);
  CloseQuote(f, out);
  out += "</body></html>";
  return out;
}

std::string ALL_ConvertMarkdownInline(std::string_view text) {
  std::string out(text);
  ApplyImages(out);
  ApplyLinks(out);
  ApplyPairs(out, "**", "<strong>", "</strong>");
  ApplyPairs(out, "*", "<em>", "</em>");
  ApplyPairs(out, "`", "<code>", "</code>");
  return out;
}

std::string ALL_MakeAnchorId(std::string_view heading) {
  std::string id;
  for (char c : TrimBlanks(heading)) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      id += c;
    } else if (c == ' ' || c == '_') {
      id += '-';
    }
  }
  return id;
}
