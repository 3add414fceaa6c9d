// The application object, the desktop size and the text conversions of the windowing
// layer.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include "platform/ui_internal.h"

namespace plat {

namespace {

QApplication* gApp = nullptr;   // the one application object; lives to the end

// While the application object is being made: the caller's report of a failed start
// and the message handler that was in place before. Main thread.
void (*gOnStartFailure)() = nullptr;
QtMessageHandler gPreviousHandler = nullptr;

// Qt ends the process (abort) after a fatal message; one during the start of the
// windowing system is a failure to start, not a crash: it is said and the process
// ends as after any failed start-up.
void StartMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (gPreviousHandler != nullptr) gPreviousHandler(type, context, text);
  if (type != QtFatalMsg) return;
  if (gOnStartFailure != nullptr) gOnStartFailure();
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}

// True when Qt has a windowing system to talk to: a platform named explicitly (the
// tests' "offscreen") or an X11 or Wayland display. Without one Qt would abort the
// process instead of failing.
bool WindowingSystemConfigured() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

bool InitApplication(void (*onStartFailure)()) {
  if (gApp) return true;
  if (QCoreApplication::instance()) {
    gApp = qobject_cast<QApplication*>(QCoreApplication::instance());
    return gApp != nullptr;
  }
  if (!WindowingSystemConfigured()) return false;
  // Sizes are the program's own pixels: the program lays out its display in pixels
  // and expects the desktop scale factors to be 1.0.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qputenv("QT_SCALE_FACTOR", "1");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  // The program reads no command line; Qt keeps references to argc and argv.
  static int argc = 1;
  static char name[] = "zelo";
  static char* argv[] = {name, nullptr};
  gOnStartFailure = onStartFailure;
  gPreviousHandler = qInstallMessageHandler(StartMessageHandler);
  gApp = new QApplication(argc, argv);
  // From here on a fatal message is a real fault, for the crash report.
  qInstallMessageHandler(gPreviousHandler);
  gPreviousHandler = nullptr;
  gOnStartFailure = nullptr;
  // Windows close only when the program says so.
  QApplication::setQuitOnLastWindowClosed(false);
  uidetail::WatchBlockedCloseRequests();
  return true;
}

bool ApplicationReady() { return gApp != nullptr; }

int DesktopWidth() {
  if (!gApp || !QGuiApplication::primaryScreen()) return 0;
  return QGuiApplication::primaryScreen()->geometry().width();
}

int DesktopHeight() {
  if (!gApp || !QGuiApplication::primaryScreen()) return 0;
  return QGuiApplication::primaryScreen()->geometry().height();
}

namespace uidetail {

QString ToQ(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQ(const QString& text) { return text.toStdString(); }

}  // namespace uidetail
}  // namespace plat
