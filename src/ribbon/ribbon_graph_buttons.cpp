// The graph, cursor and measurement buttons: the painter buttons Cursor X, Cursor Y,
// Slope, Bit Step, hFE/gm, Early and Info (main ribbon and customisation panel), and
// the self-drawn panel buttons Key X, Key Y, Key L, Key Order, Graph Keys and Cursor
// Meas. Their actions only change flags and modes, which the drawers read next frame.
#include "ribbon/ribbon_graph_buttons.h"

#include <string>

#include "common/ui_text.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "ribbon/ribbon_buttons.h"
#include "ribbon/ribbon_icons.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"

namespace {

using L = ButtonLook;
using Item = RibbonButtonFrame;

constexpr int64_t kCursorModes = 4;       // 0 none, 1 A, 2 A and B, 3 A and B linked
constexpr int64_t kOverlayModes = 5;      // corners 0..3, 4 off
constexpr int64_t kOverlayOff = 4;

const ColourPalette& P() { return colours; }

// One axis's cursor button: its records, images and ids.
struct CursorAxis {
  DragCursor* mode;
  DragCursor* a;
  DragCursor* b;
  DragCursor* link;
  const char* letter;            // "X" or "Y"
  int64_t hitId;                 // M
  int64_t panelId;               // S
  int64_t ribbonImages[kCursorModes];
  int64_t panelImage0;           // panel image of mode 0; + mode for the others
};

const CursorAxis kAxisX{&CursorXMode, &CursorXA, &CursorXB, &CursorXLink, "X",
                        kRibbonHitCursorX, kRibbonIdCursorX, {2128, 2129, 2131, 2133}, 2236};
const CursorAxis kAxisY{&CursorYMode, &CursorYA, &CursorYB, &CursorYLink, "Y",
                        kRibbonHitCursorY, kRibbonIdCursorY, {2134, 2135, 2137, 2139}, 2241};

// The cursors of the axis as its mode says.
void ApplyCursorMode(const CursorAxis& axis) {
  const int64_t mode = axis.mode->Mode;
  axis.a->Enabled = mode >= 1 ? 1 : 0;
  axis.b->Enabled = mode >= 2 ? 1 : 0;
  axis.link->Linked = mode == 3 ? 1 : 0;
}

int64_t CursorButton(const CursorAxis& axis, int64_t output, int64_t mode, int64_t x, int64_t y,
                     int64_t w, int64_t h) {
  const Item item(x, y, w, h);
  const std::string file = std::string("cursor_") + axis.letter;
  const std::string caption = std::string(axis.letter) + " " + UiText.Cursors;
  switch (mode) {
    case kModeBuild: {
      const char* suffixes[kCursorModes] = {"0.png", "1.png", "3.png", "3_locked.png"};
      for (int64_t m = 0; m < kCursorModes; ++m) {
        ALL_BuildButtonLook(axis.ribbonImages[m], file + suffixes[m], m == 0 ? L::kDim : L::kNormal);
        ALL_BuildButtonLook(axis.panelImage0 + m, file + suffixes[m], L::kNormal);
      }
      // The cursors start as a pair, not linked.
      axis.mode->Mode = 2;
      ApplyCursorMode(axis);
      break;
    }
    case 2:
    case 3:
    case 4:
    case 5:
      ALL_DrawButtonLook(output, item.at, w, h, axis.hitId, axis.ribbonImages[mode - 2], caption,
                         P().controlText);
      break;
    case kModeAct:
      axis.mode->Mode += 1;
      if (axis.mode->Mode > 3) axis.mode->Mode = 0;
      ApplyCursorMode(axis);
      break;
    case kModePanel:
    case kModeToggleShown:
      ALL_RunPanelModes(mode, output, item.at, w, h, axis.panelId,
                        axis.panelImage0 + axis.mode->Mode, caption, P().controlText);
      break;
    default:
      break;
  }
  return 0;
}

// A self-drawn panel button (72 x 70, panel id only): its images, flag and caption.
struct SelfDrawn {
  int64_t panelId;
  const char* onFile;
  int64_t onImage;
  const char* offFile;
  int64_t offImage;
  L offLook;
  const char* caption;
};

// Modes 1, 7 and 8 of a self-drawn button whose "on" image shows while *flag is 1.
// toggled runs after mode 7's toggle.
int64_t SelfDrawnButton(const SelfDrawn& b, int64_t* flag, int64_t output, int64_t mode,
                        int64_t x, int64_t y, int64_t w, int64_t h, void (*toggled)() = nullptr) {
  const Item item(x, y, w, h, kRibbonButtonSize, kPanelButtonHeight);
  switch (mode) {
    case kModeBuild:
      ALL_BuildButtonLook(b.onImage, b.onFile, L::kNormal);
      ALL_BuildButtonLook(b.offImage, b.offFile, b.offLook);
      break;
    case kModeAct:
      *flag = ALL_IsZero(*flag);
      if (toggled != nullptr) toggled();
      break;
    case kModePanel:
      ALL_DrawSelfDrawnButton(output, item.at, b.panelId, *flag == 1 ? b.onImage : b.offImage,
                              b.caption);
      break;
    default:
      break;
  }
  return 0;
}

// A measurement toggle painter button (hFE/gm, Early): looks 3 (off) and 4 (on) in the
// ribbon, its panel image by the toggle, a dot.
struct MeasureButton {
  int64_t (*icon)(int64_t image, int64_t background, int64_t ink);
  int64_t firstImage;    // six images: (P, D), (P, T), (T, P), (P, T), (P, D), (T, P)
  int64_t hitId;
  int64_t panelId;
  const char* caption;
};

int64_t MeasurementButton(const MeasureButton& b, int64_t* toggle, int64_t output, int64_t mode,
                          int64_t x, int64_t y, int64_t w, int64_t h) {
  const Item item(x, y, w, h);
  const int64_t paper = P().controlPaper, text = P().controlText, dim = P().controlTextDim;
  switch (mode) {
    case kModeBuild:
      b.icon(b.firstImage, paper, dim);
      b.icon(b.firstImage + 1, paper, text);
      b.icon(b.firstImage + 2, text, paper);
      b.icon(b.firstImage + 3, paper, text);
      b.icon(b.firstImage + 4, paper, dim);
      b.icon(b.firstImage + 5, text, paper);
      break;
    case 3:
    case 4:
      ALL_DrawButtonLook(output, item.at, w, h, b.hitId, b.firstImage + mode - 2, b.caption, text);
      break;
    case kModeAct:
      *toggle = ALL_IsZero(*toggle);
      break;
    case kModePanel:
    case kModeToggleShown:
      ALL_RunPanelModes(mode, output, item.at, w, h, b.panelId,
                        *toggle != 0 ? b.firstImage + 5 : b.firstImage + 3, b.caption, text);
      break;
    default:
      break;
  }
  return 0;
}

bool BothAxesHavePairs() { return CursorXMode.Mode >= 2 && CursorYMode.Mode >= 2; }

void ForgetCursorTableLayout() { CursorTableCache = -1; }

// The Graph Keys button keeps the option's setup entry equal to the option, so that a
// saved setup restores what the user sees.
void FollowGraphKeys() { RibbonShown[kRibbonIdGraphKeys] = GraphKeysFlag; }

}  // namespace

int64_t ALL_RibbonCursorXButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                                int64_t h) {
  return CursorButton(kAxisX, output, mode, x, y, w, h);
}

int64_t ALL_RibbonCursorYButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                                int64_t h) {
  return CursorButton(kAxisY, output, mode, x, y, w, h);
}

int64_t ALL_RibbonCursorSlopeButton(int64_t output, int64_t mode, int64_t x, int64_t y,
                                    int64_t w, int64_t h) {
  const Item item(x, y, w, h);
  switch (mode) {
    case kModeBuild:
      ALL_BuildButtonLook(2142, "cursor_slope.png", L::kDim);
      ALL_BuildButtonLook(2143, "cursor_slope.png", L::kNormal);
      ALL_BuildButtonLook(2144, "cursor_slope.png", L::kInverted);
      ALL_BuildButtonLook(2248, "cursor_slope.png", L::kNormal);
      ALL_BuildButtonLook(2249, "cursor_slope.png", L::kDim);
      ALL_BuildButtonLook(2250, "cursor_slope.png", L::kInverted);
      break;
    case 2:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitCursorSlope, 2142, UiText.Slope,
                         P().controlTextDim);
      break;
    case 3:
    case 4:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitCursorSlope, 2140 + mode, UiText.Slope,
                         P().controlText);
      break;
    case kModeAct:
      // Inert unless both axes have two cursors.
      if (BothAxesHavePairs()) {
        CursorSlopeActive = ALL_IsZero(CursorSlopeActive);
        if (CursorSlopeActive == 1) CursorMeasurements = 1;
      }
      break;
    case kModePanel:
    case kModeToggleShown: {
      const bool pairs = BothAxesHavePairs();
      const int64_t image = !pairs ? 2249 : (CursorSlopeActive != 0 ? 2250 : 2248);
      ALL_RunPanelModes(mode, output, item.at, w, h, kRibbonIdCursorSlope, image, UiText.Slope,
                        pairs ? P().controlText : P().controlTextDim);
      break;
    }
    default:
      break;
  }
  return 0;
}

int64_t ALL_RibbonKeyXButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                             int64_t h) {
  static const SelfDrawn b{kRibbonIdKeyX, "key_X_72.png", 2251, "key_X_72.png", 2252, L::kDim,
                           "Key X"};
  return SelfDrawnButton(b, &RibbonShown[kRibbonIdKeyX], output, mode, x, y, w, h);
}

int64_t ALL_RibbonKeyYButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                             int64_t h) {
  static const SelfDrawn b{kRibbonIdKeyY, "key_Y_72.png", 2253, "key_Y_72.png", 2254, L::kDim,
                           "Key Y"};
  return SelfDrawnButton(b, &RibbonShown[kRibbonIdKeyY], output, mode, x, y, w, h);
}

int64_t ALL_RibbonKeyLargeButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                                 int64_t h) {
  static const SelfDrawn b{kRibbonIdKeyLarge, "wombo_combo_72.png", 2255, "wombo_combo_72.png",
                           2256, L::kDim, "Key L"};
  return SelfDrawnButton(b, &RibbonShown[kRibbonIdKeyLarge], output, mode, x, y, w, h,
                         ForgetCursorTableLayout);
}

int64_t ALL_RibbonKeyOrderButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                                 int64_t h) {
  const Item item(x, y, w, h, kRibbonButtonSize, kPanelButtonHeight);
  switch (mode) {
    case kModeBuild:
      ALL_BuildButtonLook(2257, "key_order_0n.png", L::kNormal);
      ALL_BuildButtonLook(2258, "key_order_n0.png", L::kNormal);
      break;
    case kModeAct:
      KeyOrder = ALL_IsZero(KeyOrder);
      break;
    case kModePanel:
      ALL_DrawSelfDrawnButton(output, item.at, kRibbonIdKeyOrder, KeyOrder == 0 ? 2257 : 2258,
                              "Key Order");
      break;
    default:
      break;
  }
  return 0;
}

int64_t ALL_RibbonGraphKeysButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                                  int64_t h) {
  static const SelfDrawn b{kRibbonIdGraphKeys, "graph_keys_on.png", 2259, "graph_keys_off.png",
                           2260, L::kDim, "Graph Keys"};
  return SelfDrawnButton(b, &GraphKeysFlag, output, mode, x, y, w, h, FollowGraphKeys);
}

int64_t ALL_RibbonCursorMeasButton(int64_t output, int64_t mode, int64_t x, int64_t y,
                                   int64_t w, int64_t h) {
  static const SelfDrawn b{kRibbonIdCursorMeas, "cursor_measurements.png", 2262,
                           "cursor_measurements.png", 2263, L::kDim, "Cursor Meas"};
  return SelfDrawnButton(b, &CursorMeasurements, output, mode, x, y, w, h);
}

int64_t ALL_RibbonBitStepButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                                int64_t h) {
  const Item item(x, y, w, h);
  switch (mode) {
    case kModeBuild:
      ALL_BuildButtonLook(2146, "bitstepmode.png", L::kNormal);
      ALL_BuildButtonLook(2147, "bitstepmode.png", L::kInverted);
      ALL_BuildButtonLook(2326, "bitstepmode.png", L::kNormal);
      ALL_BuildButtonLook(2327, "bitstepmode.png", L::kDim);
      break;
    case 3:
    case 4:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitBitStep, 2143 + mode, "Bit Step",
                         P().controlText);
      break;
    case kModeAct:
      BitStepMode = ALL_IsZero(BitStepMode);
      break;
    case kModePanel:
    case kModeToggleShown: {
      const bool shown = RibbonShown[kRibbonIdBitStep] != 0;
      ALL_RunPanelModes(mode, output, item.at, w, h, kRibbonIdBitStep, shown ? 2327 : 2326,
                        "Bit Step", shown ? P().controlTextDim : P().controlText);
      break;
    }
    default:
      break;
  }
  return 0;
}

int64_t ALL_RibbonHfeGmButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                              int64_t h) {
  static const MeasureButton b{TRX_DrawIconHfeGm, 2328, kRibbonHitHfeGm, kRibbonIdHfeGm,
                               "hFE/gm"};
  return MeasurementButton(b, &TRX_HfeGmOn, output, mode, x, y, w, h);
}

int64_t ALL_RibbonEarlyButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                              int64_t h) {
  static const MeasureButton b{TRX_DrawIconVaRo, 2334, kRibbonHitEarly, kRibbonIdEarly, "Early"};
  return MeasurementButton(b, &TRX_EarlyOn, output, mode, x, y, w, h);
}

int64_t ALL_RibbonInfoButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                             int64_t h) {
  const Item item(x, y, w, h);
  const int64_t v = MetadataOverlayMode;
  const bool corner = v >= 0 && v < kOverlayOff;
  switch (mode) {
    case kModeBuild: {
      const int64_t paper = P().controlPaper, text = P().controlText, dim = P().controlTextDim;
      for (int64_t p = 0; p < kOverlayModes; ++p) {
        ALL_DrawIconInfo(2340 + 3 * p, paper, dim, p);
        ALL_DrawIconInfo(2341 + 3 * p, paper, text, p);
        ALL_DrawIconInfo(2342 + 3 * p, text, paper, p);
      }
      for (int64_t p = 0; p < kOverlayOff; ++p) ALL_DrawIconInfo(2355 + p, paper, text, p);
      ALL_DrawIconInfo(2359, paper, dim, kOverlayOff);
      break;
    }
    case 2:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitInfo, 2340 + 3 * kOverlayOff, "Info Off",
                         P().controlTextDim);
      break;
    case 3:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitInfo, corner ? 2341 + 3 * v : 0, "Info",
                         P().controlText);
      break;
    case kModeAct:
      MetadataOverlayMode += 1;
      if (MetadataOverlayMode >= kOverlayModes || MetadataOverlayMode < 0) MetadataOverlayMode = 0;
      break;
    case kModePanel:
    case kModeToggleShown:
      ALL_RunPanelModes(mode, output, item.at, w, h, kRibbonIdInfo, corner ? 2355 + v : 2359,
                        corner ? "Info" : "Info Off", P().controlText);
      break;
    default:
      break;
  }
  return 0;
}
