// The manuals' markdown dialect turned into one HTML page for the help viewer:
// headings of four levels with anchor ids, fenced code, rules, quotes, pipe tables,
// flat lists and one paragraph per line, with five inline rules (images, links, bold,
// italic, inline code). Text outside code blocks passes into the page unescaped, so a
// manual may carry HTML of its own.
#pragma once
#include <string>
#include <string_view>

// The file's lines, each followed by one "\n" (the last one too); "" when the file
// cannot be read or has no lines. Lines may end in CR LF, LF or CR. Any thread.
std::string ALL_ReadTextFile(std::string_view path);

// The whole page: doctype, head with the built-in style sheet, the converted lines,
// the closing tags of whatever is still open and "</body></html>" (no final line
// feed). Never fails. Pure.
std::string ALL_ConvertMarkdownToHtml(std::string_view markdown);

// The text with the inline rules applied in this order, each to its first occurrence
// until none is complete: image "![alt](src)", link "[text](href)", "**bold**",
// "*italic*", "`code`". Pure.
std::string ALL_ConvertMarkdownInline(std::string_view text);

// Anchor id of a heading: blanks trimmed, lower-cased, a-z and 0-9 kept, each blank
// and "_" made "-", everything else dropped ("Save / Load Setups" gives
// "save--load-setups"). Pure.
std::string ALL_MakeAnchorId(std::string_view heading);
