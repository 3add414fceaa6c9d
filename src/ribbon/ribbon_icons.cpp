// Button icons drawn in code.
#include "ribbon/ribbon_icons.h"

#include <string_view>

#include "platform/draw.h"

namespace {

constexpr int kIconWidth = 72;
constexpr int kIconHeight = 48;
constexpr int64_t kTwoLineFont = 2;
constexpr int64_t kInfoFont = 9;

// The frame of the Info icon's graph.
constexpr int kFrameLeft = 8;
constexpr int kFrameTop = 4;
constexpr int kFrameWidth = 56;
constexpr int kFrameHeight = 40;

// Creates the icon's image filled with background and opens a pass on it; false when
// either fails (nothing is drawn then).
bool StartIcon(int64_t image, int64_t background) {
  if (plat::CreateImage(image, kIconWidth, kIconHeight, 32, background) == 0) return false;
  if (!plat::StartDrawing(plat::ImageTarget(image))) return false;
  plat::Box(0, 0, kIconWidth, kIconHeight, background);
  return true;
}

int64_t DrawTwoLineIcon(int64_t image, int64_t background, int64_t ink, std::string_view upper,
                        std::string_view lower) {
  if (!StartIcon(image, background)) return 0;
  plat::SetDrawingMode(plat::kDrawTransparentText);
  plat::SetDrawingFont(kTwoLineFont);
  plat::DrawText((kIconWidth - plat::TextWidth(upper)) / 2, 2, upper, ink);
  plat::Box(6, 24, 60, 1, ink);
  plat::DrawText((kIconWidth - plat::TextWidth(lower)) / 2, 27, lower, ink);
  plat::StopDrawing();
  return 0;
}

}  // namespace

int64_t TRX_DrawIconHfeGm(int64_t image, int64_t background, int64_t ink) {
  return DrawTwoLineIcon(image, background, ink, "hFE", "gm");
}

int64_t TRX_DrawIconVaRo(int64_t image, int64_t background, int64_t ink) {
  return DrawTwoLineIcon(image, background, ink, "VA", "rO");
}

int64_t ALL_InfoGridColour(int64_t background, int64_t ink) {
  int64_t grid = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int64_t b = (background >> shift) & 0xFF;
    const int64_t i = (ink >> shift) & 0xFF;
    grid |= ((3 * b + i) / 4) << shift;
  }
  return grid;
}

int64_t ALL_DrawIconInfo(int64_t image, int64_t background, int64_t ink, int64_t position) {
  if (!StartIcon(image, background)) return 0;
  plat::Box(kFrameLeft, kFrameTop, kFrameWidth, 1, ink);
  plat::Box(kFrameLeft, kFrameTop + kFrameHeight - 1, kFrameWidth, 1, ink);
  plat::Box(kFrameLeft, kFrameTop, 1, kFrameHeight, ink);
  plat::Box(kFrameLeft + kFrameWidth - 1, kFrameTop, 1, kFrameHeight, ink);
  const int64_t grid = ALL_InfoGridColour(background, ink);
  for (int i = 1; i <= 3; ++i) {
    plat::Box(kFrameLeft + kFrameWidth * i / 4, kFrameTop + 1, 1, kFrameHeight - 2, grid);
  }
  for (int i = 1; i <= 3; ++i) {
    plat::Box(kFrameLeft + 1, kFrameTop + kFrameHeight * i / 4, kFrameWidth - 2, 1, grid);
  }
  if (position >= 0 && position <= 3) {
    plat::SetDrawingMode(plat::kDrawTransparentText);
    plat::SetDrawingFont(kInfoFont);
    const int w = plat::TextWidth("INFO");
    const int h = plat::TextHeight("INFO");
    const bool right = position == 0 || position == 3;
    const bool bottom = position == 0 || position == 1;
    const int x = right ? kFrameLeft + kFrameWidth - w - 3 : kFrameLeft + 3;
    const int y = bottom ? kFrameTop + kFrameHeight - h - 2 : kFrameTop + 2;
    plat::DrawText(x, y, "INFO", ink);
  }
  plat::StopDrawing();
  return 0;
}
