/*
 * Forks the test process, runs the body in the child and turns the child's wait status into a
 * ChildEnd; one variant gives up root's rights before the body starts.
 */
#include "child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testsupport {

ChildEnd RunChild(const std::function<void()>& body) {
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(99);  // the body was expected to end the process
  }
  ChildEnd end;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return end;
  end.exited = WIFEXITED(status);
  end.status = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  return end;
}

ChildEnd RunChildWithoutRights(const std::function<void()>& body) {
  return RunChild([&body] {
    constexpr uid_t kNobody = 65534;
    // The user id changes last, because after setuid the process may no longer change its groups.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(96);
    }
    body();
  });
}

}  // namespace testsupport
