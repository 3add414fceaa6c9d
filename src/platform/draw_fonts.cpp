// Numbered fonts. Sizes are points at 96 dots per inch turned into a pixel size here,
// so that text never depends on the desktop's resolution, and hinting is off, so that
// text metrics are the font's own, the same offscreen and on any display: layouts and
// hit areas are computed from them.
#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/draw_internal.h"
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

int TextAdvance(int64_t font, std::string_view text) {
  // Keyed by the font's generation (0 for the default font), so a font loaded again
  // under its number is measured anew. Shaping a text costs far more than this lookup.
  static std::unordered_map<std::string, int> widths;
  const uint64_t generation = gFonts.count(font) != 0 ? FontGeneration(font) : 0;
  std::string key(reinterpret_cast<const char*>(&generation), sizeof generation);
  key.append(text);
  if (const auto it = widths.find(key); it != widths.end()) return it->second;
  if (widths.size() >= 8192) widths.clear();   // bounded: texts with live numbers change
  const int width = QFontMetrics(FontFor(font)).horizontalAdvance(uidetail::ToQ(text));
  widths.emplace(std::move(key), width);
  return width;
}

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

}  // namespace plat
