// The run-time model switch.
#include "app/model_switch.h"

#include <string>

#include "app/model_table.h"
#include "common/channels.h"
#include "common/sessions.h"
#include "common/setups.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "links/links_state.h"
#include "links/service_thread.h"
#include "platform/ui.h"

namespace {

// Null until the first start-up. It may differ from the row of activeInstrument: after the
// Settings window has picked another model, this is still the model whose start-up ran, and so the
// one whose shutdown is owed.
const ModelRow* gStartedRow = nullptr;   // main thread

}  // namespace

void ALL_StartModelRow(const ModelRow& row) {
  // Stored before the hook runs, so that ALL_StartedModelRow already gives this row during the
  // start-up.
  gStartedRow = &row;
  if (row.Ops().startup != nullptr) row.Ops().startup();
}

const ModelRow* ALL_StartedModelRow() { return gStartedRow; }

int64_t ALL_StopServiceForInstrumentChange() {
  // Looked up at the call, so this must run while the old model is still active; later it would
  // find the new model's stop hook.
  const ModelRow& row = ALL_ActiveModelRow();
  if (row.Ops().stopLink != nullptr) {
    row.Ops().stopLink();
  } else {
    ALL_StopUsbComService();
  }
  InstrumentState = 0;
  return 0;
}

std::string ALL_MakeSwitchTitle(const ModelRow& row) {
  if (row.family == ModelFamily::Other) {
    return "ZELO " + ProgramVersion + " by Korvalen - " + row.name;
  }
  return ALL_MakeWindowTitle(row);
}

int64_t ALL_SwitchInstrument() {
  // What the previous model's start-up began ends first: never two families' threads
  // or another family's menu.
  if (gStartedRow != nullptr && gStartedRow->Ops().shutdown != nullptr) {
    gStartedRow->Ops().shutdown();
  }

  const ModelRow* found = ALL_FindModelRow(activeInstrument);
  // A name outside the table runs on the fallback row, though the title shows the name itself.
  const ModelRow& row = found != nullptr ? *found : ALL_FallbackModelRow();
  if (found != nullptr) {
    MainWindowTitle = ALL_MakeSwitchTitle(row);
    // A row with neither manual leaves HelpMarkdownFile as it was.
    if (row.switchHelp != nullptr) {
      HelpMarkdownFile = row.switchHelp;
    } else if (row.help != nullptr) {
      HelpMarkdownFile = row.help;
    }
  } else {
    MainWindowTitle = "ZELO " + ProgramVersion + " by Korvalen - " + activeInstrument;
  }
  plat::SetWindowTitle(kMainWindow, MainWindowTitle);
  ALL_InstallChannelTable(activeInstrument);
  GraphXOffset = 0.0;
  ALL_StartModelRow(row);
  ALL_ScanSessionFiles();
  if (row.Ops().afterSwitch != nullptr) row.Ops().afterSwitch();
  ALL_RestoreLastSetup();
  return 0;
}
