// The shared parts of the Settings pages.
#include "settings_window/settings_layout.h"

#include <string>

#include "core/core_state.h"
#include "core/model_row.h"
#include "platform/ui.h"
#include "platform/ui_controls.h"

namespace {

// Adds the gadgets shared by the Settings pages: the row of model tags, the yellow headers and the
// labels at the left edge. The helpers keep no state and place everything at the y they are given,
// so the calling page moves y on itself.
constexpr int kTagWidth = 120;
constexpr int kTagStep = 132;   // a tag and the gap of 12 pixels after it
constexpr int kTagDrop = 3;

}  // namespace

int64_t ALL_AddSettingsModelRow(int64_t y, std::string_view list) {
  int64_t result = 0;
  int x = kPageLeft;
  for (const ModelRow& row : ALL_ModelRows()) {
    if (!row.settingsTag) continue;
    // A name counts as listed wherever it occurs as text inside list.
    const bool inList = list == "ALL" || list.find(row.name) != std::string_view::npos;
    const int64_t tag = plat::TextGadget(kSettingsWindow, plat::kNewNumber, x,
                                         static_cast<int>(y) + kTagDrop, kTagWidth, kRowHeight,
                                         row.name, plat::kTextCenter | plat::kTextBorder);
    // The active model's tag is yellow even when it is not in list, but only a listed active model
    // makes the result 1.
    if (activeInstrument == row.name) {
      plat::SetGadgetColour(tag, plat::kColourBack, kHeaderYellow);
      if (inList) result = 1;
    } else if (!inList) {
      plat::SetGadgetColour(tag, plat::kColourBack, kTagOffPaper);
      plat::SetGadgetColour(tag, plat::kColourFront, kTagOffText);
    }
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
  std::string text(caption);
  text += arrow;
  return plat::TextGadget(kSettingsWindow, plat::kNewNumber, kPageLeft, y, width, kRowHeight, text);
}
