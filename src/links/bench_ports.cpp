// The bench devices' ports and their test redirection.
#include "links/bench_ports.h"

#include <atomic>

#include "links/bench_ports_testing.h"

namespace {

// A value of 0 means no redirection, so both device ports start out unchanged; atomic because any
// thread may look up a port while a test sets it.
std::atomic<int> gDmmRedirect{0};
std::atomic<int> gFixtureRedirect{0};

std::atomic<int>* Redirect(int port) {
  if (port == kDmmScpiPort) return &gDmmRedirect;
  if (port == kFixturePort) return &gFixtureRedirect;
  return nullptr;
}

}  // namespace

int ALL_BenchPort(int port) {
  const std::atomic<int>* r = Redirect(port);
  // A port other than the two has no slot and passes through.
  const int to = r == nullptr ? 0 : r->load();
  return to != 0 ? to : port;
}

void ALL_SetBenchPortForTest(int port, int loopbackPort) {
  if (std::atomic<int>* r = Redirect(port)) r->store(loopbackPort);
}
