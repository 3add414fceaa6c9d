// Tinted icons and images: two-colour artwork (a background and an ink, anti-aliased
// between them) repainted in two colours of the active palette, the watermark of the
// graph, and the shared panel icons. Colours are 0x00BBGGRR (red in the low byte);
// created images are 24-bit. Main thread only.
#pragma once
#include <cstdint>
#include <string_view>

// Image numbers of the shared panel icons and the plain panel images.
constexpr int64_t kTickGreenImage = 1600;
constexpr int64_t kClockBlackImage = 1601;
// Image number of the graph's watermark, built by the per-model set-up.
constexpr int64_t kWatermarkImage = 2261;

// Euclidean distance of two colours in red, green and blue, to the nearest integer
// (black to white is 442). Pure.
int64_t ALL_GetColourDistance(int64_t a, int64_t b);

// The colour that pixel takes when artwork in oldBackground/oldInk is repainted in
// newBackground/newInk: exactly oldBackground gives newBackground, else exactly oldInk
// gives newInk, else the mix (1 - t) newBackground + t newInk with t = distance to
// oldBackground / distance of the old colours (at least 1), in single precision,
// clamped to 0 .. 1, each channel to the nearest integer with halves to even. Pure.
int64_t ALL_TintPixel(int64_t pixel, int64_t oldBackground, int64_t oldInk,
                      int64_t newBackground, int64_t newInk);

// The colour that a watermark artwork pixel takes: bluish pixels (blue > 200 and more
// than red + 10) mix background towards accentColour by 1 - red/255, dark greyish ones
// (value < 0.55, saturation < 0.2) towards shadeColour by 1 - value, all others are
// background; single precision, halves to even. Pure.
int64_t ALL_WatermarkPixel(int64_t pixel, int64_t background, int64_t shadeColour,
                           int64_t accentColour);

// The most frequent colour of the image's border pixels (top and bottom rows, then left
// and right columns; corners count twice); of equally frequent colours the one that
// reached the count first. Black when the image cannot be read.
int64_t ALL_FindBorderColour(int64_t image);

// The colour within the central square of the image (half-size a quarter of the
// smaller side, at least 5, clipped to the image) that lies farthest from background,
// the first one scanned on ties; background itself when none differs or the image
// cannot be read.
int64_t ALL_FindInkColour(int64_t image, int64_t background);

// Repaints the image in place: pixels of exactly oldBackground become newBackground,
// of exactly oldInk newInk, every other pixel the mix of the two new colours at its
// distance from oldBackground relative to the old span (single precision, each channel
// to the nearest integer, halves to even). The tolerance (percent) has no effect on
// the picture. Leaves the image unchanged when it cannot be drawn on.
void ALL_RecolourImage(int64_t image, int64_t oldBackground, int64_t oldInk,
                       int64_t newBackground, int64_t newInk, int64_t tolerance);

// Loads two-colour artwork from file and builds image `image` (or a new image for -1)
// at its size, 24-bit, repainted in background and ink. Returns the image number, 0
// when the file cannot be loaded or the image cannot be created (an existing image of
// that number is then left as it was only when the file could not be loaded).
int64_t ALL_LoadTintedImage(int64_t image, std::string_view file, int64_t background,
                            int64_t ink, int64_t tolerance);

// Builds the faded watermark: the file's artwork on white, scaled to size x size, then
// bluish pixels mixed from background towards accentColour, dark greyish pixels from
// background towards shadeColour, everything else background. Returns the image number
// (a new one for -1), 0 on failure.
int64_t ALL_MakeWatermark(int64_t image, std::string_view file, int64_t background,
                          int64_t shadeColour, int64_t accentColour, int64_t size);

// Builds the shared panel icons (2154 .. 2229) from the current palette, tinted
// controlPaper/controlText, and loads images 1600 and 1601 unchanged. Missing files
// are skipped silently.
void ALL_LoadPanelIcons();
