// Storage and initial values of the application core's globals.
#include "core/core_state.h"

#include "core/model_row.h"

ColourPalette colours;
ColourPalette DefaultColours;

std::string activeInstrument;
std::string language;
std::string PreviousLanguage;
std::string ProgramVersion;
std::string HelpMarkdownFile;
std::string MainWindowTitle;
std::string CalibrationFileName;
int64_t MainWindowWidth;
int64_t MainWindowHeight;
int64_t DeveloperModeFlag;

int64_t WindowEvent;
int64_t QuitFlag;
int64_t MouseDownFlag;
int64_t MouseDoubleClickFlag;
int64_t MouseDownPreviousFlag;
int64_t ResizePendingFlag;
int64_t FullRedrawFlag;
int64_t LastRedrawTime;

std::string ChannelNickname[kChannelNicknameSlots];
int64_t ChannelNicknameCount;

int64_t PngNextNumber;
int64_t CsvExportNumber;

int64_t utcOffsetHours;

namespace {

// Sets one user entry on both palettes: the default first, then the active one.
void SetUserColour(int64_t ColourPalette::*entry, int64_t bgr) {
  DefaultColours.*entry = bgr;
  colours.*entry = bgr;
}

void FillPalettes() {
  // Start from all zero so that a repeated pass also clears what was changed since;
  // DefaultColours keeps its accent entries at 0.
  DefaultColours = ColourPalette{};
  colours = ColourPalette{};

  SetUserColour(&ColourPalette::masterCanvas, 0x1E1E1E);
  SetUserColour(&ColourPalette::controlBackground, 0x0C0C0C);
  SetUserColour(&ColourPalette::controlPaper, 0x0C0C0C);
  SetUserColour(&ColourPalette::controlPaperActive, 0xDC902B);
  SetUserColour(&ColourPalette::controlTextDim, 0x414141);
  SetUserColour(&ColourPalette::controlText, 0xFFFFFF);
  SetUserColour(&ColourPalette::tablePaperEven, 0xE6E6E6);
  SetUserColour(&ColourPalette::tablePaperOdd, 0xD7D7D7);
  SetUserColour(&ColourPalette::tableText, 0x000000);
  SetUserColour(&ColourPalette::graphBackground, 0x0C0C0C);
  SetUserColour(&ColourPalette::graphPaper, 0x000000);
  SetUserColour(&ColourPalette::graphMinor, 0x003300);
  SetUserColour(&ColourPalette::graphMajor, 0x008800);
  SetUserColour(&ColourPalette::graphText, 0xFFFFFF);

  // Fixed accent colours: active palette only.
  colours.accentWhite = 0xFFFFFF;
  colours.accentRed = 0x0000FF;
  colours.accentBlue = 0xFF0000;
  colours.accentGreen = 0x00FF00;
  colours.accentOrange = 0x00A5FF;
  colours.accentYellow = 0x00FFFF;

  SetUserColour(&ColourPalette::smorgasbordBackground, 0x202820);
}

}  // namespace

void ALL_ResetCoreState() {
  CalibrationFileName.clear();
  utcOffsetHours = 0;
  // A fresh start runs the fallback model with its manual (an empty name before the
  // model table is installed).
  const ModelRow& fallback = ALL_FallbackModelRow();
  activeInstrument = fallback.name;
  language = "English";
  PreviousLanguage.clear();  // empty, so that the first redraw loads the language file
  ProgramVersion = "26.006";
  HelpMarkdownFile = fallback.help != nullptr ? fallback.help : "";
  MainWindowTitle.clear();   // start-up gives it its placeholder and then the real title
  MainWindowWidth = 0;
  MainWindowHeight = 0;
  DeveloperModeFlag = 0;

  WindowEvent = 0;
  QuitFlag = 0;
  MouseDownFlag = 0;
  MouseDoubleClickFlag = 0;
  MouseDownPreviousFlag = 0;
  ResizePendingFlag = 0;
  FullRedrawFlag = 0;
  LastRedrawTime = 0;

  for (std::string& text : ChannelNickname) text.clear();
  ChannelNicknameCount = 0;

  PngNextNumber = 0;
  CsvExportNumber = 0;

  FillPalettes();
}
