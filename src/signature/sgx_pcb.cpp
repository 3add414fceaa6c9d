// PCB view of the signature analysers.
#include "signature/sgx_pcb.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/core_state.h"
#include "platform/draw.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_table.h"

namespace {

// Draws the board picture with a marker for each placed pin and a crosshair on the current record.
// SGX_DrawPcbPanel scales the picture into the panel and fills a Mapping with the same rectangle,
// which DrawPins and DrawCrosshair use to turn plan coordinates into screen points. The helpers
// draw inside the pass that the panel function has opened. Positions, pin numbers and states are
// read from the plan table at each redraw.
constexpr int64_t kMinimumSize = 20;
constexpr int64_t kLabelFont = 19;
constexpr int64_t kNoImageColour = 0x505050;   // RGB(80, 80, 80)
constexpr int64_t kColumnNumber = 1;
constexpr int64_t kColumnStatus = 9;
constexpr int64_t kColumnPin = 11;
constexpr int64_t kColumnPinX = 17;
constexpr int64_t kColumnPinY = 18;
constexpr int64_t kColumnGolden = 30;

// Reads only the leading whole number: "12.7" gives 12. Empty text, other text and numbers too
// large for int64_t give 0, which the callers treat as not placed when both coordinates are 0.
double CellNumber(int64_t row, int64_t column) {
  const std::string& text = SGX_PlanCell(row, column);
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && *first == ' ') ++first;
  if (first < last && *first == '+') ++first;
  int64_t value = 0;
  if (std::from_chars(first, last, value).ec != std::errc()) return 0.0;
  return static_cast<double>(value);
}

// The fill of a pin's marker; false: the dark outline alone.
bool MarkerFill(int64_t row, int64_t* fill) {
  // A pin without a golden signature gets the plain marker colour whatever its status says.
  if (SGX_PlanCell(row, kColumnGolden) != "Yes") {
    *fill = SGX_ColourPcbMarker;
    return true;
  }
  const std::string& status = SGX_PlanCell(row, kColumnStatus);
  if (status == "Good") *fill = SGX_ColourGood;
  else if (status == "Bad") *fill = SGX_BadColour;
  else if (status == "Untested") *fill = SGX_ColourUntested;
  else if (status == "NoTest") *fill = SGX_ColourNoTest;
  else return false;
  return true;
}

// The panel rectangle on screen and the size of the board image in its own pixels.
struct Mapping {
  int64_t x, y, w, h;
  double iw, ih;
  // Screen point of an image pixel position; false when it falls outside.
  bool Map(double px, double py, int* sx, int* sy) const {
    // With x 100, w 500 and an image 1000 pixels wide, px 250 gives 100 + 125 = 225.
    const double mx = static_cast<double>(x) + std::round(px / iw * static_cast<double>(w));
    const double my = static_cast<double>(y) + std::round(py / ih * static_cast<double>(h));
    // The far edges count as inside. Checking before the casts keeps stray coordinates from
    // overflowing an int.
    if (mx < x || mx > x + w || my < y || my > y + h) return false;
    *sx = static_cast<int>(mx);
    *sy = static_cast<int>(my);
    return true;
  }
};

void DrawPins(const Mapping& m) {
  const int64_t rows = SGX_PlanLastRow();
  for (int64_t row = 1; row <= rows; ++row) {
    const double px = CellNumber(row, kColumnPinX);
    const double py = CellNumber(row, kColumnPinY);
    // A row is skipped only when both coordinates are below 1, so a pin on the very edge with one
    // of them at 0 is still drawn.
    if ((px < 1 && py < 1) || SGX_PlanCell(row, kColumnNumber) == "delete") continue;
    int sx = 0, sy = 0;
    if (!m.Map(px, py, &sx, &sy)) continue;
    int64_t fill = 0;
    const bool filled = MarkerFill(row, &fill);
    // Pin 1 is square and the others are round. The larger shape is painted first, so a rim of it
    // stays visible around the fill.
    if (SGX_PlanCell(row, kColumnPin) == "1") {
      plat::Box(sx - 6, sy - 6, 12, 12, SGX_BackgroundColour);
      if (filled) plat::Box(sx - 5, sy - 5, 10, 10, fill);
    } else {
      plat::Circle(sx, sy, 6, SGX_BackgroundColour);
      if (filled) plat::Circle(sx, sy, 5, fill);
    }
  }
}

void DrawCrosshair(const Mapping& m) {
  const double px = CellNumber(SGX_RecordIndex, kColumnPinX);
  const double py = CellNumber(SGX_RecordIndex, kColumnPinY);
  // A record without a position gets no crosshair.
  if (px < 1 && py < 1) return;
  int sx = 0, sy = 0;
  if (!m.Map(px, py, &sx, &sy)) return;
  const int x = static_cast<int>(m.x);
  const int y = static_cast<int>(m.y);
  plat::Line(x, sy, x + static_cast<int>(m.w), sy, SGX_ForegroundColour);
  plat::Line(sx, y, sx, y + static_cast<int>(m.h), SGX_ForegroundColour);
}

}  // namespace

int64_t SGX_DrawPcbPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height) {
  // Returns 1 before the image is touched; otherwise the result is 0.
  if (width < kMinimumSize || height < kMinimumSize) return 1;
  if (!plat::StartDrawing(plat::ImageTarget(image))) return 0;
  const int ix = static_cast<int>(x);
  const int iy = static_cast<int>(y);
  plat::Box(ix, iy, static_cast<int>(width), static_cast<int>(height), 0);
  plat::SetDrawingMode(plat::kDrawTransparentText);
  plat::SetDrawingFont(kLabelFont);
  if (plat::ImageExists(kSgxPcbImage) && !SGX_PcbImageLoaded.empty()) {
    plat::DrawImageScaled(kSgxPcbImage, ix, iy, static_cast<int>(width), static_cast<int>(height));
    // A reported size of 0 is raised to 1, since Map divides by it.
    const Mapping m{x, y, width, height, std::max(1.0, double(plat::ImageWidth(kSgxPcbImage))),
                    std::max(1.0, double(plat::ImageHeight(kSgxPcbImage)))};
    DrawPins(m);
    // Drawn after the pins so that its lines stay visible across the markers.
    DrawCrosshair(m);
  } else {
    plat::DrawText(ix + 4, iy + 4, "No PCB image", kNoImageColour);
  }
  plat::DrawText(ix + 4, static_cast<int>(y + height - 14), "PCB", colours.accentOrange);
  plat::StopDrawing();
  return 0;
}
