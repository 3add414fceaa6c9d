// Ribbon panels of the signature analysers.
#include "signature/sgx_panels.h"

#include <cmath>
#include <cstdio>

#include "common/common_state.h"
#include "common/help.h"
#include "common/ui_text.h"
#include "core/core_state.h"
#include "core/images.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "graph/widgets.h"
#include "links/links_state.h"
#include "platform/draw.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "ribbon/tiles.h"
#include "signature/sgx_hit_ids.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_table.h"
#include "signature/testplan/sgx_testplan.h"

namespace {

// Draws the signature analysers' mode ribbon, control panel and tools panel. Every panel wraps its
// rectangle in an Area, opens a pass with Begin and closes it with End. In between, items are
// placed through the shared RibbonCursorX and RibbonCursorY, so the order of the calls is the
// layout on screen. Buttons and tiles carry hit ids, and selector texts travel through
// HitAreaText. SGX_RibbonOpenButton serves building, drawing and clicking through its mode
// argument.
constexpr int64_t kHeadingHeight = 16;
constexpr int64_t kTileHeight = 72;
constexpr int64_t kButtonHeight = 24;
constexpr int64_t kMarkButtonHeight = 30;
constexpr int64_t kTextFont = 18;
constexpr int64_t kStatusFont = 19;
constexpr int64_t kModeBoxWidth = 72;
constexpr int64_t kRightGroupWidth = 288;
constexpr int64_t kOpenImage = 2360;
constexpr int64_t kOpenImageInverted = 2361;
constexpr int64_t kGoodPaper = 0x008000;   // RGB(0, 128, 0)
constexpr int64_t kBadPaper = 0x0000B4;    // RGB(180, 0, 0)

// Trace colours 1..6 of the palette.
int64_t Trace(int n) {
  switch (n) {
    case 1: return colours.accentWhite;
    case 2: return colours.accentRed;
    case 3: return colours.accentBlue;
    case 4: return colours.accentGreen;
    case 5: return colours.accentOrange;
    // Takes 6 and also any number outside 1..5, so a wrong number shows up as yellow.
    default: return colours.accentYellow;
  }
}

// The target image and the panel's fixed rectangle. The moving position is not in here but in the
// global ribbon cursor.
struct Area {
  int64_t image, x, y, w, h;
};

// The result has to be kept and given to End when the panel is finished.
bool Begin(const Area& a) { return ALL_BeginPanelDraw(a.image, a.x, a.y); }

void End(bool open) { ALL_EndPanelDraw(open); }

// Ends a row and returns to the panel's left edge. Callers use it after each group of buttons that
// belong side by side.
void RowAdvance(const Area& a) { ALL_NextPanelRow(a.x); }

// Ends its own row, so callers go straight on to the first item below it.
void Heading(const Area& a, const std::string& text, int64_t ink, int64_t fill) {
  ALL_DrawRibbonGroupLabel(a.image, a.x, a.y, a.w, kHeadingHeight, text, ink, fill);
  RowAdvance(a);
}

// One text button as a flow item.
void Button(const Area& a, int64_t width, int64_t height, int64_t id, const std::string& text,
            int64_t ink, int64_t paper, int64_t border) {
  // The layout call settles where an item of this size goes, so it has to run before the cursor is
  // read for drawing; ALL_EndRibbonItem then completes the item.
  ALL_RibbonFlowLayout(a.x, a.y, a.w, a.h, width, height);
  ALL_DrawTextButton(a.image, RibbonCursorX, RibbonCursorY, width, height, id, text, ink, paper,
                     border);
  ALL_EndRibbonItem();
}

// A tile as wide as the panel. Its texts are not parameters: the caller must have stored them in
// HitAreaText at base + 3 to base + 7 beforehand.
void Selector(const Area& a, int64_t base, const char* marker, int64_t ink, int64_t frame) {
  ALL_RibbonFlowLayout(a.x, a.y, a.w, a.h, a.w, kTileHeight);
  ALL_DrawSpinSelector(a.image, RibbonCursorX, RibbonCursorY, a.w, kTileHeight, base, marker, ink,
                       colours.controlPaperActive, colours.controlPaper, frame);
  ALL_EndRibbonItem();
}

void GeneratorTile(const Area& a, int64_t base, const char* title, const std::string& value) {
  HitAreaText[base + 3] = value;
  HitAreaText[base + 4] = title;
  // The unused entries are emptied so that no text stored there earlier stays with the tile.
  HitAreaText[base + 5].clear();
  HitAreaText[base + 6].clear();
  HitAreaText[base + 7].clear();
  Selector(a, base, "-+", colours.controlText, Trace(5));
  RowAdvance(a);
  RibbonCursorY -= 1;   // consecutive tiles share their frame line
}

// Cuts after the last slash or backslash, so both path styles work; a name without either comes
// back whole, and a path that ends in one gives an empty string.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void TestControls(const Area& a) {
  const int64_t half = a.w / 2;
  // Integer division can leave a few pixels at the right: a width of 150 gives quarters of 37,
  // which fill 148.
  const int64_t quarter = a.w / 4;
  const int64_t text = colours.controlText;
  const int64_t paper = colours.controlPaper;
  Heading(a, "TEST CONTROLS", colours.controlBackground, Trace(5));
  Button(a, half, kMarkButtonHeight, kHitSgxGood, "GOOD", Trace(1), kGoodPaper, Trace(4));
  Button(a, half, kMarkButtonHeight, kHitSgxBad, "BAD", Trace(1), kBadPaper, Trace(2));
  RowAdvance(a);
  Button(a, half, kButtonHeight, kHitSgxFreeze, "FREEZE", text, paper, Trace(3));
  Button(a, half, kButtonHeight, kHitSgxThaw, "THAW", text, paper, Trace(3));
  RowAdvance(a);
  Button(a, quarter, kButtonHeight, kHitSgxFirstRecord, "|<", text, paper, text);
  Button(a, quarter, kButtonHeight, kHitSgxPrevRecord, "<", text, paper, text);
  Button(a, quarter, kButtonHeight, kHitSgxNextRecord, ">", text, paper, text);
  Button(a, quarter, kButtonHeight, kHitSgxLastRecord, ">|", text, paper, text);
  RowAdvance(a);
  // Only modes 1 to 4 count as running; 0 or any other value shows the plain caption and ink.
  const bool running = SGX_AutoRunMode >= 1 && SGX_AutoRunMode <= 4;
  Button(a, a.w, kButtonHeight, kHitSgxAutoTest, running ? "AUTO TEST: RUNNING" : "AUTO TEST",
         running ? Trace(5) : text, paper, Trace(5));
  RowAdvance(a);
  Button(a, a.w, kButtonHeight, kHitSgxResetTest, "RESET TEST", text, paper, Trace(2));
  RowAdvance(a);
}

// Shows "Live" until a session is loaded, then the file's name, and hands the value to the
// selector through HitAreaText.
void SessionsTile(const Area& a) {
  Heading(a, "Sessions", colours.controlBackground, Trace(5));
  const int64_t base = kHitSessionTile.base;
  std::string value = "Live";
  if (SessionLoadedFlag != 0) {
    // The index is checked against both the file count and the size of the list, so a count larger
    // than the list cannot lead to a read past its end. An index that fails gives the neutral
    // "File".
    value = SessionFileIndex >= 0 && SessionFileIndex < SessionFileCount &&
                    SessionFileIndex < kSessionFileSlots
                ? FileNameOf(SessionFileList[SessionFileIndex])
                : "File";
  }
  // The ink follows the text just chosen: green for "Live", the normal control ink otherwise.
  const int64_t ink = value == "Live" ? Trace(4) : colours.controlText;
  HitAreaText[base + 3] = value;
  HitAreaText[base + 4] = "Session";
  HitAreaText[base + 5] = " ";
  HitAreaText[base + 6] = "#First";
  HitAreaText[base + 7] = "#Latest";
  Selector(a, base, "<>", ink, kFileTileFrame);
  RowAdvance(a);
}

// Writes three lines at 12, 26 and 40 pixels below the cursor, moving it by hand because plain
// text does not go through the flow layout. The cursor is left at the top of the last line, so
// anything added below has to advance it first.
void StatusLines(const Area& a) {
  RibbonCursorY += 12;
  plat::SetDrawingFont(kStatusFont);
  plat::SetDrawingMode(plat::kDrawDefault);
  const int x = static_cast<int>(a.x + 4);
  const int64_t background = colours.controlBackground;
  // Only the value 1 counts as connected here, as it does in the mode ribbon.
  if (status_USB == 1) {
    plat::DrawText(x, static_cast<int>(RibbonCursorY), "Connected", Trace(4), background);
  } else {
    plat::DrawText(x, static_cast<int>(RibbonCursorY), "Disconnected", Trace(2), background);
  }
  RibbonCursorY += 14;
  plat::DrawText(x, static_cast<int>(RibbonCursorY), SGX_Mode, colours.controlText, background);
  RibbonCursorY += 14;
  plat::DrawText(x, static_cast<int>(RibbonCursorY), SGX_DisplayView, colours.controlText, background);
}

// One box of the mode selector; its hit area takes the right column it shares with the
// next box (the lower id, the left box, wins there).
void ModeBox(int64_t x, int64_t y, int64_t id, const char* caption, bool selected) {
  const int ix = static_cast<int>(x);
  const int iy = static_cast<int>(y);
  // The whole box is filled in the frame colour and then covered except for one pixel at each
  // edge, which leaves the outline.
  plat::Box(ix, iy, kModeBoxWidth, kButtonHeight, Trace(5));
  const int64_t inner = selected ? colours.controlPaperActive : colours.controlPaper;
  plat::Box(ix + 1, iy + 1, kModeBoxWidth - 2, kButtonHeight - 2, inner);
  const int tw = plat::TextWidth(caption);
  const int th = plat::TextHeight(caption);
  // Half of the space left over goes before the text in each direction, which centres the caption
  // in the box.
  plat::DrawText(ix + (kModeBoxWidth - tw) / 2, iy + (kButtonHeight - th) / 2, caption,
                 colours.controlText, inner);
  ALL_SetHitArea(id, x, y, x + kModeBoxWidth, y + kButtonHeight);
}

}  // namespace

std::string SGX_PeakCurrentText(double amplitudeMv, double ohms) {
  // Millivolts over ohms give milliamps directly: 1000 mV over 100 ohms is 10 mA. A resistance of
  // 0 or less gives 0 and avoids the division.
  const double milliamps = ohms > 0 ? amplitudeMv / ohms : 0.0;
  char number[64];
  if (milliamps >= 1) {
    std::snprintf(number, sizeof number, "%.1f", milliamps);
    return std::string("Ipk: ") + number + " mA";
  }
  // Below 1 mA the value is shown in whole microamps: 1000 mV over 10000 ohms is 0.1 mA, shown as
  // "100 uA". The unit is chosen before rounding, so 0.9999 mA reads "1000 uA".
  std::snprintf(number, sizeof number, "%.0f", milliamps * 1000);
  return std::string("Ipk: ") + number + " uA";
}

std::string SGX_ValueWithUnit(double value, const char* unit, const char* thousandUnit) {
  // std::llround has no specified result for a NaN or infinity, so these are shown as 0.
  if (!std::isfinite(value)) return std::string("0 ") + unit;
  if (value < 1000) return std::to_string(std::llround(value)) + " " + unit;
  // Rounds to whole thousands, so 1500 mV reads "2 V". As the unit is picked first, 999.6 still
  // reads "1000 mV".
  return std::to_string(std::llround(value / 1000)) + " " + thousandUnit;
}

int64_t SGX_DrawControlPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height) {
  const Area a{image, x, y, width, height};
  const bool open = Begin(a);
  // Headings print the background colour as ink on an orange fill.
  const int64_t headingInk = colours.controlBackground;

  Heading(a, "SIGNAL GENERATOR", headingInk, Trace(5));
  GeneratorTile(a, kHitSgxVoltage.base, "Voltage", SGX_ValueWithUnit(SGX_AppliedAmplitude, "mV", "V"));
  GeneratorTile(a, kHitSgxImpedance.base, "Impedance",
                SGX_ValueWithUnit(SGX_AppliedSourceResistance, "ohms", "kohms"));
  GeneratorTile(a, kHitSgxFrequency.base, "Frequency",
                SGX_ValueWithUnit(SGX_AppliedFrequency, "Hz", "kHz"));
  plat::SetDrawingFont(kTextFont);
  plat::SetDrawingMode(plat::kDrawDefault);
  plat::DrawText(static_cast<int>(x + 4), static_cast<int>(RibbonCursorY),
                 SGX_PeakCurrentText(SGX_AppliedAmplitude, SGX_AppliedSourceResistance),
                 colours.controlText, colours.controlBackground);
  // The text above was drawn directly and did not move the cursor; without this step the MUX
  // heading would not be kept clear of it.
  RibbonCursorY += 18;

  const int64_t half = width / 2;
  Heading(a, "MUX", headingInk, Trace(5));
  Button(a, half, kButtonHeight, kHitSgxSigNumber, "Sig:" + std::to_string(SGX_SigNumber),
         colours.controlText, colours.controlPaper, Trace(5));
  Button(a, half, kButtonHeight, kHitSgxComNumber, "Com:" + std::to_string(SGX_ComNumber),
         colours.controlText, colours.controlPaper, Trace(5));
  RowAdvance(a);

  Heading(a, "OUTPUT", headingInk, Trace(5));
  // The mask holds 1 for A, 2 for B and 3 for both; any other value shows both outputs as off.
  const bool aOn = SGX_ChannelMask == 1 || SGX_ChannelMask == 3;
  const bool bOn = SGX_ChannelMask == 2 || SGX_ChannelMask == 3;
  Button(a, half, kButtonHeight, kHitSgxOutputA, aOn ? "A: ON" : "A: OFF",
         aOn ? Trace(5) : colours.controlText, colours.controlPaper, Trace(5));
  Button(a, half, kButtonHeight, kHitSgxOutputB, bOn ? "B: ON" : "B: OFF",
         bOn ? Trace(5) : colours.controlText, colours.controlPaper, Trace(5));
  RowAdvance(a);

  // In the other modes this block takes no room, and Sessions follows directly after OUTPUT.
  if (SGX_Mode == "Advanced") TestControls(a);
  SessionsTile(a);
  StatusLines(a);
  End(open);
  return 0;
}

int64_t SGX_DrawModeRibbon(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height) {
  const Area a{image, x, y, width, height};
  const bool open = Begin(a);
  // The gap is shared by the ribbon panels, so each panel that depends on it sets it before
  // placing items.
  RibbonItemGap = 0;
  // Connect and Comms both get 3 while the link is up and 2 otherwise; Advanced, PNG and Help use
  // the same pair for their own states.
  const int64_t linkMode = status_USB == 1 ? 3 : 2;
  if (RibbonShown[kHitConnect.panel] == 1) ALL_RibbonConnectButton(image, linkMode, x, y, width, height);
  if (RibbonShown[kHitComms.panel] == 1) ALL_RibbonCommsButton(image, linkMode, x, y, width, height);
  if (RibbonShown[kHitAdvanced.panel] == 1) {
    ALL_RibbonAdvancedButton(image, AdvancedFlag == 1 ? 3 : 2, x, y, width, height);
  }
  if (RibbonShown[kHitPng.panel] == 1) {
    ALL_RibbonPngButton(image, ALL_RibbonBusy(0) ? 3 : 2, x, y, width, height);
  }
  // Unlike its neighbours, Open is drawn here without a test of its shown flag.
  SGX_RibbonOpenButton(image, kModePanel, x, y, width, height);

  // The selector starts where the flowed buttons ended, so it shifts left when fewer of them are
  // shown.
  const int64_t x0 = RibbonCursorX;
  const int64_t y0 = y + 2;
  plat::SetDrawingFont(kTextFont);
  plat::SetDrawingMode(plat::kDrawDefault);
  // "Basic" with a capture request of 1 lights AUTO and not BASIC. In "Advanced" the request is
  // ignored, so at most one of the three boxes is selected.
  const bool autoFreeze = SGX_Mode == "Basic-Auto" || (SGX_Mode == "Basic" && SGX_CaptureRequest == 1);
  ModeBox(x0, y0, kHitSgxModeBasic, "BASIC", SGX_Mode == "Basic" && !autoFreeze);
  ModeBox(x0 + kModeBoxWidth, y0, kHitSgxModeAuto, "AUTO", autoFreeze);
  ModeBox(x0 + 2 * kModeBoxWidth, y0, kHitSgxModeAdvanced, "ADV", SGX_Mode == "Advanced");
  if (SGX_Mode == "Advanced") {
    if (!SGX_TestPlanFileName.empty()) {
      // The boxes end at y + 26, so the name starts just below them.
      plat::DrawText(static_cast<int>(x0), static_cast<int>(y + 28), FileNameOf(SGX_TestPlanFileName),
                     Trace(5), colours.controlBackground);
    }
    // The three boxes take 216 pixels, so the counter begins 8 pixels to their right.
    plat::DrawText(static_cast<int>(x0 + 224), static_cast<int>(y + 2),
                   std::to_string(SGX_RecordIndex) + "/" + std::to_string(SGX_PlanLastRow()),
                   colours.controlText, colours.controlBackground);
  }

  // Jumps to a fixed place for the right-hand group, however far the left side has come: with x 0
  // and a width of 1280 it starts at 992.
  RibbonCursorX = x + width - kRightGroupWidth;
  RibbonCursorY = y;
  if (RibbonShown[kHitSettings.panel] == 1) ALL_RibbonSettingsButton(image, 2, x, y, width, height);
  if (RibbonShown[kHitHelp.panel] == 1) {
    ALL_RibbonHelpButton(image, IsHelpOpen == 1 ? 3 : 2, x, y, width, height);
  }
  if (RibbonShown[kHitLogo.panel] == 1) ALL_RibbonLogoButton(image, 2, x, y, width, height);
  End(open);
  return 0;
}

int64_t SGX_DrawToolsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height) {
  const Area a{image, x, y, width, height};
  const bool open = Begin(a);
  RibbonItemGap = 1;
  Heading(a, UiText.ExportFunctions, colours.controlText, colours.smorgasbordBackground);
  ALL_RibbonPngButton(image, kModePanel, x, y, width, height);
  ALL_RibbonCsvButton(image, kModePanel, x, y, width, height);
  RowAdvance(a);
  Heading(a, "Setup functions", colours.controlText, colours.smorgasbordBackground);
  ALL_RibbonSaveSetupButton(image, kModePanel, x, y, width, height);
  ALL_RibbonLoadSetupButton(image, kModePanel, x, y, width, height);
  RowAdvance(a);
  // Puts the shared gap back to 0, so the 1 set above does not carry over into the next panel.
  RibbonItemGap = 0;
  End(open);
  return 0;
}

int64_t SGX_RibbonOpenButton(int64_t image, int64_t mode, int64_t x, int64_t y, int64_t width,
                             int64_t height) {
  const RibbonButtonFrame item(x, y, width, height);
  switch (mode) {
    case kModeBuild:
      // Both images come from the same picture with paper and ink exchanged, which gives a normal
      // and an inverted icon.
      ALL_LoadTintedImage(kOpenImage, "graphics/1x/load_setup.png", colours.controlPaper,
                          colours.controlText, 50);
      ALL_LoadTintedImage(kOpenImageInverted, "graphics/1x/load_setup.png", colours.controlText,
                          colours.controlPaper, 50);
      break;
    case kModePanel: {
      // A flag other than 0 dims the caption, and the dot receives the same value, so both reflect
      // one state.
      const int64_t shown = RibbonShown[kHitSgxOpen.panel];
      ALL_DrawRibbonButton(image, item.at.x, item.at.y, width, height, kHitSgxOpen.panel, kOpenImage,
                           "Open", 0, shown == 0 ? colours.controlText : colours.controlTextDim,
                           colours.controlPaper, colours.controlBackground);
      ALL_DrawToggleDot(image, item.at.x, item.at.y, shown, colours.controlPaper, kHitSgxOpen.dot);
      break;
    }
    case kModeAct:
    case kModeToggleShown:
      // The button and its dot both open the test-plan requester.
      SGX_OpenTestPlanDialog();
      break;
    // Other modes are accepted and do nothing; the result is 0 in every case.
    default:
      break;
  }
  return 0;
}
