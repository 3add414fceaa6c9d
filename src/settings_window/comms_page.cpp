// The Comms page: scan, list and pick the serial device of the active model.
#include "settings_window/comms_page.h"

#include <iterator>
#include <string>

#include "common/translate.h"
#include "core/core_state.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "core/text.h"
#include "links/com_scan.h"
#include "platform/ui.h"
#include "platform/ui_controls.h"
#include "settings_window/instrument_page.h"
#include "common/settings_layout.h"

namespace {

// The port list's columns in order.
struct Column {
  const char* caption;
  int width;
};
// The order is tied to Scan, which joins its cells in this sequence, and to UpdateAndSave, which
// reads the friendly name back from column 1. Move a column here and both have to follow.
constexpr Column kColumns[] = {
    {"Entry", 50},         {"Friendly Name", 300}, {"CH340?", 70},      {"ZELO", 100},
    {"Hardware ID", 100},  {"Instance ID", 100},    {"Location", 150},   {"Physical Name", 150},
    {"Parent Device", 100}, {"Port Location", 100},
};

constexpr int kLabelWidth = 288;
constexpr int kFieldWidth = 96;
constexpr int kButtonWidth = 96;
constexpr int kListHeight = 440;
constexpr int64_t kHighestPort = 99;   // Update + Save refuses larger numbers

// Gadgets of the page built last (dynamic numbers); main thread.
int64_t gPortField, gScanButton, gPortList, gSaveButton;

// The models whose port setting the page edits, in button order (TRX803, PKM600,
// PKM620, PWX70): the rows with a port setting and a COM text under their button.
template <typename Visit>
void ForEachPortModel(Visit visit) {
  // The outer loop over the buttons sets the order of the visits, whatever the order of the model
  // rows. Buttons without a COM text are passed over, so their models are never visited even if
  // they have a port setting.
  for (int64_t button = kFirstInstrumentButton; button <= kLastInstrumentButton; ++button) {
    if (ALL_ComTextOfButton(button) == 0) continue;
    for (const ModelRow& row : ALL_ModelRows()) {
      if (row.settingsButton == button && row.comPort != nullptr) visit(row);
    }
  }
}

// The active model's port setting and its row; nullptr when it has none here.
const ModelRow* ActivePortModel() {
  // The pointer refers to an entry of the model table itself, so writing through its comPort
  // changes the live setting. Visiting does not stop at a match; should two rows carry the name,
  // the last one wins.
  const ModelRow* found = nullptr;
  ForEachPortModel([&](const ModelRow& row) {
    if (activeInstrument == row.name) found = &row;
  });
  return found;
}

void BuildPage() {
  int y = kRowStep;
  ALL_AddSettingsModelRow(y, "ALL");
  y += kRowStep;
  ALL_AddSettingsHeader(y, ALL_Translate("Scan for available COM ports"));
  y += kRowStep;
  ALL_AddSettingsLabel(y, kLabelWidth, ALL_Translate("COM port is currently set to"));
  gPortField = plat::StringGadget(kSettingsWindow, plat::kNewNumber, kControlLeft, y, kFieldWidth, kRowHeight,
                                  "", plat::kStringReadOnly);
  y += kRowStep;
  ALL_AddSettingsLabel(y, kLabelWidth, ALL_Translate("1. Press button to scan for available COM ports"));
  gScanButton = plat::ButtonGadget(kSettingsWindow, plat::kNewNumber, kControlLeft, y, kButtonWidth, kRowHeight,
                                   ALL_Translate("Scan"));
  y += kRowStep;
  gPortList = plat::ListIconGadget(kSettingsWindow, plat::kNewNumber, kPageLeft, y, kPageWidth, kListHeight,
                                   kColumns[0].caption, kColumns[0].width);
  // Starts at 1 because the list gadget was created with column 0 already in place.
  for (size_t c = 1; c < std::size(kColumns); ++c) {
    plat::AddGadgetColumn(gPortList, static_cast<int64_t>(c), kColumns[c].caption, kColumns[c].width);
  }
  y += kListHeight + kRowStep / 2;
  ALL_AddSettingsLabel(y, kLabelWidth, ALL_Translate("2. Select COM port from table above, then press"));
  gSaveButton = plat::ButtonGadget(kSettingsWindow, plat::kNewNumber, kControlLeft, y, kButtonWidth, kRowHeight,
                                   ALL_Translate("Update + Save"));
  y += kRowStep;
  plat::TextGadget(kSettingsWindow, plat::kNewNumber, kPageLeft, y, kPageWidth, kRowHeight,
                   ALL_Translate("Note: the COM port number can also be changed directly in the system "
                                 "settings file") +
                       " (" + kSystemSettingsFile + ")");
  // When the active model has no port setting here, the field keeps the empty text it was created
  // with.
  if (const ModelRow* row = ActivePortModel()) {
    plat::SetGadgetText(gPortField, "COM " + std::to_string(*row->comPort));
  }
}

void Scan() {
  // Emptying the list first keeps list row i equal to table entry i, which the preselection at the
  // end of this function depends on.
  plat::ClearGadgetItems(gPortList);
  ComPortTable table;
  const int64_t listed = ALL_ScanComPorts(table);
  const ModelRow* active = ActivePortModel();
  // 0 stands for no port, and the check after the list is filled then skips the preselection.
  const int64_t current = active ? *active->comPort : 0;
  for (int64_t i = 0; i < listed; ++i) {
    const ComPortRow& device = table[static_cast<size_t>(i)];
    const int64_t port = ALL_ComNumberOfName(device[kComFieldFriendlyName]);
    std::string models;
    // A name without a usable number gives -1 or 0. The guard keeps such a device from being
    // matched to a model whose setting happens to be 0.
    if (port >= 1) {
      ForEachPortModel([&](const ModelRow& row) {
        // Several models may share a port: if TRX803 and PWX70 are both set to 5, the row of COM5
        // shows "TRX803 PWX70".
        if (*row.comPort == port) models += std::string(models.empty() ? "" : " ") + row.name;
      });
    }
    // The line feeds separate the columns, and the model names go into the fourth one.
    std::string cells = std::to_string(i) + "\n" + device[kComFieldFriendlyName] + "\n" +
                        device[kComFieldCh340] + "\n" + models;
    for (int64_t field = kComFieldHardwareId; field <= kComFieldVidPid; ++field) {
      cells += "\n" + device[static_cast<size_t>(field)];
    }
    plat::AddGadgetItem(gPortList, cells);
  }
  if (current < 1) return;
  // The closing bracket is part of the search text, so that a setting of 1 finds "(COM1)" but not
  // "(COM12)".
  const std::string wanted = "(COM" + std::to_string(current) + ")";
  for (int64_t i = 0; i < listed; ++i) {
    if (table[static_cast<size_t>(i)][kComFieldFriendlyName].find(wanted) != std::string::npos) {
      plat::SetGadgetState(gPortList, i);
      return;
    }
  }
}

void UpdateAndSave() {
  const int64_t selected = plat::GetGadgetState(gPortList);
  if (selected < 0) return;
  // The number is parsed again from the list's own text, because the scan table is local to Scan
  // and gone by now.
  const int64_t port = ALL_ComNumberOfName(plat::GetGadgetItemText(gPortList, selected, 1));
  // Covers -1 for a name without a port, 0 for one without digits, and numbers above the limit; in
  // these cases nothing is changed or saved.
  if (port < 1 || port > kHighestPort) return;
  if (const ModelRow* row = ActivePortModel()) {
    *row->comPort = port;
    plat::SetGadgetText(gPortField, "COM " + std::to_string(port));
    const int64_t text = ALL_ComTextOfButton(row->settingsButton);
    // This text gadget is not created by this page, so it is updated only if it exists at the
    // moment.
    if (plat::GadgetExists(text)) plat::SetGadgetText(text, "COM" + std::to_string(port));
  }
  ALL_SaveSystemSettings();
}

}  // namespace

// In "USB Serial (COM12)" the bracket is found at 11, the digits start at 15 and the result is 12.
// "(COM)" gives 0, and a name without "(COM" or without a closing bracket after it gives -1.
int64_t ALL_ComNumberOfName(std::string_view friendlyName) {
  const size_t open = friendlyName.find("(COM");
  if (open == std::string_view::npos) return -1;
  const size_t from = open + 4;
  const size_t close = friendlyName.find(')', from);
  if (close == std::string_view::npos) return -1;
  int64_t number = 0;
  for (size_t i = from; i < close && friendlyName[i] >= '0' && friendlyName[i] <= '9'; ++i) {
    if (number > 1000000) break;   // far beyond any port; stops an overflow
    number = number * 10 + (friendlyName[i] - '0');
  }
  return number;
}

int64_t ALL_SettingsPageComms(std::string_view mode, int64_t control) {
  const std::string lower = ALL_LowerCase(mode);
  if (lower == "setup") BuildPage();
  // Control 0 is turned away because the gadget variables are 0 until the page is first built, and
  // it would match both buttons.
  if (lower != "eventgadget" || control == 0) return 0;
  if (control == gScanButton) Scan();
  if (control == gSaveButton) UpdateAndSave();
  return 0;
}
