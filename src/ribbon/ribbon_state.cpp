// Storage and initial values of the ribbon's lasting state.
#include "ribbon/ribbon_state.h"

#include "ribbon/recorder.h"

#include <algorithm>

int64_t RibbonShown[kRibbonShownSlots];
int64_t HelpTopic;

int64_t IsRecording;
int64_t SessionSampleCount;

void ALL_ResetRibbonState() {
  IsRecording = 0;
  SessionSampleCount = 0;
  KeyOrder = 0;
  MetadataOverlayMode = 0;
  std::ranges::fill(RibbonShown, 0);
  HelpTopic = 0;
}

int64_t KeyOrder;
int64_t MetadataOverlayMode;
