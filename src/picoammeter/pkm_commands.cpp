// The picoammeters' command profile: their panel commands, their recording (range
// texts in the segments, experiment and session files named by the serial number).
#include "picoammeter/pkm_commands.h"

#include <string>

#include "picoammeter/pkm_session_files.h"
#include "picoammeter/pkm_state.h"

namespace {

constexpr int64_t kTopicGraphDisplay = 20;

void RangeTexts(std::string* ch1, std::string* ch2) {
  *ch1 = PKM_Ch1RangeLabel;
  *ch2 = PKM_Ch2RangeLabel;
}

}  // namespace

const CommandProfile kPkmCommandProfile{
    .familyCommand = PKM_HandlePanelCommand,
    .settingsHelpButtonsAct = true,
    .openAtHelpTopic = true,
    .recordTopic = kTopicGraphDisplay,
    .rangeTexts = RangeTexts,
    .saveExperiment = PKM_SaveExperimentJson,
    .saveSession = PKM_SaveSessionJson,
    .partNamedBySerial = true,
    .stopMarksSaved = true,
};
