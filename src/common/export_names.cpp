// Names of exported files and the folder scans that number them.
#include "common/export_names.h"

#include <algorithm>

#include "core/core_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/text.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"

namespace {

// Builds numbered export names and reads the numbers back out of folder listings. The CSV and PNG
// entry points share one set of helpers; for choosing a full path they differ only in the
// ExportKind they pass on. The chooser either advances a counter or asks with a save dialog. It
// goes by the counter alone and does not look into the folder, so the counter must already stand
// at or above the highest number present there.
constexpr int kExportDigits = 5;
constexpr int kRunDigits = 4;

// One kind of export: its extension and the settings and counter that name it.
struct ExportKind {
  std::string_view extension;    // ".csv" or ".png", lower case
  std::string_view filter;       // pattern of the save dialog
  // Pointers rather than copies, so each export sees the settings as they are at that moment.
  const std::string* folder;
  const std::string* prefix;
  const std::string* autoName;
  int64_t* counter;
};

// Only addresses are taken here, so it does not matter whether the settings strings have been
// constructed yet.
const ExportKind kCsvExport{".csv", "CSV files (*.csv)|*.csv", &csvFileLocation, &csvPrefix,
                            &csvAutoName, &CsvExportNumber};
const ExportKind kPngExport{".png", "PNG files (*.png)|*.png", &pngFileLocation, &pngPrefix,
                            &pngAutoName, &PngNextNumber};

// Every occurrence of `what` removed from `text`.
std::string RemoveAll(std::string text, std::string_view what) {
  // The search resumes at the cut, so "a.csv.csv" becomes "a". `what` must not be empty: an empty
  // text is found at once without anything being erased, and the loop would not end.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
    text.erase(at, what.size());
  }
  return text;
}

// `digits` is a minimum width: 42 in five digits gives "00042". `lowest` must not be negative,
// since the zeros would go before the minus sign.
std::string PadNumber(int64_t number, int64_t lowest, int64_t highest, int digits) {
  std::string text = plat::FormatInt(std::clamp(number, lowest, highest));
  if (text.size() < static_cast<size_t>(digits)) text.insert(0, digits - text.size(), '0');
  return text;
}

// The extension must be given in lower case, because it is compared with lowered names. With
// prefix "Run", the file "RUN00042.CSV" becomes "run00042", and the rest "00042" counts as 42.
int64_t FindHighestExportNumber(std::string_view folder, std::string_view prefix,
                                std::string_view extension) {
  const std::string lowerPrefix = ALL_LowerCase(prefix);
  int64_t highest = 0;
  for (const std::string& entry : plat::ListFolder(folder, "*" + std::string(extension))) {
    const std::string name = ALL_LowerCase(entry);
    if (!name.starts_with(lowerPrefix)) continue;
    const std::string stripped = RemoveAll(name, extension);
    // Also keeps the substr below in range; it throws when its start lies past the end of the
    // text.
    if (stripped.size() < lowerPrefix.size()) continue;  // the prefix itself held the extension
    highest = std::max(highest, plat::LeadingInt(std::string_view(stripped).substr(lowerPrefix.size())));
  }
  return highest;
}

std::string MakeExportName(std::string_view prefix, int64_t number, std::string_view extension) {
  return std::string(prefix) + PadNumber(number, 1, kExportNumberMax, kExportDigits) +
         std::string(extension);
}

std::string ChooseExportFileName(const ExportKind& kind) {
  if (ALL_LowerCase(*kind.autoName) == "yes") {
    // The name of the highest number is already in use: the next name would overwrite it.
    if (*kind.counter >= kExportNumberMax) {
      const std::string text = "The export number has reached " + plat::FormatInt(kExportNumberMax) +
                               ".\r\nMove or rename the files " + *kind.prefix + "*" +
                               std::string(kind.extension) + " in " + *kind.folder +
                               ", or turn automatic naming off.";
      ALL_WriteLog("Export refused - automatic number " + plat::FormatInt(kExportNumberMax) +
                   " reached for " + *kind.folder + *kind.prefix + std::string(kind.extension));
      plat::MessageBox("Export", text, plat::MessageIcon::Warning);
      return std::string();
    }
    *kind.counter = std::max<int64_t>(*kind.counter, 0) + 1;
    // Folder and name are joined without a separator, so the folder setting must end in one.
    return *kind.folder + MakeExportName(*kind.prefix, *kind.counter, kind.extension);
  }

  std::string chosen = plat::SaveFileDialog("Select file to save", *kind.folder, kind.filter);
  if (chosen.empty()) return std::string();
  const size_t dot = chosen.find_last_of('.');
  const size_t slash = chosen.find_last_of("/\\");
  // A dot in a folder name is no extension: in "C:\data.v2\run" the last dot stands before the
  // last slash, so the result is "C:\data.v2\run.csv".
  const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string ext = hasDot ? ALL_LowerCase(std::string_view(chosen).substr(dot)) : std::string();
  // Another extension is kept and extended: "run.txt" becomes "run.txt.csv", while "run.CSV" stays
  // as chosen.
  if (ext != kind.extension) chosen += kind.extension;
  return chosen;
}

}  // namespace

int64_t ALL_FindHighestCsvNumber(std::string_view folder, std::string_view prefix) {
  return FindHighestExportNumber(folder, prefix, ".csv");
}

int64_t ALL_FindHighestPngNumber(std::string_view folder, std::string_view prefix) {
  return FindHighestExportNumber(folder, prefix, ".png");
}

std::string ALL_MakeCsvFileName(std::string_view prefix, int64_t number) {
  return MakeExportName(prefix, number, ".csv");
}

std::string ALL_MakePngFileName(std::string_view prefix, int64_t number) {
  return MakeExportName(prefix, number, ".png");
}

std::string ALL_ChooseCsvFileName() { return ChooseExportFileName(kCsvExport); }

std::string ALL_ChoosePngFileName() { return ChooseExportFileName(kPngExport); }

int64_t ALL_FindHighestRunNumber(std::string_view folder) {
  // Starting at 1 means that an empty folder and one holding only "0001.csv" give the same result.
  int64_t highest = 1;
  // Sub-folders are not listed; they would count as run 0 and never win.
  for (const std::string& entry : plat::ListFolder(folder, "*")) {
    const std::string name = ALL_LowerCase(entry);
    if (name.find(".csv") == std::string::npos) continue;
    highest = std::max(highest, plat::LeadingInt(RemoveAll(name, ".csv")));
  }
  return highest;
}

std::string ALL_MakeCsvRunFileName(int64_t number) {
  return PadNumber(number, 1, kRunNumberMax, kRunDigits) + ".csv";
}
