// zelo-crashbox TITLE TEXT: shows one message box (OK button, no icon) and exits 0 when
// it is closed. The crash hook runs it from a signal handler, where the crashed program
// itself can no longer show a window. Line ends of the text may be CR, LF or CR LF.
// Without a screen it exits at once (status 1) instead of failing inside Qt.
#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <cstdlib>
#include <cstring>

namespace {

// True when a window can be seen and closed by someone: an X11 or Wayland display,
// and not Qt's offscreen platform (where a box would wait forever).
bool ScreenAvailable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && std::strncmp(platform, "offscreen", 9) == 0) return false;
  if (platform && std::strncmp(platform, "minimal", 7) == 0) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x11 && *x11) || (wayland && *wayland)) return true;
  // Without a display only a platform that draws by itself (a frame buffer, VNC) works.
  return platform && *platform && std::strncmp(platform, "xcb", 3) != 0 &&
         std::strncmp(platform, "wayland", 7) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || !ScreenAvailable()) return 1;
  QString title = QString::fromUtf8(argv[1]);
  QString text = QString::fromUtf8(argv[2]);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Qt takes its own options out of argv: hand it only the program name.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
  return 0;
}
