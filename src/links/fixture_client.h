// Client of the calibration bench's relay fixture: plain ASCII commands over TCP,
// nothing read back. A relay setting is one byte (each bit one relay) sent as two
// commands of eight characters, one after the other:
//
//   "#010A" hh CR     hh = the setting, two upper-case hexadecimal digits
//   "#010B00" CR      the second bank, always 00
//
// e.g. setting 0x03 -> "#010A03\r#010B00\r". Main thread (the calibration window).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "links/bench_ports.h"

constexpr size_t kFixtureCommandChars = 8;
constexpr int64_t kFixtureConnectTimeoutMs = 10000;
constexpr int64_t kFixtureSendTimeoutMs = 2000;

// The bytes of one relay setting (0..255; other values are taken modulo 256): the two
// commands above. Pure.
std::string ALL_FixtureCommand(int64_t setting);

// Opens FixtureConnection to `address`, port kFixturePort (through ALL_BenchPort),
// 10 s time-out, when it is 0; an open connection stays. Reports nothing. True when a
// connection is open afterwards. Main thread.
bool ALL_ConnectFixture(std::string_view address);

// Sends one relay setting on FixtureConnection. False without a connection (nothing
// sent) or when the fixture did not take the bytes: the connection is then closed and
// FixtureConnection set to 0 (the cause is logged). Main thread.
bool ALL_SendFixtureSetting(int64_t setting);
