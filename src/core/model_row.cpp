// The installed model table and the lookups of a model's row.
#include "core/model_row.h"

#include "core/core_state.h"
#include "core/text.h"

namespace {

// Installed once at start-up by the main thread and only read afterwards.
std::span<const ModelRow> gRows;

}  // namespace

void ALL_InstallModelTable(std::span<const ModelRow> rows) { gRows = rows; }

std::span<const ModelRow> ALL_ModelRows() { return gRows; }

const ModelRow* ALL_FindModelRow(std::string_view model) {
  return ALL_FindModelRowExact(ALL_UpperCase(model));
}

const ModelRow* ALL_FindModelRowExact(std::string_view model) {
  for (const ModelRow& row : gRows) {
    if (model == row.name) return &row;
  }
  return nullptr;
}

const ModelRow& ALL_FallbackModelRow() {
  static const ModelRow kNone{"", "", ModelFamily::Other};
  for (const ModelRow& row : gRows) {
    if (row.fallback) return row;
  }
  return kNone;
}

const ModelRow& ALL_ActiveModelRow() {
  const ModelRow* row = ALL_FindModelRow(activeInstrument);
  return row != nullptr ? *row : ALL_FallbackModelRow();
}
