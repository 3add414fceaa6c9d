// Placeholders of the Settings pages still to be built: each logs "not built: NAME"
// once, when its page is first set up, and shows an empty page.
#include "core/not_built.h"
#include "settings_window/pending_pages.h"

#define ZELO_PENDING_PAGE(NAME)                       \
  int64_t NAME(std::string_view mode, int64_t) {     \
    if (mode == "setup") ALL_LogNotBuilt(#NAME);      \
    return 0;                                         \
  }

ZELO_PENDING_PAGE(ALL_SettingsPageColours)
ZELO_PENDING_PAGE(ALL_SettingsPageFileExport)
ZELO_PENDING_PAGE(ALL_SettingsPageGraph)
ZELO_PENDING_PAGE(ALL_SettingsPageCursors)
ZELO_PENDING_PAGE(ALL_SettingsPageCalibration)
ZELO_PENDING_PAGE(ALL_SettingsPageSetups)
ZELO_PENDING_PAGE(TRX_SettingsPageSpecific)
ZELO_PENDING_PAGE(PKM_SettingsPageSpecific)
ZELO_PENDING_PAGE(ALL_SettingsPageStreaming)
