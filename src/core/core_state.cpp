// Storage and initial values of the application core's globals, and the
// initialisation pass over every subsystem's state.
#include "core/core_state.h"

#include <cstring>
#include <new>

#include "common/common_state.h"
#include "core/settings.h"
#include "core/setup_instrument.h"
#include "graph/graph_state.h"
#include "links/links_state.h"
#include "picoammeter/pkm_state.h"
#include "power/pwx_state.h"
#include "ribbon/ribbon_state.h"
#include "signature/sgx_state.h"
#include "tracer/trx_state.h"

ColourPalette colours;
ColourPalette DefaultColours;

std::string activeInstrument = "TRX803";
std::string language = "English";
std::string PreviousLanguage;
std::string ProgramVersion = "26.006";
std::string HelpMarkdownFile = "help/TRX803_manual.md";
std::string MainWindowTitle;
int64_t MainWindowWidth = 0;
int64_t MainWindowHeight = 0;
int64_t DeveloperModeFlag = 0;

int64_t WindowEvent = 0;
int64_t QuitFlag = 0;
int64_t MouseDownFlag = 0;
int64_t MouseDoubleClickFlag = 0;
int64_t ResizePendingFlag = 0;
int64_t FullRedrawFlag = 0;
int64_t LastRedrawTime = 0;

int64_t PngNextNumber = 0;
int64_t CsvExportNumber = 0;

int64_t PWX_PerfPassStamp = 0;
int64_t PWX_PerfPeriodSum = 0;
int64_t PWX_PerfSampleCount = 0;
int64_t PWX_PerfLastPass = 0;
int64_t PWX_PerfRenderStart = 0;
int64_t PWX_PerfRenderSum = 0;
int64_t PWX_PerfBlockCount = 0;
int64_t PWX_PerfRenderMax = 0;

namespace {

void ResetCoreState() {
  CalibrationFileName.clear();
  utcOffsetHours = 0;
  activeInstrument = "TRX803";
  language = "English";
  PreviousLanguage.clear();  // empty, so that the first redraw loads the language file
  ProgramVersion = "26.006";
  HelpMarkdownFile = "help/TRX803_manual.md";
  MainWindowTitle.clear();   // start-up gives it its placeholder and then the real title
  MainWindowWidth = 0;
  MainWindowHeight = 0;
  DeveloperModeFlag = 0;

  WindowEvent = 0;
  QuitFlag = 0;
  MouseDownFlag = 0;
  MouseDoubleClickFlag = 0;
  ResizePendingFlag = 0;
  FullRedrawFlag = 0;
  LastRedrawTime = 0;

  PngNextNumber = 0;
  CsvExportNumber = 0;

  PWX_PerfPassStamp = 0;
  PWX_PerfPeriodSum = 0;
  PWX_PerfSampleCount = 0;
  PWX_PerfLastPass = 0;
  PWX_PerfRenderStart = 0;
  PWX_PerfRenderSum = 0;
  PWX_PerfBlockCount = 0;
  PWX_PerfRenderMax = 0;
}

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

// Allocates a comms buffer on the first pass and zeroes it on every later one.
// Leaves nullptr in `buffer` when the allocation fails.
void PrepareCommsBuffer(uint8_t*& buffer) {
  if (buffer == nullptr) {
    buffer = new (std::nothrow) uint8_t[kCommsBufferBytes];
  }
  if (buffer != nullptr) {
    std::memset(buffer, 0, kCommsBufferBytes);
  }
}

}  // namespace

bool ALL_InitialiseGlobals() {
  ResetCoreState();
  ALL_ResetSettings();
  FillPalettes();
  ALL_ResetLinkState();
  ALL_ResetGraphState();
  ALL_ResetRibbonState();
  ALL_ResetCommonState();
  TRX_ResetState();
  PKM_ResetState();
  PWX_ResetState();
  SGX_ResetState();

  // The buffers live until the process ends; they are never freed.
  PrepareCommsBuffer(CommsTxBuffer);
  PrepareCommsBuffer(CommsRxBuffer);
  if (CommsTxBuffer == nullptr || CommsRxBuffer == nullptr) {
    return false;
  }

  // FtdiMutex, SGX_DataMutex and, last, CommsMutex: std::mutex needs no creation
  // step, so the three exist as static objects from before this pass and are never
  // destroyed while the program runs. Every thread started later finds them ready.
  return true;
}

int64_t utcOffsetHours = 0;
