// The curve tracer's command profile.
#include "tracer/trx_commands.h"

const CommandProfile kTrxCommandProfile{
    .settingsHelpButtonsAct = true,
    .openAtHelpTopic = true,
};
