// Test hook of the bench ports: not for program code.
#pragma once

// From now on a connection to device port `port` (kDmmScpiPort or kFixturePort) goes to
// `loopbackPort` instead; 0 gives the device port back. Any thread.
void ALL_SetBenchPortForTest(int port, int loopbackPort);
