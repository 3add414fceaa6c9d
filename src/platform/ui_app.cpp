// The application object, the desktop size and the text conversions of the windowing
// layer.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <cstdlib>

#include "platform/ui_internal.h"

namespace plat {

namespace {

QApplication* gApp = nullptr;   // the one application object; lives to the end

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

bool InitApplication() {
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
  gApp = new QApplication(argc, argv);
  // Windows close only when the program says so.
  QApplication::setQuitOnLastWindowClosed(false);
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
