// The "Display Colours" window and the start-up load of the fourteen colours.
#include "signature/sgx_colours.h"

#include <optional>
#include <string>
#include <vector>

#include "core/dialog_wait.h"
#include "core/kvstore.h"
#include "core/log.h"
#include "platform/draw.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "platform/ui_extras.h"
#include "signature/sgx_refresh.h"
#include "signature/sgx_settings.h"

// Keeps the colour variables, their settings keys and the editing window in step through one
// table. A row's index is also its offset in the button, swatch and image numbers, so moving a row
// moves its controls with it. Loading reads the stored text over the current colours; in the
// window a change goes from the button into the variable, then to the settings file, the swatches
// and the redraw flags. The window runs its own event loop and holds back other windows' events
// until it has closed.
const SgxColourRow kSgxColourRows[kSgxColourCount] = {
    {"Scope Background > ", "SGX_ColourScope1Background", &SGX_ColourScope1Background, 0x000000,
     0x000000, 0x000000},
    {"Scope Outline > ", "SGX_ColourScope1Outline", &SGX_ColourScope1Outline, 0x008800, 0x008800,
     0x008800},
    {"Scope Graticule > ", "SGX_ColourScope1Graticule", &SGX_ColourScope1Graticule, 0x008800,
     0x008800, 0x008800},
    {"Scope Crosshair > ", "SGX_ColourScopeXCrosshair", &SGX_ColourScopeXCrosshair, 0x008800,
     0x008800, 0x008800},
    {"Scope Text > ", "SGX_ColourScope1Text", &SGX_ColourScope1Text, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    {"Live Signature > ", "SGX_ColourScopeXTraceLiveSig", &SGX_ColourScopeXTraceLiveSig, 0x0000FF,
     0x0000FF, 0x0000FF},
    {"Golden Signature > ", "SGX_ColourScopeXTraceGoldenSig", &SGX_ColourScopeXTraceGoldenSig,
     0x00A5FF, 0xFF0000, 0x00D7FF},
    {"DUT Signature > ", "SGX_ColourScopeXTraceDUTSig", &SGX_ColourScopeXTraceDUTSig, 0xFF0000,
     0x00FFFF, 0xFF0000},
    {"Background > ", "SGX_ColourBackground", &SGX_ColourBackground, 0x101010, 0x2E362E, 0x2E362E},
    {"Panel > ", "SGX_ColourPanel", &SGX_ColourPanel, 0x707C73, 0x707C73, 0x707C73},
    {"Panel Window > ", "SGX_ColourPanelWindow", &SGX_ColourPanelWindow, 0x220000, 0x7F1236,
     0x220000},
    {"Panel Text > ", "SGX_ColourPanelText", &SGX_ColourPanelText, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    {"Header > ", "SGX_ColourHeader", &SGX_ColourHeader, 0x000000, 0x000000, 0x000000},
    {"Header Text > ", "SGX_ColourHeaderText", &SGX_ColourHeaderText, 0x008800, 0x00A5FF,
     0x00A5FF},
};

// Each row must stand here exactly once, since a row left out would be neither loaded nor stored.
const int kSgxColourKeyOrder[kSgxColourCount] = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13};

namespace {

constexpr int kWindowWidth = 445;
constexpr int kWindowHeight = 500;
constexpr int kRowStep = 25;          // row r stands at y = 25 r + 10
constexpr int kRowTop = 10;
constexpr int kScopeRows = 8;         // rows 1..8 at r = 1..8, rows 9..14 at r = 10..15
constexpr int kSwatchWidth = 100;
constexpr int kSwatchHeight = 20;
constexpr int64_t kMaxColour = 0xFFFFFF;
constexpr int64_t kDeactivatedLookMs = 50;

// Skipping r = 9 leaves room for the second heading at y = 238: row 7 stands at 25 x 8 + 10 = 210
// and row 8 at 25 x 10 + 10 = 260.
int RowTop(int row) {   // row 0..13
  const int r = row < kScopeRows ? row + 1 : row + 2;
  return kRowStep * r + kRowTop;
}

void AddControls() {
  plat::TextGadget(kSgxColoursWindow, plat::kNewNumber, 10, 13, 500, 20,
                   "Change colours used on the scope display(s):");
  plat::TextGadget(kSgxColoursWindow, plat::kNewNumber, 10, 238, 500, 20,
                   "Change colours used on control ribbon (settings update on SGX restart):");
  for (int row = 0; row < kSgxColourCount; ++row) {
    const int y = RowTop(row);
    plat::ButtonGadget(kSgxColoursWindow, kSgxColourButton + row, 10, y, 200, 20,
                       kSgxColourRows[row].caption);
    plat::ImageGadget(kSgxColoursWindow, kSgxSwatchGadget + row, 220, y, kSwatchWidth,
                      kSwatchHeight, kSgxSwatchImage + row);
    plat::ButtonGadget(kSgxColoursWindow, kSgxDefaultButton + row, 330, y, 100, 20,
                       " < set to default");
  }
  plat::TextGadget(kSgxColoursWindow, plat::kNewNumber, 10, 413, 500, 20,
                   "Note: Changes are automatically saved when altered.");
  plat::ButtonGadget(kSgxColoursWindow, kSgxDarkModeButton, 10, 435, 200, 20,
                     "Set colours: dark mode (default)");
}

// Acts on a button of the window; true when a colour was set.
bool ActOnButton(int64_t gadget) {
  if (gadget >= kSgxColourButton && gadget < kSgxColourButton + kSgxColourCount) {
    int64_t* colour = kSgxColourRows[gadget - kSgxColourButton].colour;
    const int64_t chosen = plat::ChooseColour(*colour);
    // With -1 the colour stays as it was, and returning false spares the caller the save and
    // redraw.
    if (chosen == -1) return false;
    *colour = chosen;
    return true;
  }
  // Undoes the numbering of AddControls: button 5528 is row 2, the graticule. The colour buttons
  // end at 5525, directly below this range.
  if (gadget >= kSgxDefaultButton && gadget < kSgxDefaultButton + kSgxColourCount) {
    const SgxColourRow& row = kSgxColourRows[gadget - kSgxDefaultButton];
    *row.colour = row.byDefault;
    return true;
  }
  if (gadget == kSgxDarkModeButton) {
    for (const SgxColourRow& row : kSgxColourRows) *row.colour = row.dark;
    return true;
  }
  return false;
}

// An event of another window, as PostEvent queues it again.
struct ForeignEvent {
  int64_t code, window, detail, type;   // detail: the gadget, or a menu event's item
};

ForeignEvent TakeForeignEvent(int64_t code) {
  // These calls take no event argument and tell of the event just received, so they must run
  // before the next WaitEvent.
  const int64_t detail = code == plat::kEventMenu ? plat::EventMenu() : plat::EventGadget();
  return {code, plat::EventWindow(), detail, plat::EventType()};
}

bool IsMouseMessage(int64_t code) {
  return code == plat::kEventLeftButtonDown || code == plat::kEventLeftButtonUp ||
         code == plat::kEventLeftDoubleClick;
}

// Writes every key after any change, as dark mode can alter them all at once. Values are stored in
// decimal, the form SGX_ParseColourValue reads back: 0x008800 becomes 34816.
void StoreColours() {
  for (const int row : kSgxColourKeyOrder) {
    ALL_SaveSettingsValue(kSgxSettingsFile, kSgxColourRows[row].key,
                          std::to_string(*kSgxColourRows[row].colour));
  }
}

}  // namespace

bool SGX_ParseColourValue(const std::string& text, int64_t* colour) {
  const std::optional<int64_t> value = plat::ParseInt(text);
  if (!value || *value < 0 || *value > kMaxColour) return false;
  *colour = *value;
  return true;
}

void SGX_LoadColourSettings() {
  for (const int row : kSgxColourKeyOrder) {
    const SgxColourRow& entry = kSgxColourRows[row];
    // The current colour serves as the fallback, so the variables must hold their start values
    // before this runs. A missing key then parses back to the same colour.
    const std::string text =
        ALL_LoadSettingsString(kSgxSettingsFile, std::to_string(*entry.colour), entry.key);
    SGX_ParseColourValue(text, entry.colour);
  }
}

void SGX_UpdateColourSwatches(int64_t width, int64_t height) {
  for (int row = 0; row < kSgxColourCount; ++row) {
    plat::CreateImage(kSgxSwatchImage + row, static_cast<int>(width), static_cast<int>(height), 24,
                      *kSgxColourRows[row].colour);
  }
  // Each gadget is given its image again because the image was recreated under the same number. On
  // the call made before AddControls there are no swatch gadgets yet to update.
  for (int row = 0; row < kSgxColourCount; ++row) {
    SGX_SetControlStateSafe(kSgxSwatchGadget + row, kSgxSwatchImage + row);
  }
}

void SGX_ColoursWindow() {
  if (plat::OpenWindow(kSgxColoursWindow, 0, 0, kWindowWidth, kWindowHeight, "Display Colours",
                       plat::kWinTitleBar | plat::kWinCloseBox | plat::kWinCentred) == 0) {
    ALL_Report("Error", "SGX #0071", "Display Colours window won't start");
    return;
  }
  // The images must exist first, since AddControls hands their numbers to the swatch gadgets.
  SGX_UpdateColourSwatches(kSwatchWidth, kSwatchHeight);
  AddControls();

  // Leaves when the close box is used or when, after the window lost the focus,
  // another window of the program is the active one (a colour chooser or another
  // program taking the focus keeps it open). Events of the program's other windows
  // are kept for the main loop, all but the mouse messages of the click that brought
  // such a window forward.
  std::vector<ForeignEvent> kept;
  bool deactivated = false;
  for (;;) {
    if (deactivated) {
      const int64_t active = plat::ActiveWindow();
      // An active window of 0 matches neither test, so the flag stays set and the loop keeps
      // looking.
      if (active == kSgxColoursWindow) deactivated = false;
      if (active != 0 && active != kSgxColoursWindow) break;
    }
    // Another of the program's windows taking the activation queues no event here:
    // while deactivated the loop looks at the active window every 50 ms.
    const int64_t event = plat::WaitEvent(deactivated ? kDeactivatedLookMs : kLongestDialogWaitMs);
    if (event == 0) continue;
    // Tested ahead of the close and deactivate events, which would otherwise end or flag this
    // window on behalf of another one.
    if (plat::EventWindow() != kSgxColoursWindow) {
      if (!IsMouseMessage(event)) kept.push_back(TakeForeignEvent(event));
      continue;
    }
    if (event == plat::kEventClose) break;
    if (event == plat::kEventDeactivate) {
      deactivated = true;
      continue;
    }
    // Saving comes only after a colour was really set; a cancelled choice or a click on another
    // gadget changes nothing.
    if (event == plat::kEventGadget && ActOnButton(plat::EventGadget())) {
      StoreColours();
      SGX_UpdateColourSwatches(kSwatchWidth, kSwatchHeight);
      SGX_PanelRedrawFlag = 1;
      SGX_ScopeRedrawFlag = 1;
    }
  }
  plat::CloseWindow(kSgxColoursWindow);
  // Queued only now, in the order of arrival: posted while the loop still ran, they would come
  // straight back to its own WaitEvent.
  for (const ForeignEvent& e : kept) plat::PostEvent(e.code, e.window, e.detail, e.type);
}
