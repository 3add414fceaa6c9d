// The application core's own globals (active model, main-loop flags, window size,
// channel nicknames, export numbers, timing statistics, colour palettes) and their
// reset. The initialisation pass over every folder's state is the shell's
// (ALL_InitialiseGlobals in app/globals.h).
#pragma once
#include <cstdint>
#include <string>

// A colour palette: 21 entries, each a 24-bit colour 0x00BBGGRR (red in the low byte).
// Entries 1-14 and smorgasbordBackground are user colours saved in the settings; the
// six accent entries are fixed and never saved, loaded or changed.
struct ColourPalette {
  int64_t masterCanvas = 0;           // canvas behind all panels of the main display
  int64_t controlBackground = 0;      // background of control panels
  int64_t controlPaper = 0;           // paper of buttons and fields
  int64_t controlPaperActive = 0;     // paper of the active or selected control
  int64_t controlTextDim = 0;         // dimmed (inactive) control text
  int64_t controlText = 0;            // control text
  int64_t tablePaperEven = 0;         // paper of even table rows
  int64_t tablePaperOdd = 0;          // paper of odd table rows
  int64_t tableText = 0;              // table text
  int64_t graphBackground = 0;        // background around the graph
  int64_t graphPaper = 0;             // plot area of the graph
  int64_t graphMinor = 0;             // minor grid lines
  int64_t graphMajor = 0;             // major grid lines
  int64_t graphText = 0;              // graph texts (axis labels, titles)
  int64_t accentWhite = 0;            // fixed accent colours of the panels
  int64_t accentRed = 0;
  int64_t accentBlue = 0;
  int64_t accentGreen = 0;
  int64_t accentOrange = 0;
  int64_t accentYellow = 0;
  int64_t smorgasbordBackground = 0;  // background of the shared tools panels
};
static_assert(sizeof(ColourPalette) == 21 * sizeof(int64_t), "21 packed entries");

// --- palettes (main thread)
extern ColourPalette colours;         // active palette, read by every drawing routine
extern ColourPalette DefaultColours;  // factory palette; its accent entries stay 0

// --- active model and texts (main thread)
// active model in upper case; initial: the fallback row's name (core/model_row.h)
extern std::string activeInstrument;
extern std::string language;          // user-interface language; initial "English"
extern std::string PreviousLanguage;  // language whose file was loaded last; initial ""
extern std::string ProgramVersion;    // version text of titles and files; "26.006"
extern std::string HelpMarkdownFile;  // manual of the help viewer; initial: the fallback row's help
extern std::string MainWindowTitle;   // title of main window 26; set at start-up
// Path of the active model's key=value calibration file as its row names it; empty
// until a model that has one is set up, kept for models without one.
extern std::string CalibrationFileName;
extern int64_t MainWindowWidth;       // inner size of main window 26, pixels
extern int64_t MainWindowHeight;
extern int64_t DeveloperModeFlag;     // 1 while "developermode.txt" exists

// --- main-loop flags (main thread)
extern int64_t WindowEvent;           // code of the last window event; 0 = none
extern int64_t QuitFlag;              // 1 ends the main loop after the current pass
extern int64_t MouseDownFlag;         // 1 while the left button is down on the main window
extern int64_t MouseDoubleClickFlag;  // 1 after a left-button double click
extern int64_t MouseDownPreviousFlag; // MouseDownFlag at the end of the last mouse pass;
                                      // dialogs clear both when they close
extern int64_t ResizePendingFlag;     // 1 after a size event; the periodic procedure clears it
extern int64_t FullRedrawFlag;        // 1 for the rest of the pass in which it was set
extern int64_t LastRedrawTime;        // clock value of the last redraw, ms

// --- channel nicknames of the active model, by channel number 1..ChannelNicknameCount;
// installed with the model's channel table and stored in the system settings
// (section "channelNicknames"). Main thread.
constexpr int64_t kChannelNicknameSlots = 33;   // channels 1..32 (slot 0 unused)
extern std::string ChannelNickname[kChannelNicknameSlots];
extern int64_t ChannelNicknameCount;   // channels of the active model's table; 0 at start-up

// --- export numbers found at start-up (main thread)
extern int64_t PngNextNumber;         // highest PNG export number in use
extern int64_t CsvExportNumber;       // highest CSV export number in use

// Gives every global of this header its initial value (as noted; everything else 0
// or empty) and fills both palettes. Main thread.
void ALL_ResetCoreState();

// Hours added to UTC for local time, signed; initial 0 (main thread; a setup member
// and shown by the Settings window).
extern int64_t utcOffsetHours;
