// The protocol every ribbon button follows, and the drawing helpers the buttons, tiles
// and panels share: the button painter, the customisation panel's toggle dot, the
// flow layout and the group heading. A button procedure (ribbon_buttons.h) places
// itself as one flow item, performs its mode and moves the layout cursor on. Hit ids
// of buttons come in blocks of nine: M (main ribbon), S (customisation panel and the
// button's RibbonShown entry) and S - 9 (the panel's toggle dot). Colours 0x00BBGGRR.
// Main thread only.
#pragma once
#include <cstdint>
#include <string_view>

// Modes of a button procedure.
constexpr int64_t kModeBuild = 1;          // build the images; draws nothing
constexpr int64_t kModeFirstLook = 2;      // 2..6: draw one of its looks in a ribbon
constexpr int64_t kModeLastLook = 6;
constexpr int64_t kModeAct = 7;            // perform its action
constexpr int64_t kModePanel = 8;          // draw it in the customisation panel
constexpr int64_t kModeToggleShown = 9;    // flip its RibbonShown entry

// Fonts of the ribbon: button captions and group headings.
constexpr int64_t kRibbonCaptionFont = 21;
constexpr int64_t kRibbonHeadingFont = 9;
// Height of a button's caption strip under its image, pixels.
constexpr int64_t kRibbonCaptionStrip = 22;
// Item sizes: painter buttons, the logo, self-drawn panel buttons.
constexpr int64_t kRibbonButtonSize = 72;
constexpr int64_t kRibbonLogoWidth = 144;
constexpr int64_t kPanelButtonHeight = 70;
// Icons are made for this size; a self-drawn panel button's strip starts at its height.
constexpr int64_t kRibbonIconWidth = 72;
constexpr int64_t kRibbonIconHeight = 48;

// 1 when value is 0, else 0 (so a flag holding 2 flips to 0). Pure.
int64_t ALL_IsZero(int64_t value);

// Places the next flow item of itemWidth x itemHeight in the area: when it would
// reach past areaX + areaWidth the cursor wraps to areaX, itemHeight + RibbonItemGap
// lower; then RibbonNextX/Y are set after the item and RibbonRowHeight raised to the
// item's height. The area's y and height are not used. Returns 0.
int64_t ALL_RibbonFlowLayout(int64_t areaX, int64_t areaY, int64_t areaWidth,
                             int64_t areaHeight, int64_t itemWidth, int64_t itemHeight);

// The painter: draws the image at (x, y) (its own size replacing width and height
// when it exists, and registering left, top and right of hitId), the caption centred
// (alignment 0; 1 left, 2 right) in a 22-pixel strip of backColour under it in font
// 21 when the caption is not empty, and two 1-pixel separators in lineColour down the
// first and last columns over height + 22 rows; the bottom of hitId becomes
// y + height + 22 in every case. Draws into the caller's pass while IsDrawingStarted
// is 1. Returns 0.
int64_t ALL_DrawRibbonButton(int64_t output, int64_t x, int64_t y, int64_t width,
                             int64_t height, int64_t hitId, int64_t image,
                             std::string_view caption, int64_t alignment, int64_t textColour,
                             int64_t backColour, int64_t lineColour);

// The shown/hidden dot of a panel button at its top-left corner: a disc of radius 6 in
// controlPaperActive around (x + 8, y + 8), hollowed to a ring with offColour when
// flag is 0; registers hitId (when above 0) over (x, y) .. (x + 14, y + 14). Draws
// only into a pass that is already open. Returns 0.
int64_t ALL_DrawToggleDot(int64_t output, int64_t x, int64_t y, int64_t flag,
                          int64_t offColour, int64_t hitId);

// A panel's drawing pass: opens a pass on image (the shared drawers join it), marks
// drawing as started and puts the flow cursor at (x, y) with an empty row. Returns
// whether this call opened the pass, for ALL_EndPanelDraw. Main thread.
bool ALL_BeginPanelDraw(int64_t image, int64_t x, int64_t y);

// Ends a panel's pass begun by ALL_BeginPanelDraw; closes it only when `opened`.
void ALL_EndPanelDraw(bool opened);

// Moves the flow cursor to the start of the next row at x, below the tallest item of
// the row just drawn. Main thread.
void ALL_NextPanelRow(int64_t x);

// A group heading as one flow item of width x height (it wraps to x on a new row when
// the cursor lies right of x): the rectangle filled with fillColour and " " + text in
// textColour, font 9, vertically centred. Raises RibbonRowHeight to its height; does
// not move the cursor on and registers nothing. Returns 0.
int64_t ALL_DrawRibbonGroupLabel(int64_t output, int64_t x, int64_t y, int64_t width,
                                 int64_t height, std::string_view text, int64_t textColour,
                                 int64_t fillColour);

// --- helpers of the button procedures

// The position of a button's item, taken from the flow cursor.
struct RibbonItem {
  int64_t x = 0;
  int64_t y = 0;
};

// Step 1 of a button procedure: lays its item out in the area and returns where it
// goes. Returns the cursor after ALL_RibbonFlowLayout.
RibbonItem ALL_BeginRibbonItem(int64_t areaX, int64_t areaY, int64_t areaWidth,
                               int64_t areaHeight, int64_t itemWidth, int64_t itemHeight);

// Step 3 of a button procedure: RibbonCursorX/Y = RibbonNextX/Y.
void ALL_EndRibbonItem();

// Steps 1 and 3 around a button procedure's mode: constructing it lays the item out
// (ALL_BeginRibbonItem), destroying it moves the cursor on (ALL_EndRibbonItem).
class RibbonButtonFrame {
 public:
  RibbonButtonFrame(int64_t areaX, int64_t areaY, int64_t areaWidth, int64_t areaHeight,
                    int64_t itemWidth = kRibbonButtonSize, int64_t itemHeight = kRibbonButtonSize)
      : at(ALL_BeginRibbonItem(areaX, areaY, areaWidth, areaHeight, itemWidth, itemHeight)) {}
  ~RibbonButtonFrame() { ALL_EndRibbonItem(); }
  RibbonButtonFrame(const RibbonButtonFrame&) = delete;
  RibbonButtonFrame& operator=(const RibbonButtonFrame&) = delete;

  const RibbonItem at;   // where the item goes
};

// True while the clock has not passed the busy deadline RibbonButtonState[entry].
bool ALL_RibbonBusy(int64_t entry);

// Starts the busy look of RibbonButtonState[entry]: the clock + 250 ms.
void ALL_StartRibbonBusy(int64_t entry);

// Mode 9 of a button that can be hidden: RibbonShown[id] = ALL_IsZero(RibbonShown[id]).
void ALL_ToggleRibbonShown(int64_t id);

// Mode 8 of a painter button: the painter with panel id S, then (for a button that
// can be hidden) its toggle dot with id S - 9. Back colour controlPaper, line colour
// controlBackground. Returns 0.
int64_t ALL_DrawPanelButton(int64_t output, const RibbonItem& at, int64_t areaWidth,
                            int64_t areaHeight, int64_t panelId, int64_t image,
                            std::string_view caption, int64_t textColour, bool hideable);

// Modes 8 and 9 of a painter button that can be hidden, written once: mode 8 draws its
// panel item with the look given (ALL_DrawPanelButton, dot included), mode 9 flips its
// shown flag (ALL_ToggleRibbonShown). Any other mode does nothing. Returns 0.
int64_t ALL_RunPanelModes(int64_t mode, int64_t output, const RibbonItem& at, int64_t areaWidth,
                          int64_t areaHeight, int64_t panelId, int64_t image,
                          std::string_view caption, int64_t textColour);

// Mode 8 of a self-drawn panel button (72 x 70, no dot): the image at the item, the
// caption centred in controlText on a controlPaper strip 48 pixels below its top, two
// controlPaper separators, and panelId over (x, y) .. (x + 72, y + 70) whether the
// image exists or not. Returns 0.
int64_t ALL_DrawSelfDrawnButton(int64_t output, const RibbonItem& at, int64_t panelId,
                                int64_t image, std::string_view caption);

// Fixed inks of the green, red and light-blue looks.
constexpr int64_t kInkGreen = 0x00FF00;
constexpr int64_t kInkRed = 0x0000FF;
constexpr int64_t kInkLightBlue = 0xE6D8AD;

// The looks of button images, named by background and ink: normal (controlPaper,
// controlText), dim (controlPaper, controlTextDim), inverted (controlText,
// controlPaper), Advanced active (smorgasbordBackground, controlText), and the fixed
// inks green, red and light blue on controlPaper.
enum class ButtonLook { kNormal, kDim, kInverted, kAdvancedActive, kGreen, kRed, kLightBlue };

// The background and ink of a look in the active palette.
struct LookColours {
  int64_t background = 0;
  int64_t ink = 0;
};
LookColours ALL_LookColours(ButtonLook look);

// Mode 1 of a painter button: the icon file "graphics/1x/" + file tinted into the
// look (tolerance 50) as image. Returns the image number, 0 when the file could not be
// loaded (the button then draws no image and cannot be clicked).
int64_t ALL_BuildButtonLook(int64_t image, std::string_view file, ButtonLook look);

// Modes 2 to 6 of a painter button: the painter at the item with the ribbon's area
// size, hit id M, back colour controlPaper and line colour controlBackground. Returns 0.
int64_t ALL_DrawButtonLook(int64_t output, const RibbonItem& at, int64_t areaWidth,
                           int64_t areaHeight, int64_t hitId, int64_t image,
                           std::string_view caption, int64_t textColour);
