// Translation of captions: the table of the chosen language, loaded from
// "languages/" + language name in lower case + ".csv" (column 0 the English text,
// column 1 its translation, no header row), and the lookups. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Cells of the last language file loaded, TranslationTable[row][column]; grows with the
// file. Only rows 0 .. TranslationTableRows - 1 are searched.
extern std::vector<std::vector<std::string>> TranslationTable;
// Rows of the last language file loaded; 0 before the first load and after a load of a
// file that cannot be read.
extern int64_t TranslationTableRows;

// Path of a language's file: "languages/" + name in lower case + ".csv".
std::string ALL_LanguageFilePath(std::string_view languageName);

// Reads a language file with ALL_ReadCsvTable (separator ",") and makes its cells the
// translation table; the cells also stay in the shared CSV table, as after any read. A
// file that cannot be read leaves a table of 0 rows; nothing is reported. Returns 0.
int ALL_LoadLanguageFile(std::string_view path);

// The translation of an English text: column 1 of the first row whose column 0 equals
// the text exactly (case-sensitive), even when that cell is empty; the English text
// itself when no row matches.
std::string ALL_Translate(std::string_view english);

// The translation of an English text in a named language's file, read directly from
// the file whatever language is loaded: the first line whose text before its first ","
// equals the English text gives the rest of that line as it stands (quotes are not
// removed). The English text when the file cannot be read, no line matches, or the
// matching line's translation is empty.
std::string ALL_TranslateFromFile(std::string_view english, std::string_view languageName);

// Empties the translation table and the caption record (the state at start-up).
void ALL_ResetTranslation();
