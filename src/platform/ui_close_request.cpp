// A window manager's close request for a window that a modal dialog blocks. Qt drops
// such a request without a word, so a user who closes the main window while a
// start-up message box is up would find the request forgotten once the box is
// answered. Under X the request (WM_PROTOCOLS / WM_DELETE_WINDOW) is seen here before
// Qt drops it and queued as the window's kEventClose: the program ends (or asks) once
// the dialog is answered, as if the close had come then.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

#include "platform/ui_internal.h"

#if defined(ZELO_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#define ZELO_X_CLOSE_REQUESTS 1
#endif

namespace plat::uidetail {

#ifdef ZELO_X_CLOSE_REQUESTS
namespace {

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

class CloseRequestFilter : public QAbstractNativeEventFilter {
 public:
  CloseRequestFilter(xcb_atom_t protocols, xcb_atom_t deleteWindow)
      : protocols_(protocols), delete_(deleteWindow) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32 || client->type != protocols_ || client->data.data32[0] != delete_) {
      return false;
    }
    for (const auto& [number, rec] : gWindows) {
      WindowWidget* w = rec.widget.data();
      if (w == nullptr || !w->testAttribute(Qt::WA_WState_Created) ||
          static_cast<xcb_window_t>(w->winId()) != client->window) {
        continue;
      }
      // Qt delivers the request itself when nothing blocks the window.
      if (BlockedByModal(w)) QueueEvent({kEventClose, number});
      break;
    }
    return false;   // Qt goes on as before
  }

 private:
  xcb_atom_t protocols_;
  xcb_atom_t delete_;
};

}  // namespace
#endif

void WatchBlockedCloseRequests() {
#ifdef ZELO_X_CLOSE_REQUESTS
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;   // not on X: nothing to watch
  xcb_connection_t* c = x11->connection();
  static CloseRequestFilter* filter = nullptr;
  if (filter != nullptr) return;
  filter = new CloseRequestFilter(InternAtom(c, "WM_PROTOCOLS"), InternAtom(c, "WM_DELETE_WINDOW"));
  qApp->installNativeEventFilter(filter);
#endif
}

}  // namespace plat::uidetail
