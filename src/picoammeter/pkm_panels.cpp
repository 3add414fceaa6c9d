// The picoammeters' three columns: the control panel (inputs, sampling, sources, time
// base, Y axis and the session-file tile), the tools panel (the optional buttons in
// their customisation look) and the readings panel (current, maxima and resistance
// boxes per channel, and the cursor read-out). Each lays its items out with the shared
// flow cursor inside one drawing pass; the clicks are the dispatcher's.
#include "picoammeter/pkm_panels.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/translate.h"
#include "common/ui_text.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "graph/widgets.h"
#include "picoammeter/pkm_panel_ids.h"
#include "picoammeter/pkm_ribbon.h"
#include "picoammeter/pkm_state.h"
#include "platform/draw.h"
#include "ribbon/ribbon_buttons.h"
#include "ribbon/ribbon_graph_buttons.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "ribbon/tiles.h"

namespace {

// Lays each column out from the globals of the instrument, as one pass from Begin to End. Within
// the pass the running position lives in the shared RibbonCursorX and RibbonCursorY: Place takes a
// spot for one item and moves the cursor on, and NextRow closes the row. Call order is therefore
// screen order. Texts for tiles and readout boxes travel through HitAreaText slots that must be
// filled before the drawing call. The clickable rectangles are registered along the way, so a
// control's picture and its hit area come from the same coordinates.
constexpr int64_t kHeadingHeight = 16;
constexpr int64_t kGroupGap = 8;
constexpr int64_t kPairWidth = 144;
// Colours are written 0xBBGGRR, blue in the high byte: 0x0000FF is red, and 0x00FFFF, red plus
// green, is yellow.
constexpr int64_t kRed = 0x0000FF;
constexpr int64_t kYellow = 0x00FFFF;
constexpr int64_t kGrey = 0x757575;
constexpr int64_t kWhite = 0xFFFFFF;
constexpr int64_t kStatusInk = 0xB4B4C8;   // RGB(200, 180, 180)
constexpr int64_t kSmallFont = 21;
constexpr int64_t kValueFont = 6;
constexpr int64_t kNarrowValueFont = 22;
constexpr int64_t kSegmentFont = 18;
constexpr int64_t kAutoFont = 2;
constexpr int64_t kBoxFont = 1;
constexpr int64_t kTileMode = 2;
constexpr int64_t kBoxHeight = 72;

// The target image and the column's rectangle. These stay fixed through a pass, so y is always the
// column's top and never the current row.
struct Area {
  int64_t output, x, y, width, height;
};

// Coordinates are added up in 64 bits and narrowed only here, on their way into the drawing layer.
int I(int64_t v) { return static_cast<int>(v); }

bool Dual() { return activeInstrument == "PKM620"; }

// The result has to reach End in the same pass, so a panel must not return between the two calls.
bool Begin(const Area& a) { return ALL_BeginPanelDraw(a.output, a.x, a.y); }

void End(bool open) { ALL_EndPanelDraw(open); }

void NextRow(const Area& a) { ALL_NextPanelRow(a.x); }

// A heading across the area; every heading but the first has a gap above it.
void Heading(const Area& a, std::string_view text, int64_t ink, int64_t fill, bool first = false) {
  // The gap goes into the shared cursor because a.y remains the top of the column.
  if (!first) RibbonCursorY += kGroupGap;
  ALL_DrawRibbonGroupLabel(a.output, a.x, a.y, a.width, kHeadingHeight, text, ink, fill);
  NextRow(a);
}

// Places one flow item and returns its top-left corner; the cursor moves on.
struct Item {
  int64_t x, y;
};
Item Place(const Area& a, int64_t w, int64_t h) {
  // The layout call leaves this item's corner in RibbonCursorX/Y and the following position in
  // RibbonNextX/Y. The corner must be copied before the cursor is overwritten, or the item would
  // be drawn where its successor belongs.
  ALL_RibbonFlowLayout(a.x, a.y, a.width, a.height, w, h);
  const Item at{RibbonCursorX, RibbonCursorY};
  RibbonCursorX = RibbonNextX;
  RibbonCursorY = RibbonNextY;
  return at;
}

struct TileLook {
  int64_t ink, arrows, cells, frame;
};
// Only the frame differs between groups; it carries the accent colour of the group's heading.
TileLook Normal(int64_t frame) { return {colours.controlText, colours.controlPaperActive, colours.controlPaper, frame}; }
// Arrows and cells take the panel background, which makes the tile look inactive. Used for channel
// 2 while it is ganged; the tile keeps its base and so its hit ids.
TileLook Dimmed() {
  return {colours.controlTextDim, colours.controlBackground, colours.controlBackground, colours.controlTextDim};
}

// A selector tile: value, title and lower line into its text slots, then the tile.
Item Tile(const Area& a, int64_t w, int64_t h, int64_t base, const std::string& title, const std::string& value,
          const std::string& lower, const TileLook& look) {
  // The selector is handed only the base, not the strings, so the slots must be set before it is
  // drawn. For base 1972 the value goes to 1975, the title to 1976 and the lower line to 1978. The
  // two unused cells are blanked so that no earlier text stays in them.
  HitAreaText[base + 3] = value;
  HitAreaText[base + 4] = title;
  HitAreaText[base + 5] = "";
  HitAreaText[base + 6] = lower;
  HitAreaText[base + 7] = "";
  const Item at = Place(a, w, h);
  ALL_DrawSpinSelector(a.output, at.x, at.y, w, h, base, "-+", look.ink, look.arrows, look.cells, look.frame);
  return at;
}

// The auto-range switch written into the tile's bottom-right cell.
void AutoSwitch(const Item& tile, int64_t w, int64_t h, int64_t base, int64_t on) {
  const std::string text = on == 1 ? "Auto: ON" : "Auto: OFF";
  const int64_t ink = on == 1 ? colours.accentGreen : colours.accentWhite;
  // The centre comes from the hit area of cell base + 7, so this has to run after Tile has drawn
  // the selector with the same base.
  const int64_t cx = (HitAreaLeft[base + 7] + HitAreaRight[base + 7]) / 2;
  const int64_t cy = (HitAreaTop[base + 7] + HitAreaBottom[base + 7]) / 2;
  // The font is chosen before measuring, as width and height depend on it.
  plat::SetDrawingFont(kAutoFont);
  const int tw = plat::TextWidth(text);
  const int th = plat::TextHeight(text);
  if (HitAreaRight[base + 7] == 0) {   // the selector left the cell out: under the tile
    // Centred on the tile with the text's lower edge at the tile's bottom: a text 14 high on a
    // tile of 72 starts at tile.y + 58.
    plat::DrawText(I(tile.x + w / 2) - tw / 2, I(tile.y + h) - th, text, ink, colours.controlPaper);
    return;
  }
  plat::DrawText(I(cx) - tw / 2, I(cy) - th / 2, text, ink, colours.controlPaper);
}

// Takes the next flow position with a fixed height of 24. When dimmed, the on state no longer
// affects the colours, but the caption and the id are passed on as usual.
void Button(const Area& a, int64_t w, int64_t id, const std::string& text, bool on, int64_t onInk, int64_t border,
            bool dimmed = false) {
  const Item at = Place(a, w, 24);
  if (dimmed) {
    ALL_DrawTextButton(a.output, at.x, at.y, w, 24, id, text, colours.controlTextDim, colours.controlBackground,
                       colours.controlTextDim);
    return;
  }
  ALL_DrawTextButton(a.output, at.x, at.y, w, 24, id, text, on ? onInk : colours.controlText, colours.controlPaper,
                     border);
}

// Four segments across the area: the current one on the active paper.
void Segments(const Area& a, const char* const (&captions)[4], int64_t firstId, int64_t current) {
  // The segments bypass Place: they start at a.x and read only the cursor's row, which assumes the
  // previous row has been closed with NextRow.
  const int64_t top = RibbonCursorY;
  const int64_t step = a.width / 4;
  const int64_t line = colours.accentGreen;
  plat::SetDrawingFont(kSegmentFont);
  for (int64_t k = 0; k < 4; ++k) {
    const int64_t left = a.x + k * step;
    // The last segment absorbs the remainder of the division. At width 290 the step is 72, so
    // three segments are 72 wide and the fourth is 74, ending flush with the area.
    const int64_t right = k == 3 ? a.x + a.width : left + step;
    plat::Box(I(left), I(top), I(right - left), 24, k == current ? colours.controlPaperActive : colours.controlPaper);
    const int tw = plat::TextWidth(captions[k]);
    const int th = plat::TextHeight(captions[k]);
    // Transparent text lets the segment's own paper show behind the caption; the mode is put back
    // at once because it is global drawing state.
    plat::SetDrawingMode(plat::kDrawTransparentText);
    plat::DrawText(I(left + (right - left) / 2) - tw / 2, I(top + 12) - th / 2, captions[k], colours.controlText);
    plat::SetDrawingMode(plat::kDrawDefault);
    plat::Line(I(left), I(top), I(left), I(top + 23), line);
    // Ids advance by 9 per segment, matching pkm_panel_ids.h: from 2224 they are 2224, 2233, 2242
    // and 2251.
    ALL_SetHitArea(firstId + 9 * k, left, top, right, top + 24);
  }
  // The loop drew only left edges, so the outer right edge and the baseline are added here.
  plat::Line(I(a.x + a.width - 1), I(top), I(a.x + a.width - 1), I(top + 23), line);
  plat::Line(I(a.x), I(top + 23), I(a.x + a.width - 1), I(top + 23), line);
  // Since Place was not used, the row height is set by hand; without it NextRow would not know how
  // far to move down.
  RibbonRowHeight = 24;
  NextRow(a);
}

// The position in the list is the mode's value, since Segments highlights the index equal to
// timeDisplayMode. Reordering the captions would mislabel the modes; 2 and 3 are the time-of-day
// modes the pause markers test for.
constexpr const char* kXCaptions[4] = {"WINDOW", "ELAPSED", "LOCAL", "UTC"};
constexpr const char* kYCaptions[4] = {"AUTO", "CENTRE", "POS", "NEG"};

}  // namespace

// Draws the groups from top to bottom, each heading followed by rows that are closed with NextRow.
// On a PKM620 the channel-2 control is placed before the row is closed, so that it follows its
// channel-1 partner.
int64_t PKM_DrawControlPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height) {
  const Area a{image, x, y, width, height};
  const bool open = Begin(a);
  const bool dual = Dual();
  // A channel's control is 144 wide on the dual model, 288 for a pair, and fills the column on the
  // single one.
  const int64_t w = dual ? kPairWidth : width;
  const int64_t bg = colours.controlBackground;

  Heading(a, dual ? "INPUTS" : "INPUT", bg, colours.accentOrange, true);
  const Item r1 = Tile(a, w, 72, kPkmRange1Base, "Ch.1", PKM_Ch1RangeLabel, "", Normal(colours.accentOrange));
  AutoSwitch(r1, w, 72, kPkmRange1Base, modeChanOne);
  if (dual) {
    // Range ganging dims only the channel-2 tile; its label and auto-range switch still show
    // channel 2's own state.
    const bool ganged = PKM_GangRange == 1;
    const Item r2 = Tile(a, w, 72, kPkmRange2Base, "Ch.2", PKM_Ch2RangeLabel, "",
                         ganged ? Dimmed() : Normal(colours.accentOrange));
    AutoSwitch(r2, w, 72, kPkmRange2Base, modeChanTwo);
  }
  NextRow(a);
  Button(a, w, kPkmNull1, PKM_Ch1NullActive == 1 ? "NULL: ON" : "NULL: OFF", PKM_Ch1NullActive == 1,
         colours.accentOrange, colours.accentOrange);
  if (dual) {
    Button(a, w, kPkmNull2, PKM_Ch2NullActive == 1 ? "NULL: ON" : "NULL: OFF", PKM_Ch2NullActive == 1,
           colours.accentOrange, colours.accentOrange);
  }
  NextRow(a);
  Button(a, w, kPkmShort1, PKM_Ch1ShortOn == 1 ? "SHORT: ON" : "SHORT: OFF", PKM_Ch1ShortOn == 1, kRed,
         colours.accentOrange);
  if (dual) {
    Button(a, w, kPkmShort2, PKM_Ch2ShortOn == 1 ? "SHORT: ON" : "SHORT: OFF", PKM_Ch2ShortOn == 1, kRed,
           colours.accentOrange);
  }
  NextRow(a);

  Heading(a, "SAMPLING", bg, colours.accentOrange);
  Tile(a, width, 48, kPkmRateBase, UiText.SampleRate, PKM_SampleRateLabel, "", Normal(colours.accentOrange));
  NextRow(a);
  Tile(a, width, 48, kPkmAveragingBase, "Averaging", PKM_AveragingLabel + "x", "", Normal(colours.accentOrange));
  NextRow(a);

  Heading(a, dual ? UiText.SourcesCaps : UiText.SourceCaps, bg, colours.accentYellow);
  Tile(a, w, 72, kPkmSource1Base, dual ? "Ch.1" : "Source", PKM_Ch1SourceText, "#" + PKM_Ch1SourcePolarity,
       Normal(kYellow));
  // The dual test is part of the flag, so a gang flag left at 1 has no effect on a single-channel
  // model. The flag dims both the channel-2 tile and its button.
  const bool gangedSource = dual && PKM_GangSourceFlag == 1;
  if (dual) {
    Tile(a, w, 72, kPkmSource2Base, "Ch.2", PKM_Ch2SourceLabel, "#" + PKM_Ch2SourcePolarity,
         gangedSource ? Dimmed() : Normal(kYellow));
  }
  NextRow(a);
  Button(a, w, kPkmSourceButton1, PKM_SourceOnOffCh1 == "On" ? "SOURCE: ON" : "SOURCE: OFF",
         PKM_SourceOnOffCh1 == "On", kRed, kYellow);
  if (dual) {
    Button(a, w, kPkmSourceButton2, PKM_Ch2SourceOnOff == "On" ? "SOURCE: ON" : "SOURCE: OFF",
           PKM_Ch2SourceOnOff == "On", kRed, kYellow, gangedSource);
  }
  NextRow(a);

  Heading(a, "TIMEBASE", bg, colours.accentGreen);
  Tile(a, width, 48, kPkmTimebaseBase, "Time/div", PKM_TimebaseText, "", Normal(colours.accentGreen));
  NextRow(a);
  Segments(a, kXCaptions, kPkmXLabelFirst, timeDisplayMode);

  Heading(a, "Y AXIS", bg, colours.accentGreen);
  const Item ys = Tile(a, width, 48, kPkmYScaleBase, "Y Scale", PKM_YScaleLabel, "", Normal(colours.accentGreen));
  {
    // The Auto/Manual cell is drawn here rather than by AutoSwitch, over the lower right part of
    // the tile. It is 60 by 16 and ends 25 pixels before the column's edge: with x 0 and width 290
    // it spans 205 to 265.
    const int64_t right = x + width - 25;
    const std::string text = yScaleIndex == 0 ? "Auto" : "Manual";
    plat::Box(I(right - 60), I(ys.y + 48 - 16), 60, 16, colours.controlPaper);
    plat::SetDrawingFont(kBoxFont);
    plat::SetDrawingMode(plat::kDrawTransparentText);
    plat::DrawText(I(right - 30) - plat::TextWidth(text) / 2, I(ys.y + 40) - plat::TextHeight(text) / 2, text,
                   colours.controlText);
    plat::SetDrawingMode(plat::kDrawDefault);
    // The box reaches down to the tile's last pixel row and covers the frame there, so the bottom
    // line is drawn again afterwards.
    plat::Line(I(x), I(ys.y + 47), I(x + width - 1), I(ys.y + 47), colours.accentGreen);
    // Registered after Tile so that the click area of base + 7 is exactly the box painted above.
    ALL_SetHitArea(kPkmYScaleBase + 7, right - 60, ys.y + 32, right, ys.y + 48);
  }
  NextRow(a);
  Segments(a, kYCaptions, kPkmYAxisFirst, yAxisMode);

  Heading(a, UiText.DisplayedResultsCaps, bg, kGrey);
  ALL_DrawRibbonTileSessionFile(image, kTileMode, x, y, width, height);
  End(open);
  return 0;
}

// Runs the shared ribbon button procedures in their panel mode, so looks and hit areas come from
// the buttons themselves and only grouping and row breaks are decided here.
int64_t PKM_DrawToolsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height) {
  const Area a{image, x, y, width, height};
  const bool open = Begin(a);
  // The gap is a global of the flow layout: it is set for this panel only and must be 0 again
  // before returning, or later layouts would inherit it.
  RibbonItemGap = 1;
  const int64_t ink = colours.controlText;
  const int64_t fill = colours.smorgasbordBackground;
  const auto group = [&](std::string_view heading, std::initializer_list<RibbonButtonProcedure*> buttons,
                         size_t breakAfter = 0) {
    ALL_DrawRibbonGroupLabel(image, x, y, width, kHeadingHeight, heading, ink, fill);
    NextRow(a);
    size_t k = 0;
    for (RibbonButtonProcedure* button : buttons) {
      button(image, kModePanel, x, y, width, height);
      // The count starts at 1, so the default 0 never breaks a row. With 4, the X, Y, slope and
      // measurement cursor buttons are followed by a new row for the three key buttons.
      if (++k == breakAfter) NextRow(a);
    }
    NextRow(a);
  };
  group(UiText.ExportFunctions, {ALL_RibbonPngButton, ALL_RibbonCsvButton});
  group(UiText.CursorMeasurementFunctions,
        {ALL_RibbonCursorXButton, ALL_RibbonCursorYButton, ALL_RibbonCursorSlopeButton, ALL_RibbonCursorMeasButton,
         ALL_RibbonKeyXButton, ALL_RibbonKeyYButton, ALL_RibbonKeyLargeButton},
        4);
  group("Graph functions", {ALL_RibbonGraphKeysButton, ALL_RibbonInfoButton});
  group("Miscellaneous", {ALL_RibbonSaveSetupButton, ALL_RibbonLoadSetupButton});
  // The gang buttons get no heading of their own and follow on under Miscellaneous.
  if (Dual()) {
    PKM_RibbonGangRangeButton(image, kModePanel, x, y, width, height);
    PKM_RibbonGangSourceButton(image, kModePanel, x, y, width, height);
    NextRow(a);
  }
  RibbonItemGap = 0;
  End(open);
  return 0;
}

int64_t PKM_DrawReadoutBox(int64_t image, int64_t x, int64_t y, int64_t w, int64_t h, int64_t id) {
  const std::string title = HitAreaText[id + 1];
  const std::string value = HitAreaText[id + 3];
  const std::string status = HitAreaText[id + 2];
  const std::string label = HitAreaText[id + 4];
  // Registered before drawing starts, so the box has its click area even if the image cannot be
  // opened.
  ALL_SetHitArea(id, x, y, x + w, y + h);
  // Joins a pass that is already running, as in the readings panel, or opens its own for a single
  // box. Only a pass opened here is closed at the end.
  const bool open = IsDrawingStarted == 0;
  if (open && !plat::StartDrawing(plat::ImageTarget(image))) return 0;
  plat::Box(I(x), I(y), I(w), I(h), kWhite);
  // The red fill is inset by one pixel on each side, which leaves the white box beneath visible as
  // the frame.
  plat::Box(I(x + 1), I(y + 1), I(w - 2), I(h - 2), kRed);
  plat::SetDrawingMode(plat::kDrawTransparentText);
  plat::SetDrawingFont(kSmallFont);
  plat::DrawText(I(x + 4), I(y + 2), title, kWhite);
  // Status and button label share the top right corner. PKM_UpdateReadouts puts a status on the
  // CURRENT boxes and the readings panel puts RESET on the MAXIMUM boxes, so those two do not
  // meet.
  if (!status.empty()) plat::DrawText(I(x + w - 4) - plat::TextWidth(status), I(y + 2), status, kStatusInk);
  if (!label.empty()) plat::DrawText(I(x + w - 4) - plat::TextWidth(label), I(y + 2), label, kWhite);
  // Searching for the bare word matches both OVERRANGE+ and OVERRANGE-, which are written in place
  // of the number.
  const bool narrow = decimalPlaces == 5 || value.find("OVERRANGE") != std::string::npos;
  plat::SetDrawingFont(narrow ? kNarrowValueFont : kValueFont);
  const int vw = plat::TextWidth(value);
  const int vh = plat::TextHeight(value);
  // Right-aligned 4 pixels from the edge and centred below the title: for h 72 the text's middle
  // lies at y + 30 + 12 = y + 42.
  plat::DrawText(I(x + w - 4) - vw, I(y + (h - 12) / 2) - vh / 2 + 12, value, kWhite);
  plat::SetDrawingMode(plat::kDrawDefault);
  if (open) plat::StopDrawing();
  return 0;
}

// Fills in only titles and RESET labels; the values and the status must already be in their slots
// from PKM_UpdateReadouts.
int64_t PKM_DrawReadingsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height) {
  const Area a{image, x, y, width, height};
  const bool open = Begin(a);
  const bool dual = Dual();
  const int64_t w = dual ? kPairWidth : width;
  // Palette entries 1 and 15 (the canvas and the first accent).
  ALL_DrawRibbonGroupLabel(image, x, y, width, kHeadingHeight, UiText.MeasurementCaps, colours.masterCanvas,
                           colours.accentWhite);
  NextRow(a);
  struct Row {
    const char* title;
    int64_t id1, id2;
    bool reset;
  };
  constexpr Row kRows[] = {{"CURRENT", kPkmCurrent1, kPkmCurrent2, false},
                           {"MAXIMUM +", kPkmMaxPositive1, kPkmMaxPositive2, true},
                           {"MAXIMUM -", kPkmMaxNegative1, kPkmMaxNegative2, true},
                           {"RESISTANCE", kPkmResistance1, kPkmResistance2, false}};
  for (const Row& row : kRows) {
    for (int64_t id : {row.id1, row.id2}) {
      // On a single-channel model the row ends after the first box, before any channel-2 slot or
      // hit area is touched.
      if (id == row.id2 && !dual) break;
      HitAreaText[id + 1] = row.title;
      if (row.reset) HitAreaText[id + 4] = "RESET";
      const Item at = Place(a, w, kBoxHeight);
      // The second box moves one pixel left so that its white frame falls on the first one's,
      // leaving a single line between them.
      PKM_DrawReadoutBox(image, id == row.id2 ? at.x - 1 : at.x, at.y, w, kBoxHeight, id);
    }
    NextRow(a);
  }
  // The read-out needs the measurement option and at least one cursor switched on; otherwise
  // neither its gap nor its heading takes space.
  if (CursorMeasurements == 1 && (CursorXMode.Mode >= 1 || CursorYMode.Mode >= 1)) {
    RibbonCursorY += kGroupGap;
    ALL_DrawRibbonGroupLabel(image, x, y, width, kHeadingHeight, UiText.CursorMeasurementsCaps,
                             colours.masterCanvas, colours.graphText);
    NextRow(a);
    ALL_DrawCursorReadoutTile(image, kTileMode, x, y, width, height);
  }
  End(open);
  return 0;
}
