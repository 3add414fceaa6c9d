// The power analysers' command profiles. Advanced changes the areas the layout gives
// room to, so the power analyser lays its display out again at once. The PWX70 saves
// its recordings; the PWX700 records without files.
#include "power/pwx_commands.h"

#include "power/pwx_layout.h"
#include "power/pwx_session_files.h"

const CommandProfile kPwx70CommandProfile{
    .familyCommand = PWX_HandlePanelCommand,
    .settingsHelpButtonsAct = true,
    .afterAdvanced = PWX_CalcLayout,
    .saveExperiment = PWX70_SaveExperimentJson,
    .saveSession = PWX70_SaveSessionJson,
};

const CommandProfile kPwx700CommandProfile{
    .familyCommand = PWX_HandlePanelCommand,
    .afterAdvanced = PWX_CalcLayout,
};
