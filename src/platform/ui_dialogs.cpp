// The standard dialogs: message box, text input, open/save file, choose folder and
// colour. Each is recorded in ShownDialogs; while scripting is on each takes its
// answer from the script instead of showing anything.
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <cstdio>
#include <utility>

#include "platform/ui_internal.h"
#include "platform/ui_patterns.h"

namespace plat {

namespace {

using uidetail::AnswerKind;
using uidetail::FromQ;
using uidetail::ScriptAnswer;
using uidetail::ToQ;

// Paths cross the layer with "/" only; stored names of the program may hold "\".
std::string SlashPath(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string FolderPath(std::string path) {
  path = SlashPath(std::move(path));
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// Takes the scripted answer of a dialog, or marks the dialog unexpected. Records the
// dialog either way. True when an answer was taken.
bool ScriptedAnswer(AnswerKind kind, ShownDialog dialog, ScriptAnswer& answer) {
  const bool taken = uidetail::TakeScriptedAnswer(kind, answer);
  dialog.unexpected = !taken;
  uidetail::RecordDialog(std::move(dialog));
  return taken;
}

// Dialogs stand in front of the program's active window, or alone.
QWidget* DialogParent() { return QApplication::activeWindow(); }

// Runs a dialog and hands the activation back to its owner as soon as it closes.
int ExecDialog(QDialog& dialog) {
  QPointer<QWidget> owner = dialog.parentWidget();
  const int result = dialog.exec();
  uidetail::NoteDialogClosed(owner.data());
  return result;
}

QStringList NameFilters(std::string_view pattern) {
  QStringList filters;
  for (const FilePatternEntry& entry : ParseFilePattern(pattern)) {
    filters << ToQ(FileDialogFilter(entry));
  }
  return filters;
}

// Runs a file dialog that starts at a folder or a file ("name.csv" selects the name in
// its folder). Returns the chosen path, "" on cancel.
std::string RunFileDialog(std::string_view title, std::string_view defaultPath,
                          std::string_view pattern, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(DialogParent(), ToQ(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  const QStringList filters = NameFilters(pattern);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  const QString start = ToQ(SlashPath(std::string(defaultPath)));
  if (!start.isEmpty()) {
    const QFileInfo info(start);
    if (info.isDir()) {
      dialog.setDirectory(start);
    } else {
      dialog.setDirectory(info.absolutePath());
      dialog.selectFile(info.fileName());
    }
  }
  if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return SlashPath(FromQ(dialog.selectedFiles().first()));
}

enum class PathDialog { Open, Save, Folder };

// The open, save and folder dialogs: recorded, answered by the script while scripting
// is on, else shown. Returns the chosen path with "/" separators (a folder ends with
// "/"), "" on cancel or when nothing can be shown.
std::string RunPathDialog(PathDialog which, std::string_view title, std::string_view defaultPath,
                          std::string_view pattern) {
  ShownDialog shown;
  shown.kind = which == PathDialog::Open ? "open" : which == PathDialog::Save ? "save" : "folder";
  shown.title = std::string(title);
  shown.defaultText = std::string(defaultPath);
  shown.pattern = std::string(pattern);
  if (ScriptingEnabled()) {
    ScriptAnswer answer;
    if (!ScriptedAnswer(AnswerKind::File, std::move(shown), answer)) return {};
    if (which != PathDialog::Folder) return SlashPath(answer.text);
    return answer.text.empty() ? std::string() : FolderPath(answer.text);
  }
  uidetail::RecordDialog(shown);
  if (!ApplicationReady()) return {};
  if (which != PathDialog::Folder) {
    return RunFileDialog(title, defaultPath, pattern,
                         which == PathDialog::Open ? QFileDialog::AcceptOpen
                                                   : QFileDialog::AcceptSave);
  }
  QFileDialog dialog(DialogParent(), ToQ(title), ToQ(SlashPath(std::string(defaultPath))));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  const QString folder = ExecDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                             ? dialog.selectedFiles().first()
                             : QString();
  // The program appends file names to a folder directly: it ends with "/".
  return folder.isEmpty() ? std::string() : FolderPath(FromQ(folder));
}

}  // namespace

int MessageBox(std::string_view title, std::string_view text, MessageIcon icon,
               MessageButtons buttons) {
  ShownDialog shown;
  shown.kind = "message";
  shown.title = std::string(title);
  shown.text = std::string(text);
  shown.icon = icon;
  // An OK-only box has one answer, whatever closes it.
  const int cancel = buttons == MessageButtons::Ok ? kAnswerOk : kAnswerNo;
  if (ScriptingEnabled()) {
    ScriptAnswer answer;
    if (!ScriptedAnswer(AnswerKind::Message, std::move(shown), answer)) return cancel;
    if (buttons == MessageButtons::Ok) return kAnswerOk;
    return answer.value == kAnswerYes ? kAnswerYes : kAnswerNo;
  }
  uidetail::RecordDialog(shown);
  if (!ApplicationReady()) {
    // Nothing can be shown; at least the text is not lost.
    std::fprintf(stderr, "%s: %s\n", shown.title.c_str(), shown.text.c_str());
    return cancel;
  }
  QMessageBox::Icon qicon = QMessageBox::NoIcon;
  switch (icon) {
    case MessageIcon::None: qicon = QMessageBox::NoIcon; break;
    case MessageIcon::Info: qicon = QMessageBox::Information; break;
    case MessageIcon::Warning: qicon = QMessageBox::Warning; break;
    case MessageIcon::Error: qicon = QMessageBox::Critical; break;
  }
  // The program's texts break lines with "\r\n".
  QString body = ToQ(text);
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(qicon, ToQ(title), body,
                  buttons == MessageButtons::Ok ? QMessageBox::Ok
                                                : QMessageBox::Yes | QMessageBox::No,
                  DialogParent());
  box.setTextFormat(Qt::PlainText);
  const int result = ExecDialog(box);
  if (buttons == MessageButtons::Ok) return kAnswerOk;
  return result == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

std::string InputBox(std::string_view title, std::string_view prompt,
                     std::string_view defaultText) {
  ShownDialog shown;
  shown.kind = "input";
  shown.title = std::string(title);
  shown.text = std::string(prompt);
  shown.defaultText = std::string(defaultText);
  if (ScriptingEnabled()) {
    ScriptAnswer answer;
    if (!ScriptedAnswer(AnswerKind::Input, std::move(shown), answer)) return {};
    return answer.text;
  }
  uidetail::RecordDialog(shown);
  if (!ApplicationReady()) return {};
  QInputDialog dialog(DialogParent());
  dialog.setWindowTitle(ToQ(title));
  dialog.setLabelText(ToQ(prompt));
  dialog.setTextValue(ToQ(defaultText));
  if (ExecDialog(dialog) != QDialog::Accepted) return {};
  return FromQ(dialog.textValue());
}

std::string OpenFileDialog(std::string_view title, std::string_view defaultPath,
                           std::string_view pattern) {
  return RunPathDialog(PathDialog::Open, title, defaultPath, pattern);
}

std::string SaveFileDialog(std::string_view title, std::string_view defaultPath,
                           std::string_view pattern) {
  return RunPathDialog(PathDialog::Save, title, defaultPath, pattern);
}

std::string ChooseFolderDialog(std::string_view title, std::string_view initialFolder) {
  return RunPathDialog(PathDialog::Folder, title, initialFolder, {});
}

int64_t ChooseColour(int64_t initial) {
  ShownDialog shown;
  shown.kind = "colour";
  shown.defaultText = std::to_string(initial);
  if (ScriptingEnabled()) {
    ScriptAnswer answer;
    if (!ScriptedAnswer(AnswerKind::Colour, std::move(shown), answer)) return -1;
    return answer.value < 0 ? -1 : (answer.value & 0xFFFFFF);
  }
  uidetail::RecordDialog(shown);
  if (!ApplicationReady()) return -1;
  // 0x00BBGGRR: red in the low byte.
  const QColor start = initial < 0 ? QColor(Qt::white)
                                   : QColor(static_cast<int>(initial & 0xFF),
                                            static_cast<int>((initial >> 8) & 0xFF),
                                            static_cast<int>((initial >> 16) & 0xFF));
  QColorDialog dialog(start, DialogParent());
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (ExecDialog(dialog) != QDialog::Accepted) return -1;
  const QColor c = dialog.selectedColor();
  return static_cast<int64_t>(c.red()) | (static_cast<int64_t>(c.green()) << 8) |
         (static_cast<int64_t>(c.blue()) << 16);
}

}  // namespace plat
