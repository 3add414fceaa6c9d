/*
 * Starts a private Xvfb, connects to it as an ordinary X client and plays the user: it finds a
 * process's windows, sends them mouse and key input and reads the screen back. The constructor
 * finds the server, forks it, learns its display number through a pipe and opens the connection in
 * display_. A null display_ marks a failed start, and the public calls that use the connection
 * then return without acting. Window positions come out in screen coordinates, which the input
 * calls take. The destructor disconnects first, then ends and reaps the server.
 */
#include "support/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "support/program_process.h"

namespace testsupport {

namespace {

Display* Dpy(void* display) { return static_cast<Display*>(display); }

// The program's windows come and go while the test looks at them (a dialog closes
// between the listing of the windows and the question about one of them): such a
// request fails with BadWindow, which the call's own result reports. Xlib's default
// handler would end the whole test process instead.
int IgnoreVanishedWindows(Display*, XErrorEvent*) { return 0; }

// The X server program on the search path; "" when there is none.
std::string FindServer() {
  // For "/a:/b" this tries /a/Xvfb, then /b/Xvfb. At the last entry find gives npos, min turns it
  // into the string's length, and start then passes the end and stops the loop.
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// Reads the display number that the server writes to fd once it takes connections.
std::string ReadDisplayNumber(int fd, int timeoutMs) {
  std::string text;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (text.find('\n') == std::string::npos) {
    // The time left is worked out anew on each pass, so a number arriving in pieces cannot stretch
    // the total wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return {};
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return {};
    char buffer[32];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // Zero means that the last write end is closed: a server that dies early is noticed at once
    // instead of at the time-out.
    if (n <= 0) return {};
    text.append(buffer, static_cast<size_t>(n));
  }
  return text.substr(0, text.find('\n'));
}

// Gives 0 when the property is absent or has another type, which matches no real process id.
unsigned long CardinalProperty(Display* d, Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long value = 0;
  if (XGetWindowProperty(d, w, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success && data != nullptr) {
    // Xlib hands out items of format 32 as unsigned long, eight bytes each on 64-bit Linux, so the
    // cast must not be to a 32-bit type.
    if (format == 32 && items == 1) value = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
  }
  return value;
}

std::string TitleOf(Display* d, Window w) {
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  // The length counts 32-bit units, so up to 4096 bytes of title are read.
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
          Success && data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  // Falls back to the older WM_NAME property when the window has no UTF-8 title.
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name != nullptr) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

}  // namespace

// A failure sets failure_ and returns instead of throwing, so the destructor still runs and ends a
// server that was already started.
XSession::XSession(int width, int height) {
  const std::string server = FindServer();
  if (server.empty()) {
    failure_ = "Xvfb is not installed (scripts/install-deps.sh)";
    return;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    failure_ = "no pipe";
    return;
  }
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<std::string> args = {server, "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp",
                                   "-noreset"};
  // These pointers lead into the strings of args, which must stay unchanged until the exec. Both
  // are built before the fork, because a child of a threaded process must not allocate memory.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);

  server_ = fork();
  if (server_ == 0) {
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGKILL);   // a test killed on its time-out takes the server along
#endif
    fcntl(fds[1], F_SETFD, 0);           // the display number's pipe stays open in the server
    if (quiet >= 0) {
      // The copies made by dup2 do not inherit close-on-exec, so they stay open in the server
      // while quiet itself closes.
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    execv(server.c_str(), argv.data());
    // Reached only when the exec failed; _exit skips the exit handlers and stream buffers copied
    // from the test process.
    _exit(127);
  }
  ::close(fds[1]);
  if (quiet >= 0) ::close(quiet);
  if (server_ < 0) {
    ::close(fds[0]);
    failure_ = "fork failed";
    return;
  }
  const std::string number = ReadDisplayNumber(fds[0], 20000);
  ::close(fds[0]);
  if (number.empty()) {
    failure_ = "Xvfb did not say its display number";
    return;
  }
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) {
    failure_ = "cannot connect to " + name_;
    return;
  }
  // The handler is process-wide and stays installed after this session ends.
  XSetErrorHandler(IgnoreVanishedWindows);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(Dpy(display_), &event, &error, &major, &minor)) {
    failure_ = "the X server has no XTest extension";
    XCloseDisplay(Dpy(display_));
    display_ = nullptr;
  }
}

XSession::~XSession() {
  if (display_ != nullptr) XCloseDisplay(Dpy(display_));
  // Besides having nothing to end, a kill with -1 would signal every process the user may signal.
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  int status = 0;
  // The polling waitpid also reaps the server, so a second wait is needed only after SIGKILL.
  if (!WaitFor([&] { return waitpid(server_, &status, WNOHANG) == server_; }, 5000)) {
    kill(server_, SIGKILL);
    waitpid(server_, &status, 0);
  }
}

std::vector<std::string> XSession::ProgramEnv() const {
  return {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + name_, "ZELO_TEST_LIVE_DIALOGS=1"};
}

std::vector<XWindowPlace> XSession::Windows(pid_t pid) {
  std::vector<XWindowPlace> found;
  if (display_ == nullptr) return found;
  Display* d = Dpy(display_);
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  const Window root = DefaultRootWindow(d);
  Window rootOut = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root, &rootOut, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count; ++i) {
    const Window w = children[i];
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) continue;
    if (CardinalProperty(d, w, pidAtom) != static_cast<unsigned long>(pid)) continue;
    XWindowPlace place;
    place.id = w;
    Window child = 0;
    // Translating the window's own origin gives the corner of its inner area in screen
    // coordinates, the base for adding offsets inside the window.
    XTranslateCoordinates(d, w, root, 0, 0, &place.x, &place.y, &child);
    place.width = a.width;
    place.height = a.height;
    place.title = TitleOf(d, w);
    found.push_back(place);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Lists the windows afresh on each check. Among those whose title matches, the largest area wins,
// and the first listed wins a tie; out is written only on success.
bool XSession::FindWindow(pid_t pid, const std::string& title, int64_t timeoutMs, XWindowPlace* out) {
  return WaitFor([&] {
    const std::vector<XWindowPlace> windows = Windows(pid);
    const XWindowPlace* best = nullptr;
    for (const XWindowPlace& w : windows) {
      if (!title.empty() && w.title.rfind(title, 0) != 0) continue;
      if (best == nullptr || w.width * w.height > best->width * best->height) best = &w;
    }
    if (best == nullptr) return false;
    *out = *best;
    return true;
  }, timeoutMs);
}

void XSession::MoveTo(int x, int y) {
  // Only queues the request; the callers check display_ beforehand and call XSync afterwards.
  XTestFakeMotionEvent(Dpy(display_), DefaultScreen(Dpy(display_)), x, y, CurrentTime);
}

void XSession::Button(bool down) { XTestFakeButtonEvent(Dpy(display_), 1, down ? True : False, CurrentTime); }

void XSession::Press(int x, int y) {
  if (display_ == nullptr) return;
  MoveTo(x, y);
  Button(true);
  // XSync returns once the server has processed the requests, which does not mean that the program
  // has handled the events.
  XSync(Dpy(display_), False);
}

void XSession::Release(int x, int y) {
  if (display_ == nullptr) return;
  MoveTo(x, y);
  Button(false);
  XSync(Dpy(display_), False);
}

void XSession::Click(int x, int y) {
  if (display_ == nullptr) return;
  MoveTo(x, y);
  Button(true);
  Button(false);
  XSync(Dpy(display_), False);
}

void XSession::Key(const std::string& name) {
  if (display_ == nullptr) return;
  Display* d = Dpy(display_);
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(name.c_str()));
  // An unknown key name or a key missing from the keyboard map gives code 0, and nothing is sent.
  if (code == 0) return;
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XSync(d, False);
}

// Only delivers the request: the program decides how to answer, so the window may still be there
// on return.
void XSession::CloseWindow(unsigned long window) {
  if (display_ == nullptr) return;
  Display* d = Dpy(display_);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &e);
  XSync(d, False);
}

// The result keeps the full width x height even when part of the rectangle lies off the screen;
// those pixels stay 0.
std::vector<uint32_t> XSession::ScreenPixels(int x, int y, int width, int height) {
  std::vector<uint32_t> pixels;
  if (display_ == nullptr || width <= 0 || height <= 0) return pixels;
  Display* d = Dpy(display_);
  const int screen = DefaultScreen(d);
  const int left = std::max(0, x), top = std::max(0, y);
  const int right = std::min(x + width, DisplayWidth(d, screen));
  const int bottom = std::min(y + height, DisplayHeight(d, screen));
  if (right <= left || bottom <= top) return pixels;
  XImage* image = XGetImage(d, RootWindow(d, screen), left, top, static_cast<unsigned>(right - left),
                            static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int yy = top; yy < bottom; ++yy) {
    for (int xx = left; xx < right; ++xx) {
      const unsigned long p = XGetPixel(image, xx - left, yy - top);
      // Indexes by the requested rectangle, not the clipped one. With x = -2 and width = 4, left
      // is 0 and right is 2, so screen column 0 lands in result column 2.
      pixels[static_cast<size_t>(yy - y) * static_cast<size_t>(width) + static_cast<size_t>(xx - x)] =
          static_cast<uint32_t>(p & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return pixels;
}

}  // namespace testsupport
