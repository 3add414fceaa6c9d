// The ribbon button protocol's helpers: painter, toggle dot, flow layout, group
// heading, and the steps every button procedure shares.
#include "ribbon/ribbon_protocol.h"

#include <string>

#include "core/core_state.h"
#include "core/images.h"
#include "graph/draw_pass.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "ribbon/compose.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_state.h"

namespace {

constexpr int64_t kBusyMs = 250;
constexpr int64_t kTintTolerance = 50;
constexpr int64_t kDotRadius = 6;
constexpr int64_t kDotHole = 4;
constexpr int64_t kDotCentre = 8;
constexpr int64_t kDotSize = 14;

bool ValidHitId(int64_t id) { return id >= 0 && id < kHitAreaSlots; }

int Px(int64_t v) { return static_cast<int>(v); }

}  // namespace

int64_t ALL_IsZero(int64_t value) { return value == 0 ? 1 : 0; }

int64_t ALL_RibbonFlowLayout(int64_t areaX, int64_t /*areaY*/, int64_t areaWidth,
                             int64_t /*areaHeight*/, int64_t itemWidth, int64_t itemHeight) {
  if (RibbonCursorX + itemWidth > areaX + areaWidth) {
    RibbonCursorX = areaX;
    RibbonCursorY += itemHeight + RibbonItemGap;
  }
  RibbonNextX = RibbonCursorX + itemWidth + RibbonItemGap;
  RibbonNextY = RibbonCursorY;
  if (itemHeight > RibbonRowHeight) RibbonRowHeight = itemHeight;
  return 0;
}

int64_t ALL_DrawRibbonButton(int64_t output, int64_t x, int64_t y, int64_t width,
                             int64_t height, int64_t hitId, int64_t image,
                             std::string_view caption, int64_t alignment, int64_t textColour,
                             int64_t backColour, int64_t lineColour) {
  const bool valid = ValidHitId(hitId);
  {
    SharedDrawPass pass(output);
    if (plat::ImageExists(image)) {
      width = plat::ImageWidth(image);
      height = plat::ImageHeight(image);
      plat::DrawImage(image, Px(x), Px(y));
      if (valid) {
        HitAreaLeft[hitId] = x;
        HitAreaRight[hitId] = x + width;
        HitAreaTop[hitId] = y;
      }
    }
    plat::SetDrawingFont(kRibbonCaptionFont);
    if (!caption.empty()) {
      plat::Box(Px(x), Px(y + height), Px(width), Px(kRibbonCaptionStrip), backColour);
      const int64_t tw = plat::TextWidth(caption);
      const int64_t th = plat::TextHeight(caption);
      int64_t left = x + width / 2 - tw / 2;
      if (alignment == 1) left = x;
      if (alignment == 2) left = x + width - tw;
      plat::SetDrawingMode(plat::kDrawDefault);
      plat::DrawText(Px(left), Px(y + height + kRibbonCaptionStrip / 2 - th / 2), caption,
                     textColour, backColour);
    }
    const int64_t bottom = y + height + kRibbonCaptionStrip - 1;
    plat::Line(Px(x), Px(y), Px(x), Px(bottom), lineColour);
    plat::Line(Px(x + width - 1), Px(y), Px(x + width - 1), Px(bottom), lineColour);
  }
  if (valid) HitAreaBottom[hitId] = y + height + kRibbonCaptionStrip;
  return 0;
}

int64_t ALL_DrawToggleDot(int64_t /*output*/, int64_t x, int64_t y, int64_t flag,
                          int64_t offColour, int64_t hitId) {
  // Into the open pass only: plat draws nothing without one.
  plat::Circle(Px(x + kDotCentre), Px(y + kDotCentre), Px(kDotRadius), colours.controlPaperActive);
  if (flag == 0) plat::Circle(Px(x + kDotCentre), Px(y + kDotCentre), Px(kDotHole), offColour);
  if (hitId > 0) ALL_SetHitArea(hitId, x, y, x + kDotSize, y + kDotSize);
  return 0;
}

int64_t ALL_DrawRibbonGroupLabel(int64_t output, int64_t x, int64_t y, int64_t width,
                                 int64_t height, std::string_view text, int64_t textColour,
                                 int64_t fillColour) {
  ALL_RibbonFlowLayout(x, y, width, height, width, height);
  x = RibbonCursorX;
  y = RibbonCursorY;
  {
    SharedDrawPass pass(output);
    plat::SetDrawingFont(kRibbonHeadingFont);
    plat::Box(Px(x), Px(y), Px(width), Px(height), fillColour);
    const std::string label = " " + std::string(text);
    const int64_t th = plat::TextHeight(label);
    plat::SetDrawingMode(plat::kDrawDefault);
    plat::DrawText(Px(x), Px(y + height / 2 - th / 2), label, textColour, fillColour);
  }
  if (height > RibbonRowHeight) RibbonRowHeight = height;
  return 0;
}

RibbonItem ALL_BeginRibbonItem(int64_t areaX, int64_t areaY, int64_t areaWidth,
                               int64_t areaHeight, int64_t itemWidth, int64_t itemHeight) {
  ALL_RibbonFlowLayout(areaX, areaY, areaWidth, areaHeight, itemWidth, itemHeight);
  return RibbonItem{RibbonCursorX, RibbonCursorY};
}

void ALL_EndRibbonItem() {
  RibbonCursorX = RibbonNextX;
  RibbonCursorY = RibbonNextY;
}

bool ALL_RibbonBusy(int64_t entry) {
  // Busy until the clock has passed the deadline (deadline < clock ends it); the frame
  // drawn in the busy look changes then.
  const bool busy = !(RibbonButtonState[entry] < plat::ElapsedMs());
  if (busy) ALL_DisplayChangesAt(RibbonButtonState[entry] + 1);
  return busy;
}

void ALL_StartRibbonBusy(int64_t entry) { RibbonButtonState[entry] = plat::ElapsedMs() + kBusyMs; }

void ALL_ToggleRibbonShown(int64_t id) { RibbonShown[id] = ALL_IsZero(RibbonShown[id]); }

int64_t ALL_DrawPanelButton(int64_t output, const RibbonItem& at, int64_t areaWidth,
                            int64_t areaHeight, int64_t panelId, int64_t image,
                            std::string_view caption, int64_t textColour, bool hideable) {
  ALL_DrawRibbonButton(output, at.x, at.y, areaWidth, areaHeight, panelId, image, caption, 0,
                       textColour, colours.controlPaper, colours.controlBackground);
  if (hideable) {
    SharedDrawPass pass(output);
    ALL_DrawToggleDot(output, at.x, at.y, RibbonShown[panelId], colours.controlPaper,
                      ALL_RibbonDotId(panelId));
  }
  return 0;
}

bool ALL_BeginPanelDraw(int64_t image, int64_t x, int64_t y) {
  const bool opened = plat::StartDrawing(plat::ImageTarget(image));
  IsDrawingStarted = 1;
  RibbonCursorX = x;
  RibbonCursorY = y;
  RibbonRowHeight = 0;
  return opened;
}

void ALL_EndPanelDraw(bool opened) {
  IsDrawingStarted = 0;
  if (opened) plat::StopDrawing();
}

void ALL_NextPanelRow(int64_t x) {
  RibbonCursorX = x;
  RibbonCursorY += RibbonRowHeight;
  RibbonRowHeight = 0;
}

int64_t ALL_RunPanelModes(int64_t mode, int64_t output, const RibbonItem& at, int64_t areaWidth,
                          int64_t areaHeight, int64_t panelId, int64_t image,
                          std::string_view caption, int64_t textColour) {
  if (mode == kModePanel) {
    ALL_DrawPanelButton(output, at, areaWidth, areaHeight, panelId, image, caption, textColour,
                        true);
  } else if (mode == kModeToggleShown) {
    ALL_ToggleRibbonShown(panelId);
  }
  return 0;
}

int64_t ALL_DrawSelfDrawnButton(int64_t output, const RibbonItem& at, int64_t panelId,
                                int64_t image, std::string_view caption) {
  const int64_t x = at.x, y = at.y;
  {
    SharedDrawPass pass(output);
    if (plat::ImageExists(image)) plat::DrawImage(image, Px(x), Px(y));
    plat::SetDrawingFont(kRibbonCaptionFont);
    plat::Box(Px(x), Px(y + kRibbonIconHeight), Px(kRibbonButtonSize), Px(kRibbonCaptionStrip),
              colours.controlPaper);
    const int64_t tw = plat::TextWidth(caption);
    const int64_t th = plat::TextHeight(caption);
    plat::SetDrawingMode(plat::kDrawDefault);
    plat::DrawText(Px(x + kRibbonButtonSize / 2 - tw / 2),
                   Px(y + kRibbonIconHeight + kRibbonCaptionStrip / 2 - th / 2), caption,
                   colours.controlText, colours.controlPaper);
    const int64_t bottom = y + kPanelButtonHeight - 1;
    plat::Line(Px(x), Px(y), Px(x), Px(bottom), colours.controlPaper);
    plat::Line(Px(x + kRibbonButtonSize - 1), Px(y), Px(x + kRibbonButtonSize - 1), Px(bottom),
               colours.controlPaper);
  }
  ALL_SetHitArea(panelId, x, y, x + kRibbonButtonSize, y + kPanelButtonHeight);
  return 0;
}

LookColours ALL_LookColours(ButtonLook look) {
  switch (look) {
    case ButtonLook::kNormal: return {colours.controlPaper, colours.controlText};
    case ButtonLook::kDim: return {colours.controlPaper, colours.controlTextDim};
    case ButtonLook::kInverted: return {colours.controlText, colours.controlPaper};
    case ButtonLook::kAdvancedActive: return {colours.smorgasbordBackground, colours.controlText};
    case ButtonLook::kGreen: return {colours.controlPaper, kInkGreen};
    case ButtonLook::kRed: return {colours.controlPaper, kInkRed};
    case ButtonLook::kLightBlue: return {colours.controlPaper, kInkLightBlue};
  }
  return {colours.controlPaper, colours.controlText};
}

int64_t ALL_BuildButtonLook(int64_t image, std::string_view file, ButtonLook look) {
  const LookColours c = ALL_LookColours(look);
  return ALL_LoadTintedImage(image, "graphics/1x/" + std::string(file), c.background, c.ink,
                             kTintTolerance);
}

int64_t ALL_DrawButtonLook(int64_t output, const RibbonItem& at, int64_t areaWidth,
                           int64_t areaHeight, int64_t hitId, int64_t image,
                           std::string_view caption, int64_t textColour) {
  return ALL_DrawRibbonButton(output, at.x, at.y, areaWidth, areaHeight, hitId, image, caption, 0,
                              textColour, colours.controlPaper, colours.controlBackground);
}
