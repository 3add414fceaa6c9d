// The font table of the drawing code.
#include "core/fonts.h"

#include "platform/draw.h"

namespace {

// Walks one fixed table and asks the platform for each font in turn, so a size, weight or quality
// is changed in its row alone.
constexpr const char* kFontFace = "Calibri";

struct FontRow {
  int64_t number;
  double points;
  unsigned flags;   // plat::FontFlag bits
};

constexpr unsigned kPlain = 0;
constexpr unsigned kBold = plat::kFontBold;
constexpr unsigned kProof = plat::kFontProof;

// In the order in which they are created.
constexpr FontRow kFonts[] = {
    {1, 11, kProof},          {2, 11, kBold | kProof}, {3, 20, kBold},
    {4, 20, kBold},           {5, 10, kPlain},         {6, 20, kBold},
    {7, 18, kBold},           {8, 10, kBold},          {9, 10, kPlain},
    {18, 11, kBold | kProof}, {19, 10, kBold | kProof}, {20, 10, kBold | kProof},
    {21, 8, kProof},          {22, 18, kBold},         {23, 14, kBold},
    {24, 8, kBold | kProof},  {5854, 20, kBold},       {5856, 34, kBold},
    {5859, 18, kBold},        {5860, 10, kPlain},      {5861, 10, kPlain},
    {5862, 11, kPlain},
};

}  // namespace

void ALL_LoadFonts(int64_t sizeOffset) {
  for (const FontRow& font : kFonts) {
    // The offset adds the same points to each size and does not scale: 2 turns font 21 from 8 to
    // 10 points and font 5856 from 34 to 36. The smallest rows are 8 points, so it must stay above
    // -8.
    const double points = font.points + static_cast<double>(sizeOffset);
    plat::LoadFont(font.number, kFontFace, points, font.flags);
  }
}
