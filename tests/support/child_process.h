// Test support: runs a piece of a test in a forked child process, for behaviour that
// ends the process (crashes, the crash hook's own exit).
#pragma once
#include <functional>

namespace testsupport {

struct ChildEnd {
  bool exited = false;  // ended by exit or _exit, not by a signal
  int status = -1;      // exit status when exited, else the signal number
};

// Runs body in a forked child, which never returns into the test (a body that returns
// ends the child with status 99), and waits for it. status -1: no child could run.
ChildEnd RunChild(const std::function<void()>& body);

// The same, with the child running as a user without rights of its own ("nobody")
// when the tests run as root, so that a file made unreadable (mode 0) really cannot be
// read in the body. Folders the body uses must be open to others (mode 0777).
ChildEnd RunChildWithoutRights(const std::function<void()>& body);

}  // namespace testsupport
