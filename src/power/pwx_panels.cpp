// The PWX70's channel panel and tools panel.
#include "power/pwx_panels.h"

#include <initializer_list>
#include <string>

#include "common/translate.h"
#include "common/units.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "platform/draw.h"
#include "power/pwx_state.h"
#include "ribbon/ribbon_buttons.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "ribbon/tiles.h"

namespace {

// Draws the channel grid and the tools column with fixed pixel arithmetic and registers the hit
// areas of the channel controls. PWX_DrawChannelPanel walks a table of rows, writes each row's
// texts into HitAreaText and then calls PWX_DrawChannelControl, which reads two of them back, so
// the texts must be set first. IsDrawingStarted tells a procedure whether a drawing is already
// open. The tools panel places its rows through the shared ribbon cursor, which it resets before
// the first button.
constexpr int64_t kUnit = 24;                        // grid unit of the controls
constexpr int64_t kControlWidth = 6 * kUnit - 3;     // 141
constexpr int64_t kControlHeight = 3 * kUnit;        // 72
// Wider than a control by 3 pixels, which is the gap between columns: the second column starts at
// 144 and ends at 285.
constexpr int64_t kColumnStep = 6 * kUnit;           // 144
constexpr int64_t kRowStep = 3 * kUnit + 2;          // 74
constexpr int64_t kBarLength = 12;
constexpr int64_t kBarThickness = 2;
constexpr int64_t kRangeFont = 3;
constexpr int64_t kLabelFont = 1;
constexpr int64_t kOffAccent = 0x303030;             // RGB 48, 48, 48
constexpr int64_t kHeadingHeight = 16;
constexpr int64_t kHeadingFill = 0x757575;           // RGB 117, 117, 117

// The drawing calls get int while the layout is worked out in int64_t, so a coordinate must fit an
// int.
int Px(int64_t v) { return static_cast<int>(v); }

struct ChannelRow {
  int64_t base;
  int64_t column, row;
  const char* label;
  const char* caption;
  int64_t accent;            // 0x00BBGGRR; V1 and C1 follow their trace switch
};

constexpr ChannelRow kChannels[] = {
    {kPwxChannelV1, 0, 0, " V1", "Auto range", 0x00FFFF},    // RGB 255, 255, 0
    {kPwxChannelC1, 1, 0, " C1", "Manual range", 0x0000FF},  // RGB 255, 0, 0
    {kPwxChannelV2, 0, 1, " V2", "Auto range", 0x757575},    // RGB 117, 117, 117
    {kPwxChannelC2, 1, 1, " C2", "Manual range", 0xFFB04B},  // RGB 75, 176, 255
    {kPwxChannelV3, 0, 2, " V3", "Auto range", 0xCBC0FF},    // RGB 255, 192, 203
    {kPwxChannelC3, 1, 2, " C3", "Manual range", 0x00FF00},  // RGB 0, 255, 0
};

// Only V1 and C1 follow live ranges; the four inactive boxes show fixed texts.
std::string RangeText(int64_t base) {
  if (base == kPwxChannelV1) return ALL_FormatValueWithUnit(PWX_VoltageRange, "volts", 3, 1);
  if (base == kPwxChannelC1) return ALL_FormatValueWithUnit(PWX_CurrentRange, "amps", 3, 1);
  return base == kPwxChannelV2 || base == kPwxChannelV3 ? "300 V" : "10 A";
}

int64_t Accent(const ChannelRow& row) {
  if (row.base == kPwxChannelV1 && PWX_VoltageTraceOn == 0) return kOffAccent;
  if (row.base == kPwxChannelC1 && PWX_ShowCurrentTrace == 0) return kOffAccent;
  return row.accent;
}

void PanelButtons(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height,
                  std::initializer_list<RibbonButtonProcedure*> buttons) {
  for (RibbonButtonProcedure* button : buttons) button(image, kModePanel, x, y, width, height);
  ALL_NextPanelRow(x);
}

}  // namespace

int64_t PWX_DrawChannelPanel(int64_t image, int64_t x, int64_t y, int64_t, int64_t) {
  for (const ChannelRow& row : kChannels) {
    // The bases lie 9 apart, so the offsets 2 to 6 written here stay clear of the next control's
    // ids.
    HitAreaText[row.base + 2] = RangeText(row.base);
    HitAreaText[row.base + 3] = row.label;
    HitAreaText[row.base + 4] = "";
    HitAreaText[row.base + 5] = ALL_Translate(row.caption);
    HitAreaText[row.base + 6] = "";
    PWX_DrawChannelControl(image, x + row.column * kColumnStep, y + row.row * kRowStep, 0, 0,
                           row.base, colours.controlText, colours.controlPaperActive,
                           colours.controlPaper, 0, Accent(row));
  }
  return 0;
}

int64_t PWX_DrawChannelControl(int64_t image, int64_t x, int64_t y, int64_t, int64_t,
                               int64_t baseId, int64_t textColour, int64_t buttonColour,
                               int64_t fieldColour, int64_t labelColour, int64_t accentColour) {
  // Inside a caller's open drawing the control neither starts nor stops one. If its own start
  // fails, it returns before any hit area is registered.
  const bool own = IsDrawingStarted == 0;
  if (own && !plat::StartDrawing(plat::ImageTarget(image))) return 0;
  // With h = 72, q is 17: the accent strip takes the top 18 rows, the lower part is 53 high, and 1
  // pixel of accent remains as a border below it.
  constexpr int64_t w = kControlWidth, h = kControlHeight, q = (h - 2) / 4;
  const int64_t lowerTop = y + q + 1;
  const int64_t lowerHeight = h - q - 2;
  plat::Box(Px(x), Px(y), Px(w), Px(h), accentColour);
  plat::Box(Px(x + 1), Px(lowerTop), Px(w - 2), Px(lowerHeight), fieldColour);

  // [-] and [+] with their bars centred.
  const int64_t minusX = x + 1, plusX = x + w - 25;
  const int64_t midY = lowerTop + lowerHeight / 2;
  for (const int64_t bx : {minusX, plusX}) {
    plat::Box(Px(bx), Px(lowerTop), Px(kUnit), Px(lowerHeight), buttonColour);
    plat::Box(Px(bx + (kUnit - kBarLength) / 2), Px(midY - kBarThickness / 2), Px(kBarLength),
              Px(kBarThickness), textColour);
  }
  // The upright bar turns the second minus into a plus; both bars are 12 by 2 and cross at midY.
  plat::Box(Px(plusX + (kUnit - kBarThickness) / 2), Px(midY - kBarLength / 2), Px(kBarThickness),
            Px(kBarLength), textColour);
  ALL_SetHitArea(baseId, minusX, lowerTop, minusX + kUnit, lowerTop + lowerHeight);
  ALL_SetHitArea(baseId + 1, plusX, lowerTop, plusX + kUnit, lowerTop + lowerHeight);

  const int64_t fieldX = x + 25;
  // The field is 2 x 17 = 34 high, less than the 53 of the buttons beside it.
  plat::Box(Px(fieldX), Px(lowerTop), Px(w - 50), Px(2 * q), fieldColour);
  ALL_SetHitArea(baseId + 2, fieldX, lowerTop, fieldX + w - 50, lowerTop + 2 * q);

  const std::string& range = HitAreaText[baseId + 2];
  plat::SetDrawingFont(kRangeFont);
  const int64_t rw = plat::TextWidth(range);
  const int64_t rh = plat::TextHeight(range);
  // Centred on the whole control: a text 40 wide starts at x + 70 - 20 = x + 50.
  const int64_t rx = x + w / 2 - rw / 2;
  const int64_t ry = lowerTop + lowerHeight / 2 - rh / 2 - 1;
  plat::DrawText(Px(rx), Px(ry), range, textColour, fieldColour);
  // Id base + 3 has two roles: its rectangle surrounds the range text, while its HitAreaText entry
  // holds the channel label drawn in the strip.
  ALL_SetHitArea(baseId + 3, rx, ry, rx + rw, ry + rh);

  const std::string& label = HitAreaText[baseId + 3];
  plat::SetDrawingFont(kLabelFont);
  plat::DrawText(Px(x + 25), Px(y + q / 2 - plat::TextHeight(label) / 2 + 1), label, labelColour,
                 accentColour);
  if (own) plat::StopDrawing();
  return 0;
}

int64_t PWX_DrawToolsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height) {
  const bool opened = plat::StartDrawing(plat::ImageTarget(image));
  // Set for the whole panel so that a procedure which tests the flag, as PWX_DrawChannelControl
  // does, joins this drawing instead of opening its own.
  IsDrawingStarted = 1;
  RibbonItemGap = 1;
  plat::Box(Px(x), Px(y), Px(width), Px(height), colours.smorgasbordBackground);
  RibbonCursorX = x;
  RibbonCursorY = y;
  RibbonRowHeight = 0;

  PanelButtons(image, x, y, width, height, {ALL_RibbonConnectButton, ALL_RibbonCommsButton});
  PanelButtons(image, x, y, width, height,
               {ALL_RibbonSettingsButton, ALL_RibbonHelpButton, ALL_RibbonAdvancedButton});
  ALL_DrawRibbonGroupLabel(image, x, RibbonCursorY, width, kHeadingHeight,
                           ALL_Translate("DISPLAYED RESULTS"), colours.controlBackground,
                           kHeadingFill);
  // Moves the cursor to the left edge below the heading; the row height is then cleared so that it
  // is not added a second time.
  RibbonCursorX = x;
  RibbonCursorY += RibbonRowHeight;
  RibbonRowHeight = 0;
  ALL_DrawRibbonTileSessionFile(image, 2, x, y, width, height);

  // The gap and the flag are shared state, so both go back to 0 before the panel returns.
  RibbonItemGap = 0;
  IsDrawingStarted = 0;
  // Stops the drawing only if the start above succeeded, which keeps the two calls paired.
  if (opened) plat::StopDrawing();
  return 0;
}
