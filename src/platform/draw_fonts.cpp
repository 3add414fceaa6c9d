// Numbered fonts. Sizes are points at 96 dots per inch turned into a pixel size here,
// so that text never depends on the desktop's resolution, and hinting is off, so that
// text metrics are the font's own, the same offscreen and on any display: layouts and
// hit areas are computed from them.
#include <QFont>
#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/draw_internal.h"
#include "platform/draw_testing.h"
#include "platform/ui_internal.h"

namespace plat {

namespace {

constexpr double kDotsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;
constexpr double kDefaultPoints = 10.0;   // the font of a pass that chose none

std::map<int64_t, QFont> gFonts;   // numbered fonts; main thread
std::map<int64_t, uint64_t> gFontGenerations;   // changed by every load and free
uint64_t gFontCounter = 0;

QString FamilyOf(std::string_view face) {
  // Carlito has Calibri's metrics, so texts measure as the layouts expect.
  if (face == "Calibri") return QStringLiteral("Carlito");
  return uidetail::ToQ(face);
}

QFont MakeFont(const QString& family, double points, unsigned flags) {
  QFont font(family);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * kDotsPerInch / kPointsPerInch))));
  font.setWeight((flags & kFontBold) ? QFont::Bold : QFont::Normal);   // 700 or 400
  font.setItalic((flags & kFontItalic) != 0);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy((flags & kFontProof) ? QFont::PreferQuality : QFont::PreferDefault);
  return font;
}

}  // namespace

namespace drawdetail {

const QFont& FontFor(int64_t font) {
  auto it = gFonts.find(font);
  if (it != gFonts.end()) return it->second;
  static const QFont fallback = MakeFont(QStringLiteral("Carlito"), kDefaultPoints, 0);
  return fallback;
}

uint64_t FontGeneration(int64_t font) {
  auto it = gFontGenerations.find(font);
  return it == gFontGenerations.end() ? 0 : it->second;
}

namespace {

// Shaped texts by (font generation, text), in two generations: the texts of the last
// kShapedTextsKept new ones, and the ones before them, which move back on their next
// use. Labels drawn at every frame stay; texts with live numbers pass through, so the
// cache never holds more than twice the bound. The font's generation changes at every
// load and free of its number, so a font loaded again is shaped anew.
constexpr size_t kShapedTextsKept = 2048;
using ShapedTexts = std::unordered_map<std::string, ShapedText>;
ShapedTexts gRecentTexts, gOlderTexts;   // main thread
bool gShapedTextCacheOn = true;          // tests compare with Qt's own text drawing

// The key of a text: its font's generation (0 for the default font) and its bytes.
void MakeKey(int64_t font, std::string_view text, std::string* key) {
  const uint64_t generation = gFonts.count(font) != 0 ? FontGeneration(font) : 0;
  key->assign(reinterpret_cast<const char*>(&generation), sizeof generation);
  key->append(text);
}

}  // namespace

ShapedText& ShapedTextFor(int64_t font, std::string_view text) {
  static std::string key;   // reused: no allocation per lookup once grown
  MakeKey(font, text, &key);
  if (const auto it = gRecentTexts.find(key); it != gRecentTexts.end()) return it->second;
  auto node = gOlderTexts.extract(key);
  if (gRecentTexts.size() >= kShapedTextsKept) {
    gOlderTexts = std::move(gRecentTexts);
    gRecentTexts.clear();
  }
  if (!node.empty()) return gRecentTexts.insert(std::move(node)).position->second;
  ShapedText shaped;
  shaped.advance = QFontMetrics(FontFor(font)).horizontalAdvance(uidetail::ToQ(text));
  return gRecentTexts.emplace(key, std::move(shaped)).first->second;
}

void LayOutShapedText(int64_t font, std::string_view text, ShapedText* shaped) {
  if (shaped->laidOut) return;
  // One line as wide as it needs, as Qt draws a text at a point.
  QTextLayout layout(uidetail::ToQ(text), FontFor(font));
  layout.setCacheEnabled(true);   // the glyphs stay for glyphRuns after the layout
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (line.isValid()) {
    shaped->ascent = line.ascent();
    shaped->runs = layout.glyphRuns();
  }
  shaped->laidOut = true;
}

bool ShapedTextCacheOn() { return gShapedTextCacheOn; }

int TextAdvance(int64_t font, std::string_view text) { return ShapedTextFor(font, text).advance; }

}  // namespace drawdetail

int64_t LoadFont(int64_t number, std::string_view face, double points, unsigned flags) {
  // Fonts need the application object (Qt's font database lives in it).
  if (!ApplicationReady() || face.empty() || !(points > 0) || points > 1000) return 0;
  if (number == kNewNumber) {
    number = uidetail::NextFreeNumber(gFonts);
  } else if (number <= 0) {
    return 0;   // 0 is the failure value and, in a pass, the default font
  }
  gFonts[number] = MakeFont(FamilyOf(face), points, flags);
  gFontGenerations[number] = ++gFontCounter;
  return number;
}

void FreeFont(int64_t font) {
  gFonts.erase(font);
  gFontGenerations[font] = ++gFontCounter;
}

bool FontExists(int64_t font) { return gFonts.count(font) != 0; }

void SetShapedTextCacheForTest(bool on) {
  drawdetail::gShapedTextCacheOn = on;
  drawdetail::gRecentTexts.clear();
  drawdetail::gOlderTexts.clear();
}

size_t ShapedTextCountForTest() { return drawdetail::gRecentTexts.size() + drawdetail::gOlderTexts.size(); }

}  // namespace plat
