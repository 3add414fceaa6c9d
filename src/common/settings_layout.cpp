// The shared parts of the Settings pages.
#include "common/settings_layout.h"

#include <string>

#include "common/translate.h"
#include "core/core_state.h"
#include "core/text.h"
#include "core/model_row.h"
#include "platform/ui.h"
#include "platform/ui_controls.h"

namespace {

constexpr int kTagWidth = 120;
constexpr int kTagStep = 132;   // a tag and the gap of 12 pixels after it
constexpr int kTagDrop = 3;

}  // namespace

int64_t ALL_AddSettingsModelRow(int64_t y, std::string_view list) {
  int64_t result = 0;
  int x = kPageLeft;
  for (const ModelRow& row : ALL_ModelRows()) {
    // A model without a tag is left out before x advances, so the row has no gap; when it is the
    // active one, the result stays 0.
    if (!row.settingsTag) continue;
    const bool inList = list == "ALL" || list.find(row.name) != std::string_view::npos;
    const int64_t tag = plat::TextGadget(kSettingsWindow, plat::kNewNumber, x,
                                         static_cast<int>(y) + kTagDrop, kTagWidth, kRowHeight,
                                         row.name, plat::kTextCenter | plat::kTextBorder);
    // The active model is tested first, so its tag is yellow even when it is not in the list; only
    // the result tells the two cases apart.
    if (activeInstrument == row.name) {
      plat::SetGadgetColour(tag, plat::kColourBack, kHeaderYellow);
      if (inList) result = 1;
    } else if (!inList) {
      plat::SetGadgetColour(tag, plat::kColourBack, kTagOffPaper);
      plat::SetGadgetColour(tag, plat::kColourFront, kTagOffText);
    }
    // Tags shown start at x = 24, 156, 288 and so on.
    x += kTagStep;
  }
  return result;
}

int64_t ALL_AddSettingsHeader(int y, std::string_view caption) {
  const int64_t header = plat::TextGadget(kSettingsWindow, plat::kNewNumber, kPageLeft, y, kPageWidth,
                                          kRowHeight, caption, plat::kTextCenter);
  plat::SetGadgetColour(header, plat::kColourBack, kHeaderYellow);
  return header;
}

int64_t ALL_AddSettingsLabel(int y, int width, std::string_view caption, std::string_view arrow) {
  // The two views are joined in a string of their own, which lives until the gadget has been
  // created.
  std::string text(caption);
  text += arrow;
  return plat::TextGadget(kSettingsWindow, plat::kNewNumber, kPageLeft, y, width, kRowHeight, text);
}

PageMode ALL_SettingsPageMode(std::string_view mode) {
  // Called by every page on every pass of the window's loop: no text is built.
  auto is = [mode](std::string_view lower) {
    // Equal lengths are required first, which keeps the index into lower within bounds and rules
    // out mere prefixes such as "set" for "setup".
    if (mode.size() != lower.size()) return false;
    for (size_t i = 0; i < mode.size(); ++i) {
      // Only A to Z of mode are folded; the other side is taken as it is, so the words passed to
      // this helper must be in lower case.
      const char c = mode[i] >= 'A' && mode[i] <= 'Z' ? static_cast<char>(mode[i] - 'A' + 'a') : mode[i];
      if (c != lower[i]) return false;
    }
    return true;
  };
  if (is("mainlogic")) return PageMode::Refresh;
  if (is("eventgadget")) return PageMode::Event;
  if (is("setup")) return PageMode::Setup;
  return PageMode::Other;
}

int64_t ALL_RunSettingsPage(std::string_view mode, int64_t control, const PageProcedures& page) {
  // Each page may leave out procedures it does not need, since every pointer is tested before its
  // call; an unknown mode ends in Other and also returns 0.
  switch (ALL_SettingsPageMode(mode)) {
    case PageMode::Setup:
      if (page.build) page.build();
      break;
    case PageMode::Event:
      if (page.event && control != 0) page.event(control);
      break;
    case PageMode::Refresh:
      if (page.refresh) page.refresh();
      break;
    case PageMode::Other:
      break;
  }
  return 0;
}

// The whole value must match: "YES" is ticked, but "yes " with a trailing space or "1" is not.
bool ALL_SettingIsYes(std::string_view value) { return ALL_LowerCase(value) == "yes"; }

// Both results are string literals, so the pointer stays valid and must not be freed.
const char* ALL_YesNo(bool ticked) { return ticked ? "Yes" : "No"; }

// A state other than 1 gives "No".
const char* ALL_CheckBoxYesNo(int64_t box) { return ALL_YesNo(plat::GetGadgetState(box) == 1); }

void ALL_ShowRequesterCanceled() {
  // Only the title is translated; the message itself is fixed text.
  plat::MessageBox(ALL_Translate("Information"), "The requester was canceled.");
}
