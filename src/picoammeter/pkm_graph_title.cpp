// The picoammeters' graph title.
#include "picoammeter/pkm_graph_title.h"

#include <string>

#include "common/translate.h"
#include "picoammeter/pkm_state.h"
#include "ribbon/title_dialog.h"

// Lets the dialog edit a local copy and stores it only on a result of 1, so an abandoned edit
// leaves the title alone.
int64_t PKM_GraphTitleWindow() {
  std::string title = pkmGraphTitle;
  const std::string note = ALL_Translate("Note: This changes only the title shown on the graph.");
  if (ALL_RunGraphTitleDialog(note, "PKM_GraphTitleWindow", title) == 1) pkmGraphTitle = title;
  return 0;
}
