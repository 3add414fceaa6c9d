// Tinting of two-colour artwork, the watermark and the panel icons.
#include "core/images.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/core_state.h"
#include "platform/draw.h"
#include "platform/ui.h"

namespace {

// Fits artwork to the colour palette by measuring how far each pixel lies from the old background
// and blending the new colours by that share. ALL_LoadPanelIcons sends its table through
// ALL_LoadTintedImage, which learns the old colours from the file's border and centre, then
// repaints a copy. Watermarks take their own path, with fixed thresholds instead of sampled
// colours. Each helper closes its drawing pass before the next one opens.
constexpr int64_t kPanelTolerance = 50;   // percent; what every caller passes

// The masks drop everything above bit 23, so only the three colour bytes enter a distance or a
// blend.
int Red(int64_t c) { return static_cast<int>(c & 0xFF); }
int Green(int64_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(int64_t c) { return static_cast<int>((c >> 16) & 0xFF); }
// Each argument must lie within 0 .. 255, or its bits spill into the neighbouring channel;
// MixChannel's clamp ensures that for Mix.
int64_t Rgb(int r, int g, int b) {
  return static_cast<int64_t>(r) | (static_cast<int64_t>(g) << 8) | (static_cast<int64_t>(b) << 16);
}

// One channel of (1 - t) x from + t x to, in single precision, to the nearest integer
// with halves to even (the default rounding mode), kept within 0 .. 255.
int MixChannel(int from, int to, float t) {
  // At t = 0.5, 0 to 5 gives 2.5, which rounds to 2, while 255 to 0 gives 127.5, which rounds to
  // 128.
  const float v = (1.0f - t) * static_cast<float>(from) + t * static_cast<float>(to);
  const float rounded = std::nearbyint(v);
  return static_cast<int>(std::clamp(rounded, 0.0f, 255.0f));
}

int64_t Mix(int64_t from, int64_t to, float t) {
  return Rgb(MixChannel(Red(from), Red(to), t), MixChannel(Green(from), Green(to), t),
             MixChannel(Blue(from), Blue(to), t));
}

// Opens a drawing pass on the image; false when it cannot be drawn on.
bool StartImagePass(int64_t image) { return plat::StartDrawing(plat::ImageTarget(image)); }

// A look names the background first and the ink second, so kTextPaper is the inverted form of
// kPaperText. The same file may serve several rows, each with its own image number.
struct PanelIcon {
  int64_t image;
  const char* file;
  enum Look { kPaperText, kTextPaper, kBlackText } look;
};

// In the order in which they are built.
constexpr PanelIcon kPanelIcons[] = {
    {2154, "graphics/1x/fft.png", PanelIcon::kPaperText},
    {2155, "graphics/1x/fft.png", PanelIcon::kTextPaper},
    {2157, "graphics/1x/file.png", PanelIcon::kPaperText},
    {2158, "graphics/1x/file.png", PanelIcon::kTextPaper},
    {2205, "graphics/1x/scope.png", PanelIcon::kPaperText},
    {2206, "graphics/1x/scope.png", PanelIcon::kTextPaper},
    {2207, "graphics/1x/settings.png", PanelIcon::kPaperText},
    {2211, "graphics/1x/settings.png", PanelIcon::kPaperText},
    {2212, "graphics/1x/settings.png", PanelIcon::kTextPaper},
    {2209, "graphics/1x/settings.png", PanelIcon::kPaperText},
    {2210, "graphics/1x/settings.png", PanelIcon::kTextPaper},
    {2222, "graphics/1x/synth_0.png", PanelIcon::kPaperText},
    {2223, "graphics/1x/synth_1.png", PanelIcon::kTextPaper},
    {2224, "graphics/1x/values_null.png", PanelIcon::kPaperText},
    {2226, "graphics/1x/values_vertical.png", PanelIcon::kPaperText},
    {2225, "graphics/1x/values_horizontal.png", PanelIcon::kPaperText},
    {2227, "graphics/1x/zoom.png", PanelIcon::kPaperText},
    {2228, "graphics/1x/zoom.png", PanelIcon::kPaperText},
    {2229, "graphics/1x/settings.png", PanelIcon::kBlackText},
};

}  // namespace

// Straight-line distance in RGB space, from 0 to 442 (black to white). Colours that differ at all
// are at least 1 apart, so 0 means equal channels, and callers use it as an equality test.
int64_t ALL_GetColourDistance(int64_t a, int64_t b) {
  const double dr = Red(a) - Red(b);
  const double dg = Green(a) - Green(b);
  const double db = Blue(a) - Blue(b);
  // The root of a whole number is never halfway between two integers.
  return std::lround(std::sqrt(dr * dr + dg * dg + db * db));
}

// With white background and black ink, grey 0x808080 is 220 from white out of a span of 442, so t
// is about 0.498; recoloured to black background and white ink, each channel becomes 127. Only the
// distance counts: different hues equally far from the old background get the same shade.
int64_t ALL_TintPixel(int64_t pixel, int64_t oldBackground, int64_t oldInk,
                      int64_t newBackground, int64_t newInk) {
  const int64_t dBg = ALL_GetColourDistance(pixel, oldBackground);
  if (dBg == 0) return newBackground;
  if (ALL_GetColourDistance(pixel, oldInk) == 0) return newInk;
  int64_t span = ALL_GetColourDistance(oldInk, oldBackground);
  // Equal old colours, as from a blank image, would divide by zero. With 1, a pixel that differs
  // from them gets the full new ink.
  if (span == 0) span = 1;
  const float t = std::clamp(static_cast<float>(dBg) / static_cast<float>(span), 0.0f, 1.0f);
  return Mix(newBackground, newInk, t);
}

int64_t ALL_WatermarkPixel(int64_t pixel, int64_t background, int64_t shadeColour,
                           int64_t accentColour) {
  const int r = Red(pixel), g = Green(pixel), b = Blue(pixel);
  const int high = std::max({r, g, b});
  const int low = std::min({r, g, b});
  const float v = static_cast<float>(high) / 255.0f;
  // Pure black has no brightness to divide by and counts as grey.
  const float s = high == 0 ? 0.0f : static_cast<float>(high - low) / static_cast<float>(high);
  // Green takes no part. This test and the dark one cannot both hold, since blue above 200 puts v
  // above 0.78. A pixel with red 51 and blue 255 gets 0.8 of the accent.
  if (b > 200 && b > r + 10) {
    // Bluish artwork: the less red, the stronger the accent.
    const float a = std::clamp(1.0f - static_cast<float>(r) / 255.0f, 0.0f, 1.0f);
    return Mix(background, accentColour, a);
  }
  // The brightest channel may be at most 140. Grey 51 has v = 0.2 and takes 0.8 of the shade.
  if (v < 0.55f && s < 0.2f) {
    // Dark greyish artwork: the darker, the stronger the shade.
    const float a = std::clamp(1.0f - v, 0.0f, 1.0f);
    return Mix(background, shadeColour, a);
  }
  // White and other light or strongly coloured pixels vanish into the background.
  return background;
}

// Takes the most frequent colour on the outer edge as the background. Returns 0, the value of
// black, when the image cannot be drawn on.
int64_t ALL_FindBorderColour(int64_t image) {
  if (!StartImagePass(image)) return 0;
  const int width = plat::ImageWidth(image);
  const int height = plat::ImageHeight(image);
  std::unordered_map<int64_t, int64_t> counts;
  int64_t best = 0;
  int64_t bestCount = 0;
  auto count = [&](int x, int y) {
    const int64_t colour = plat::Point(x, y);
    // Only a count that exceeds the best replaces it: the first colour to reach the
    // highest count wins.
    if (++counts[colour] > bestCount) {
      bestCount = counts[colour];
      best = colour;
    }
  };
  // The corners are counted by both loops and so weigh double.
  for (int x = 0; x < width; ++x) {
    count(x, 0);
    count(x, height - 1);
  }
  for (int y = 0; y < height; ++y) {
    count(0, y);
    count(width - 1, y);
  }
  plat::StopDrawing();
  return best;
}

int64_t ALL_FindInkColour(int64_t image, int64_t background) {
  if (!StartImagePass(image)) return background;
  const int width = plat::ImageWidth(image);
  const int height = plat::ImageHeight(image);
  const int cx = width / 2;
  const int cy = height / 2;
  // The search square reaches a quarter of the shorter side from the centre, but at least 5
  // pixels: a 64 x 32 image is searched over x 24 .. 40 and y 8 .. 24.
  const int r = std::max(std::min(width, height) / 4, 5);
  int64_t ink = background;
  int64_t farthest = 0;
  for (int y = cy - r; y <= cy + r; ++y) {
    // In images under 11 pixels the minimum reach runs past the edges.
    if (y < 0 || y >= height) continue;
    for (int x = cx - r; x <= cx + r; ++x) {
      if (x < 0 || x >= width) continue;
      const int64_t colour = plat::Point(x, y);
      const int64_t d = ALL_GetColourDistance(colour, background);
      // On a tie the first pixel in row order stays. If nothing differs, the background itself is
      // returned as ink.
      if (d > farthest) {
        farthest = d;
        ink = colour;
      }
    }
  }
  plat::StopDrawing();
  return ink;
}

void ALL_RecolourImage(int64_t image, int64_t oldBackground, int64_t oldInk,
                       int64_t newBackground, int64_t newInk, int64_t /*tolerance*/) {
  // The tolerance takes no part: every shade between the two old colours maps onto
  // the line between the new ones, which keeps anti-aliased edges smooth.
  if (!StartImagePass(image)) return;
  const int width = plat::ImageWidth(image);
  const int height = plat::ImageHeight(image);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Repainting in place works because each result depends on its own pixel alone.
      const int64_t pixel = plat::Point(x, y);
      plat::Plot(x, y, ALL_TintPixel(pixel, oldBackground, oldInk, newBackground, newInk));
    }
  }
  plat::StopDrawing();
}

int64_t ALL_LoadTintedImage(int64_t image, std::string_view file, int64_t background,
                            int64_t ink, int64_t tolerance) {
  tolerance = std::clamp<int64_t>(tolerance, 0, 100);
  const int64_t source = plat::LoadImage(plat::kNewNumber, file);
  // Returning here leaves an image already held under the requested number untouched.
  if (source == 0) return 0;
  const int64_t oldBackground = ALL_FindBorderColour(source);
  const int64_t oldInk = ALL_FindInkColour(source, oldBackground);

  int64_t target = plat::kNewNumber;
  if (image != -1) {
    // The old image goes only after the new file has loaded and been sampled; if creation then
    // fails, the number stays empty.
    if (plat::ImageExists(image)) plat::FreeImage(image);
    target = image;
  }
  // A new image starts black; transparent source pixels blend onto that.
  const int64_t tinted = plat::CreateImage(target, plat::ImageWidth(source),
                                           plat::ImageHeight(source), 24, 0);
  if (tinted == 0) {
    plat::FreeImage(source);
    return 0;
  }
  if (StartImagePass(tinted)) {
    plat::DrawImage(source, 0, 0);
    plat::StopDrawing();
  }
  ALL_RecolourImage(tinted, oldBackground, oldInk, background, ink, tolerance);
  plat::FreeImage(source);
  // For image -1 this is the newly assigned number, which the caller needs to use or free the
  // image.
  return tinted;
}

int64_t ALL_MakeWatermark(int64_t image, std::string_view file, int64_t background,
                          int64_t shadeColour, int64_t accentColour, int64_t size) {
  const int64_t loaded = plat::LoadImage(plat::kNewNumber, file);
  if (loaded == 0) return 0;
  const int side = static_cast<int>(size);
  // Canvas left uncovered stays white, which ALL_WatermarkPixel turns into plain background.
  const int64_t work = plat::CreateImage(plat::kNewNumber, side, side, 24, 0xFFFFFF);
  if (work == 0) {
    plat::FreeImage(loaded);
    return 0;
  }
  if (StartImagePass(work)) {
    // Both sides are scaled to the same length, so artwork that is not square is stretched.
    plat::DrawImageScaled(loaded, 0, 0, side, side);
    plat::StopDrawing();
  }
  plat::FreeImage(loaded);

  int64_t target = image;
  if (image == -1) {
    target = plat::kNewNumber;
  } else if (plat::ImageExists(image)) {
    plat::FreeImage(image);
  }
  const int64_t mark = plat::CreateImage(target, side, side, 24, 0);
  if (mark == 0) {
    plat::FreeImage(work);
    return 0;
  }
  if (StartImagePass(mark)) {
    plat::DrawImage(work, 0, 0);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const int64_t pixel = plat::Point(x, y);
        plat::Plot(x, y, ALL_WatermarkPixel(pixel, background, shadeColour, accentColour));
      }
    }
    plat::StopDrawing();
  }
  plat::FreeImage(work);
  return mark;
}

void ALL_LoadPanelIcons() {
  // The palette must be filled first, as its colours are fixed into the pixels here. After a
  // palette change a further call rebuilds the icons under the same numbers.
  const int64_t paper = colours.controlPaper;
  const int64_t text = colours.controlText;
  for (const PanelIcon& icon : kPanelIcons) {
    int64_t background = paper;
    int64_t ink = text;
    if (icon.look == PanelIcon::kTextPaper) {
      background = text;
      ink = paper;
    } else if (icon.look == PanelIcon::kBlackText) {
      // Only the background changes; the ink stays the control text colour.
      background = 0;
    }
    // The result is not checked, so one icon that fails does not stop the rest.
    ALL_LoadTintedImage(icon.image, icon.file, background, ink, kPanelTolerance);
  }
  // These two keep their own colours and do not follow the palette.
  plat::LoadImage(kTickGreenImage, "graphics/tick_green.png");
  plat::LoadImage(kClockBlackImage, "graphics/clock_black_19x19.png");
}
