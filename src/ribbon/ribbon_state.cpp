// Storage and initial values of the ribbon's lasting state.
#include "ribbon/ribbon_state.h"

#include <algorithm>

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

void ALL_ResetRibbonState() {
  ConnectRequestFlag = 0;
  ConnectionStatusText.clear();
  CalDownloadStatus.clear();
  CommsTxRate = 0.0;
  CommsRxRate = 0.0;
  RateTimerStart = 0;
  KeyOrder = 0;
  AdvancedFlag = 0;
  BitStepMode = 0;
  std::ranges::fill(RibbonShown, 0);
  HelpTopic = 0;
  LastHelpTopic = 0;
  RecordingState = 0;
  TRX_HaltTime = 0;
}

int64_t KeyOrder;
int64_t AdvancedFlag;
int64_t BitStepMode;
