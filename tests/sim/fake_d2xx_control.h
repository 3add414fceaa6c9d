// Test-side handle on the fake D2XX library (fake_d2xx.cpp). It opens "libftd2xx.so"
// by name, which gives the very library object the program binds (the tests put the
// fake's folder on the library search path), and calls its scripting functions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sim/fake_sgx_model.h"

namespace sim {

class FakeD2xx {
 public:
  // Opens the library under `fileName`; ok() tells whether it was found with all its
  // scripting functions. The state is reset on open.
  explicit FakeD2xx(const char* fileName = "libftd2xx.so");
  ~FakeD2xx();
  FakeD2xx(const FakeD2xx&) = delete;
  FakeD2xx& operator=(const FakeD2xx&) = delete;

  bool ok() const { return ok_; }

  void Reset();
  // A device in the driver's list. Vendor 0x0403 with product 0x6001 is listed from the
  // start; any other pair only after FT_SetVIDPID with that pair.
  void AddDevice(unsigned vid, unsigned pid, const std::string& serial = "FT000001",
                 const std::string& description = "USB Serial");
  // After `skip` more calls of `function` (such as "FT_Open") have passed, the next
  // `times` calls return `status` and do nothing else; times < 0 fails every call from
  // then on, times 0 cancels.
  void Fail(const std::string& function, unsigned status, int times = 1, int skip = 0);
  // Every call so far, one entry each, such as "FT_SetBaudRate(250000)".
  std::vector<std::string> Calls() const;
  // Only the calls whose name is `function`.
  std::vector<std::string> Calls(const std::string& function) const;
  void ClearCalls();
  uint16_t Eeprom(unsigned address) const;
  void SetEeprom(unsigned address, uint16_t value);
  void QueueRead(const std::string& bytes);
  std::string Written() const;
  // Called with the function's name at the start of every D2XX call, on the caller's
  // thread; nullptr removes it.
  void SetCallHook(void (*hook)(const char* function));
  bool DeviceOpen() const;

  // --- the device as a signature analyser (fake_sgx_model.h)
  // Descriptor words 81..94 and 95..119: one character per word, 0 after the text.
  void SetDescriptor(const std::string& maker, const std::string& model);
  // The calibration text in the EEPROM's user area (words 128..1023, low byte first).
  void SetUserText(const std::string& text);
  // on: polls are answered with signature packets (once register 1 holds the enable
  // bit or the calibration mode).
  void EnableInstrument(bool on);
  void SetDevice(sim::SgxDevice device, double ohms = 0);
  void SetFault(sim::SgxFault fault, int count = 1);
  uint32_t InstrumentRegister(unsigned address) const;
  int PacketsSent() const;
  // The calibration bench around the instrument (fake_sgx_model.h); it stays over
  // unplugging and is set back to DefaultSgxBench by Reset.
  void SetBench(const sim::SgxBench& bench);
  // What a DC meter on that socket (against BLACK) reads now; safe on any thread.
  double SocketVolts(sim::SgxSocket socket) const;
  // Unplugged: no device is listed and calls on the open handle fail with an I/O
  // error until it is closed; plugged in again, the device can be opened anew.
  void Plug(bool plugged);

 private:
  void* library_ = nullptr;
  bool ok_ = false;
  void (*reset_)() = nullptr;
  void (*addDevice_)(unsigned, unsigned, const char*, const char*) = nullptr;
  void (*fail_)(const char*, unsigned, int, int) = nullptr;
  size_t (*log_)(char*, size_t) = nullptr;
  void (*clearLog_)() = nullptr;
  unsigned (*eeprom_)(unsigned) = nullptr;
  void (*setEeprom_)(unsigned, unsigned) = nullptr;
  void (*queueRead_)(const void*, size_t) = nullptr;
  size_t (*written_)(void*, size_t) = nullptr;
  void (*setHook_)(void (*)(const char*)) = nullptr;
  int (*openCount_)() = nullptr;
  void (*setDescriptor_)(const char*, const char*) = nullptr;
  void (*setUserText_)(const char*) = nullptr;
  void (*plug_)(int) = nullptr;
  void (*sgxEnable_)(int) = nullptr;
  void (*sgxDevice_)(int, double) = nullptr;
  void (*sgxFault_)(int, int) = nullptr;
  unsigned (*sgxRegister_)(unsigned) = nullptr;
  int (*sgxPackets_)() = nullptr;
  void (*sgxBench_)(const sim::SgxBench*) = nullptr;
  double (*sgxSocketVolts_)(int) = nullptr;
};

}  // namespace sim
