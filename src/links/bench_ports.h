// The network ports of the calibration bench's devices: the multimeter's SCPI socket
// and the relay fixture's command socket. Fixed by the devices; a test may point each
// at a loopback simulator (bench_ports_testing.h).
#pragma once

constexpr int kDmmScpiPort = 5025;       // the meter's SCPI socket
constexpr int kFixturePort = 10002;      // the relay fixture's command socket

// The port to connect to for the device port `port`: the port itself, or the loopback
// port a test set for it. Any thread.
int ALL_BenchPort(int port);
