// The actions that the export and setup buttons perform themselves (their mode 7):
// the PNG capture of the composed display, the CSV export of the run, and saving and
// loading a setup file. Each reports what fails; none draws (the busy look shows at
// the next composition). Main thread only (they show dialogs).
#pragma once
#include <cstdint>
#include <string_view>

// The rectangle a PNG capture copies from the composed display.
struct CaptureRect {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
};

// The graph area, grown to the bounding box of itself and each area whose option is
// "yes" (any case) and whose Shown is not 0: the sub-graph (includeSubGraph), the top
// ribbon (pngIncludeTopRibbon), the left column (includeLeftRibbon), the right column
// (includeRightRibbon); then clamped to displayWidth x displayHeight, each side at
// least 1 pixel. Reads the layout areas and the options only.
CaptureRect ALL_PngCaptureRect(int64_t displayWidth, int64_t displayHeight);

// With pngFileEnabled "yes": copies the capture rectangle of image 43, asks for the
// file name (ALL_ChoosePngFileName; "" saves nothing) and writes it as PNG; success
// starts the PNG button's busy look, failure shows "Failed to save file: " + name in
// an "Error" box. Returns 1 when a file was written, else 0.
int64_t ALL_CapturePng();

// With csvFileEnabled "yes": fills the CSV table with the active model's run table
// (its row's, else the fallback row's), asks for the file name (ALL_ChooseCsvFileName;
// "" writes nothing) and writes 41 columns of CsvTableRows rows; success starts the
// CSV button's busy look, failure shows "Failed to save file: " + name in an "Error"
// box. Returns 1 when a file was written, else 0.
int64_t ALL_ExportRunCsv();

// True when a typed setup name can stand as a file name in the setups folder: not
// empty, no "/" or "\", no "..", no control characters. Pure.
bool ALL_IsPlainSetupName(std::string_view name);

// Saves the setup: to the setups folder under saveSetupPrefix + "_" + local date and
// time ("%yyyy%mm%dd_%hh%ii%ss") + ".json", or, with saveSetupPromptForName "yes",
// under the name typed in the "Save Setup" box; an empty or refused name offers the
// save dialog instead (cancel: nothing saved; ".json" appended unless the name ends in
// it in any case). Every save starts the Save Setup button's busy look. Returns 1 when
// saved, 0 when cancelled.
int64_t ALL_SaveSetupFromRibbon();

// Asks for a setup file in the setups folder ("Load Setup"); a chosen file is loaded
// (ALL_LoadSetupJson reports a refused one), the active model's controls follow it
// (its row's applyRestoredSetup, as after the start-up restore) and the Load Setup button's busy look starts.
// Returns 1 when a file was chosen, 0 when cancelled.
int64_t ALL_LoadSetupFromRibbon();
