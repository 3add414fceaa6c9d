// The curve tracer's two columns: the control panel (device-type buttons and the
// tiles of the test, collector supply, step generator, status and run shown) and the
// tools panel (the optional buttons with their shown/hidden dots, in groups). Both lay
// their items out with the shared flow cursor inside one drawing pass; the buttons and
// tiles draw themselves and register their own hit areas.
#include "tracer/trx_control_panel.h"

#include <initializer_list>
#include <string_view>

#include "common/ui_text.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "platform/draw.h"
#include "ribbon/ribbon_buttons.h"
#include "ribbon/ribbon_graph_buttons.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "tracer/trx_display.h"
#include "tracer/trx_device_buttons.h"
#include "tracer/trx_state.h"
#include "tracer/trx_tiles.h"

namespace {

constexpr int64_t kHeadingHeight = 16;
constexpr int64_t kGroupGap = 8;
constexpr int64_t kStatusGrey = 0x757575;   // RGB(117, 117, 117)
constexpr int64_t kTileMode = 2;

// The area a panel lays out in.
struct Area {
  int64_t output, x, y, width, height;
};

// A device-type button with its key and its shown flag's entry.
struct DeviceButtonRef {
  RibbonButtonProcedure* button;
  const char* key;
  int64_t shownId;
};

// The control panel's order (the optocoupler before the thyristor).
constexpr DeviceButtonRef kControlPanelOrder[] = {
    {TRX_RibbonNpnButton, "NPN", kRibbonIdNpn},
    {TRX_RibbonPnpButton, "PNP", kRibbonIdPnp},
    {TRX_RibbonNenhButton, "NENH", kRibbonIdNenh},
    {TRX_RibbonPenhButton, "PENH", kRibbonIdPenh},
    {TRX_RibbonNdeplButton, "NDEPL", kRibbonIdNdepl},
    {TRX_RibbonPdeplButton, "PDEPL", kRibbonIdPdepl},
    {TRX_RibbonNjfetButton, "NJFET", kRibbonIdNjfet},
    {TRX_RibbonPjfetButton, "PJFET", kRibbonIdPjfet},
    {TRX_RibbonDiodeButton, "DIODE", kRibbonIdDiode},
    {TRX_RibbonZenerButton, "ZENER", kRibbonIdZener},
    {TRX_RibbonOptoButton, "OPTO", kRibbonIdOpto},
    {TRX_RibbonScrButton, "SCR", kRibbonIdScr},
    {TRX_RibbonTriacQ1Button, "TRIACQ1", kRibbonIdTriacQ1},
    {TRX_RibbonTriacQ2Button, "TRIACQ2", kRibbonIdTriacQ2},
    {TRX_RibbonTriacQ3Button, "TRIACQ3", kRibbonIdTriacQ3},
    {TRX_RibbonTriacQ4Button, "TRIACQ4", kRibbonIdTriacQ4},
};

// The tools panel's rows of device-type buttons (six, five and five).
RibbonButtonProcedure* const kToolsDeviceRows[3][6] = {
    {TRX_RibbonNpnButton, TRX_RibbonPnpButton, TRX_RibbonNenhButton, TRX_RibbonPenhButton,
     TRX_RibbonNdeplButton, TRX_RibbonPdeplButton},
    {TRX_RibbonNjfetButton, TRX_RibbonPjfetButton, TRX_RibbonDiodeButton,
     TRX_RibbonZenerButton, TRX_RibbonOptoButton, nullptr},
    {TRX_RibbonScrButton, TRX_RibbonTriacQ1Button, TRX_RibbonTriacQ2Button,
     TRX_RibbonTriacQ3Button, TRX_RibbonTriacQ4Button, nullptr},
};

// Opens the panel's pass (the shared drawers join it) and puts the flow cursor at the
// area's top left. Returns whether this call opened a pass.
bool Begin(const Area& a) { return ALL_BeginPanelDraw(a.output, a.x, a.y); }

void End(bool open) { ALL_EndPanelDraw(open); }

// A heading at the flow cursor, as wide as the area.
void Heading(const Area& a, std::string_view text, int64_t ink, int64_t fill) {
  ALL_DrawRibbonGroupLabel(a.output, a.x, a.y, a.width, kHeadingHeight, text, ink, fill);
}

// Control panel: the items of a group start under its heading, in the heading's row
// height until a taller item raises it.
void AfterHeading(const Area& a) {
  RibbonCursorX = a.x;
  RibbonCursorY += RibbonRowHeight;
}

void RowBreak(const Area& a) {
  RibbonCursorX = a.x;
  RibbonCursorY += RibbonRowHeight;
  RibbonRowHeight = 0;
}

void EndGroup(const Area& a) {
  RibbonCursorY += RibbonRowHeight;
  RibbonCursorX = a.x;
  if (RibbonRowHeight != 0) RibbonCursorY += kGroupGap;
  RibbonRowHeight = 0;
}

// A stack of tiles: neighbouring tiles share their border line.
void Tiles(const Area& a, std::initializer_list<RibbonButtonProcedure*> tiles) {
  bool first = true;
  for (RibbonButtonProcedure* tile : tiles) {
    if (!first) {
      RibbonCursorY += RibbonRowHeight;
      RibbonCursorX = a.x;
      RibbonCursorY -= 1;
    }
    first = false;
    tile(a.output, kTileMode, a.x, a.y, a.width, a.height);
  }
}

// A group of the control panel: heading, its tiles, end of group.
void TileGroup(const Area& a, std::string_view heading, int64_t fill,
               std::initializer_list<RibbonButtonProcedure*> tiles) {
  Heading(a, heading, colours.controlBackground, fill);
  AfterHeading(a);
  Tiles(a, tiles);
  EndGroup(a);
}

// Buttons of the tools panel in their customisation look.
void PanelButtons(const Area& a, std::initializer_list<RibbonButtonProcedure*> buttons) {
  for (RibbonButtonProcedure* button : buttons) {
    button(a.output, kModePanel, a.x, a.y, a.width, a.height);
  }
}

}  // namespace

int64_t TRX_DrawControlPanel(int64_t output, int64_t x, int64_t y, int64_t width, int64_t height) {
  const Area a{output, x, y, width, height};
  const bool open = Begin(a);

  bool anyShown = false;
  for (const DeviceButtonRef& b : kControlPanelOrder) anyShown = anyShown || RibbonShown[b.shownId] != 0;
  if (anyShown) {
    Heading(a, UiText.DeviceTypeCaps, colours.controlBackground, colours.accentOrange);
    AfterHeading(a);
    for (const DeviceButtonRef& b : kControlPanelOrder) {
      if (RibbonShown[b.shownId] != 1) continue;
      b.button(output, TRX_DeviceType == b.key ? 3 : 2, x, y, width, height);
    }
    EndGroup(a);
  }

  // Group fills: the palette's trace colours 5, 6 and 4, then grey.
  TileGroup(a, UiText.TestGraphTypeCaps, colours.accentOrange, {TRX_DrawRibbonTileTestType});
  TileGroup(a, UiText.CollectorSupplyCaps, colours.accentYellow,
            {TRX_DrawRibbonTileMaxVoltage, TRX_DrawRibbonTileMaxCurrent,
             TRX_DrawRibbonTileMaxPower});
  TileGroup(a, UiText.StepGeneratorCaps, colours.accentGreen,
            {TRX_DrawRibbonTileStepSize, TRX_DrawRibbonTileStepOffset,
             TRX_DrawRibbonTileStepPulse});
  TileGroup(a, UiText.LiveDataStatusCaps, kStatusGrey, {TRX_DrawRibbonTileStatus});
  TileGroup(a, UiText.DisplayedResultsCaps, kStatusGrey, {TRX_DrawRibbonTileRunFile});

  RibbonItemGap = 0;
  End(open);
  return 0;
}

int64_t TRX_DrawToolsPanel(int64_t output, int64_t x, int64_t y, int64_t width, int64_t height) {
  const Area a{output, x, y, width, height};
  const bool open = Begin(a);
  RibbonItemGap = 1;
  const int64_t ink = colours.controlText;
  const int64_t fill = colours.smorgasbordBackground;

  Heading(a, UiText.ExportFunctions, ink, fill);
  RowBreak(a);
  PanelButtons(a, {ALL_RibbonPngButton, ALL_RibbonCsvButton});
  RowBreak(a);

  Heading(a, UiText.CursorMeasurementFunctions, ink, fill);
  RowBreak(a);
  PanelButtons(a, {ALL_RibbonCursorXButton, ALL_RibbonCursorYButton, ALL_RibbonCursorSlopeButton});
  RowBreak(a);
  PanelButtons(a, {ALL_RibbonCursorMeasButton, ALL_RibbonKeyXButton, ALL_RibbonKeyYButton,
                   ALL_RibbonKeyLargeButton});
  RowBreak(a);
  RibbonCursorY += 2;
  PanelButtons(a, {ALL_RibbonHfeGmButton, ALL_RibbonEarlyButton});
  RowBreak(a);

  Heading(a, UiText.DutSelectorFunctions, ink, fill);
  RowBreak(a);
  for (const auto& row : kToolsDeviceRows) {
    for (RibbonButtonProcedure* button : row) {
      if (button != nullptr) button(output, kModePanel, x, y, width, height);
    }
    RowBreak(a);
  }

  // These two headings stay in English whatever the language.
  Heading(a, "Graph functions", ink, fill);
  RowBreak(a);
  PanelButtons(a, {ALL_RibbonKeyOrderButton, ALL_RibbonGraphKeysButton, ALL_RibbonInfoButton});
  RowBreak(a);

  Heading(a, "Miscellaneous", ink, fill);
  RowBreak(a);
  PanelButtons(a, {ALL_RibbonSaveSetupButton, ALL_RibbonLoadSetupButton, ALL_RibbonBitStepButton});
  RowBreak(a);

  End(open);
  return 0;
}
