// Test support: a real X server of the test's own (Xvfb, on a free display number it
// picks itself) and real input on it through the XTest extension, for end-to-end tests
// that run the program under X and click it as a user does. Use:
//
//   testsupport::XSession x;                          // before threads that fork
//   ASSERT_TRUE(x.Ok()) << x.Failure();
//   testsupport::ProgramFolder folder(true);
//   testsupport::ProgramProcess program(folder.Path(), x.ProgramEnv());
//   testsupport::XWindowPlace main;
//   ASSERT_TRUE(x.FindWindow(program.Pid(), "", 20000, &main));
//   int hx, hy, top;                                  // where the program drew hit id 1423
//   ASSERT_TRUE(program.WhereHit(26, 1423, 20000, &hx, &hy, &top));
//   x.Click(main.x + hx, main.y + top + hy);          // press and release in one request
//
// Everything it starts (the server) it ends by its pid. Test thread only.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A top-level window of the program on the X screen.
struct XWindowPlace {
  unsigned long id = 0;   // the X window
  int x = 0, y = 0;       // its top-left corner on the screen
  int width = 0, height = 0;
  std::string title;
};

class XSession {
 public:
  // Starts Xvfb with a screen of width x height x 24 and connects to it.
  explicit XSession(int width = 1920, int height = 1200);
  // Disconnects, then ends the server (by its pid) and waits for it.
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool Ok() const { return display_ != nullptr; }
  const std::string& Failure() const { return failure_; }
  const std::string& DisplayName() const { return name_; }   // ":N"
  // Environment entries that run the program on this server with real dialogs, for
  // ProgramProcess.
  std::vector<std::string> ProgramEnv() const;

  // Waits until a viewable top-level window of process pid whose title starts with
  // title ("" for the largest one) is on the screen; false after timeoutMs.
  bool FindWindow(pid_t pid, const std::string& title, int64_t timeoutMs, XWindowPlace* out);
  // Every viewable top-level window of process pid.
  std::vector<XWindowPlace> Windows(pid_t pid);

  // Real left-button input at screen position x, y. Press and Release each reach the
  // server on their own (the server has taken the request before they return); Click
  // sends the motion, the press and the release in one batch, as a touchpad's tap or
  // a fast click arrives.
  void Press(int x, int y);
  void Release(int x, int y);
  void Click(int x, int y);
  // A key pressed and released, by its X key name ("Escape", "Return", "a").
  void Key(const std::string& name);
  // Asks a window to close as a window manager does (WM_DELETE_WINDOW).
  void CloseWindow(unsigned long window);
  // What the screen shows in the rectangle (clipped to the screen): one 0x00RRGGBB
  // value per pixel, row by row; empty when nothing could be read.
  std::vector<uint32_t> ScreenPixels(int x, int y, int width, int height);

 private:
  void MoveTo(int x, int y);
  void Button(bool down);

  std::string name_;
  std::string failure_;
  pid_t server_ = -1;
  void* display_ = nullptr;   // Display*
};

}  // namespace testsupport
