// Storage and initial values of the ribbon's lasting state.
#include "ribbon/ribbon_state.h"

#include <algorithm>

// Defines the ribbon's global state, which the button procedures, drawers and set-up code share,
// and the function that returns it to its starting values. Static storage is already zero or empty
// at program start, so the reset matters when state has been changed since. A global added here
// needs a line in the reset too.
int64_t RibbonShown[kRibbonShownSlots];
int64_t HelpTopic;
int64_t LastHelpTopic;
int64_t RecordingState;
int64_t TRX_HaltTime;

int64_t ConnectRequestFlag;
std::string ConnectionStatusText;
std::string CalDownloadStatus;
double CommsTxRate;
double CommsRxRate;
int64_t RateTimerStart;

int64_t KeyOrder;
int64_t BitStepMode;
int64_t TRX_HfeGmOn;
int64_t TRX_EarlyOn;
int64_t AdvancedFlag;

int64_t RibbonCursorX;
int64_t RibbonCursorY;
int64_t RibbonNextX;
int64_t RibbonNextY;
int64_t RibbonItemGap;
int64_t RibbonRowHeight;
int64_t RibbonButtonState[kRibbonButtonStateSlots];

int64_t TopRibbonX, TopRibbonY, TopRibbonWidth, TopRibbonHeight;
int64_t SideRectX, SideRectY, SideRectW, SideRectH;
int64_t GraphAreaCentreX, GraphAreaCentreY, SubGraphAreaCentreX, SubGraphAreaCentreY;

// Has to run before the per-model set-up, since it clears the shown flags which that set-up
// writes; run afterwards, it would leave every button hidden.
void ALL_ResetRibbonState() {
  ConnectRequestFlag = 0;
  ConnectionStatusText.clear();
  CalDownloadStatus.clear();
  CommsTxRate = 0.0;
  CommsRxRate = 0.0;
  RateTimerStart = 0;
  KeyOrder = 0;
  BitStepMode = 0;
  TRX_HfeGmOn = 0;
  TRX_EarlyOn = 0;
  AdvancedFlag = 0;
  TRX_HaltTime = 0;
  std::ranges::fill(RibbonShown, 0);
  HelpTopic = 0;
  LastHelpTopic = 0;
  RecordingState = 0;
  RibbonCursorX = RibbonCursorY = RibbonNextX = RibbonNextY = 0;
  RibbonItemGap = RibbonRowHeight = 0;
  // A deadline of 0 has passed as soon as the clock reads above 0, so no button starts with its
  // busy look.
  std::ranges::fill(RibbonButtonState, 0);
  TopRibbonX = TopRibbonY = TopRibbonWidth = TopRibbonHeight = 0;
  SideRectX = SideRectY = SideRectW = SideRectH = 0;
  GraphAreaCentreX = GraphAreaCentreY = SubGraphAreaCentreX = SubGraphAreaCentreY = 0;
}
