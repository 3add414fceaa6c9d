// The fourteen display colours of the signature analysers (scope and ribbon) and the
// "Display Colours" window that edits them.
#pragma once
#include <cstdint>
#include <string>

#include "signature/sgx_state.h"

// One colour: the window's row (button caption), the variable and its key in
// "SGX_settings.txt" (the variable's own name), and its three values, 0x00BBGGRR.
struct SgxColourRow {
  const char* caption;
  const char* key;
  int64_t* colour;
  int64_t initial;     // at start-up, before the settings file is read
  int64_t byDefault;   // " < set to default"
  int64_t dark;        // "Set colours: dark mode (default)"
};
constexpr int64_t kSgxColourCount = 14;

// The rows in the window's order: scope background, outline, graticule, crosshair,
// text, live, golden and DUT signature, then background, panel, panel window, panel
// text, header and header text (these five are kept and shown only).
extern const SgxColourRow kSgxColourRows[kSgxColourCount];
// Rows (0-based) in the order their keys stand in the settings file: the crosshair
// follows the text there.
extern const int kSgxColourKeyOrder[kSgxColourCount];

// Window, image and gadget numbers of the window.
constexpr int64_t kSgxColoursWindow = 5003;
constexpr int64_t kSgxSwatchImage = 5760;         // images 5760..5773, row order
constexpr int64_t kSgxColourButton = 5512;        // buttons 5512..5525
constexpr int64_t kSgxSwatchGadget = 5540;        // image gadgets 5540..5553
constexpr int64_t kSgxDefaultButton = 5526;       // " < set to default" 5526..5539
constexpr int64_t kSgxDarkModeButton = 5554;

// Recreates images 5760..5773 as width x height images filled with the fourteen colours
// and shows each in its swatch gadget 5540..5553 where that gadget exists. Main thread.
void SGX_UpdateColourSwatches(int64_t width, int64_t height);

// Opens the "Display Colours" window (5003, centred) and runs it until its close box
// is used or another window of the program becomes the active one. Every change is
// stored at once in "SGX_settings.txt" and asks for a scope and panel redraw. Events
// of other windows that arrive meanwhile are queued again when it closes (mouse
// messages left out). A window that cannot be opened is reported ("SGX #0071").
// Main thread.
void SGX_ColoursWindow();

// Reads the fourteen colour keys from "SGX_settings.txt" (appending the lines of
// missing keys with the current colours); a value that is not a colour keeps the
// current colour. Main thread, at start-up after the other settings.
void SGX_LoadColourSettings();

// A stored colour value: decimal digits of 0..0xFFFFFF, blanks around them allowed.
// False (colour untouched) for anything else. Pure.
bool SGX_ParseColourValue(const std::string& text, int64_t* colour);
