// A stand-in for the FTDI D2XX driver library, built as "libftd2xx.so" for the tests.
// It offers the 15 calls the program binds, over one scriptable device list, a
// 1024-word EEPROM, a read queue and a record of what was written, plus fake_d2xx_*
// functions with which a test scripts it (see fake_d2xx_control.h). A test reaches the
// same library object as the program by opening "libftd2xx.so" by name. On request the
// device is a signature analyser (fake_sgx_model.h) that answers the program's polls,
// and it can be unplugged and plugged in again.
// Built a second time without FT_WriteEE, as "libftd2xx_partial.so", for the
// missing-symbol case.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sim/fake_sgx_model.h"

// C linkage keeps the names unmangled, so dlsym finds them by their plain text, and default
// visibility exports them even if the build hides symbols. The definitions further down leave the
// macro out because they take both properties from these declarations. A function defined without
// a declaration here would get neither.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

using Status = unsigned int;
using Handle = void*;

// The calls, with the library's parameter order.
FAKE_EXPORT Status FT_CreateDeviceInfoList(uint32_t* count);
FAKE_EXPORT Status FT_GetDeviceInfoDetail(uint32_t index, uint32_t* flags, uint32_t* type,
                                          uint32_t* id, uint32_t* location, void* serial,
                                          void* description, Handle* handle);
FAKE_EXPORT Status FT_SetVIDPID(uint32_t vid, uint32_t pid);
FAKE_EXPORT Status FT_Open(int index, Handle* handle);
FAKE_EXPORT Status FT_Close(Handle handle);
FAKE_EXPORT Status FT_SetBaudRate(Handle handle, uint32_t baud);
FAKE_EXPORT Status FT_SetDataCharacteristics(Handle handle, uint8_t bits, uint8_t stop, uint8_t parity);
FAKE_EXPORT Status FT_SetFlowControl(Handle handle, uint16_t flow, uint8_t xon, uint8_t xoff);
FAKE_EXPORT Status FT_SetTimeouts(Handle handle, uint32_t readMs, uint32_t writeMs);
FAKE_EXPORT Status FT_SetUSBParameters(Handle handle, uint32_t inBytes, uint32_t outBytes);
FAKE_EXPORT Status FT_Write(Handle handle, void* bytes, uint32_t count, uint32_t* written);
FAKE_EXPORT Status FT_Read(Handle handle, void* bytes, uint32_t count, uint32_t* received);
FAKE_EXPORT Status FT_GetStatus(Handle handle, uint32_t* rx, uint32_t* tx, uint32_t* events);
FAKE_EXPORT Status FT_ReadEE(Handle handle, uint32_t address, uint16_t* value);
#ifndef FAKE_D2XX_WITHOUT_WRITE_EE
FAKE_EXPORT Status FT_WriteEE(Handle handle, uint32_t address, uint16_t value);
#endif

// Scripting interface.
FAKE_EXPORT void fake_d2xx_reset();
FAKE_EXPORT void fake_d2xx_add_device(unsigned vid, unsigned pid, const char* serial,
                                      const char* description);
FAKE_EXPORT void fake_d2xx_fail(const char* function, unsigned status, int times, int skip);
FAKE_EXPORT size_t fake_d2xx_log(char* out, size_t size);
FAKE_EXPORT void fake_d2xx_clear_log();
FAKE_EXPORT unsigned fake_d2xx_eeprom(unsigned address);
FAKE_EXPORT void fake_d2xx_set_eeprom(unsigned address, unsigned value);
FAKE_EXPORT void fake_d2xx_queue_read(const void* bytes, size_t count);
FAKE_EXPORT size_t fake_d2xx_written(void* out, size_t size);
FAKE_EXPORT void fake_d2xx_set_call_hook(void (*hook)(const char* function));
FAKE_EXPORT int fake_d2xx_open_count();
FAKE_EXPORT void fake_d2xx_set_descriptor(const char* maker, const char* model);
FAKE_EXPORT void fake_d2xx_set_user_text(const char* text);
FAKE_EXPORT void fake_d2xx_plug(int plugged);
FAKE_EXPORT void fake_d2xx_sgx_enable(int on);
FAKE_EXPORT void fake_d2xx_sgx_device(int kind, double ohms);
FAKE_EXPORT void fake_d2xx_sgx_fault(int kind, int count);
FAKE_EXPORT unsigned fake_d2xx_sgx_register(unsigned address);
FAKE_EXPORT int fake_d2xx_sgx_packets();
FAKE_EXPORT void fake_d2xx_sgx_bench(const sim::SgxBench* bench);
FAKE_EXPORT double fake_d2xx_sgx_socket_volts(int socket);

namespace {

// The values follow the D2XX status codes, so a caller reads them as it would the real driver's. A
// test may script any other number through fake_d2xx_fail.
constexpr Status kOk = 0;
constexpr Status kInvalidHandle = 1;
constexpr Status kDeviceNotFound = 2;
constexpr Status kDeviceNotOpened = 3;
constexpr Status kIoError = 4;
constexpr Status kInvalidParameter = 6;
constexpr uint32_t kDefaultVid = 0x0403, kDefaultPid = 0x6001;  // listed without FT_SetVIDPID
constexpr size_t kEepromWords = 1024;
// Sizes gTokens as well. ListedDevices stops at this count, so a ninth device can be added but is
// not listed and cannot be opened, and no index runs past the tokens.
constexpr size_t kMaxDevices = 8;
constexpr size_t kTextBytes = 64;
// The maker text takes words 81 to 94 and the model text words 95 to 119, one character per word.
// The user text starts at word 128 and packs two characters per word.
constexpr unsigned kMakerWord = 81, kMakerChars = 14, kModelWord = 95, kModelChars = 25;
constexpr unsigned kUserFirstWord = 128;

struct Device {
  uint32_t vid, pid;
  std::string serial, description;
};

struct Failure {
  Status status;
  int times;  // calls still to fail; negative: every call
  int skip;   // calls still to pass before the failures begin
};

// Holds everything a test can script or inspect, so that assigning a fresh State is a complete
// reset. Positions such as openIndex count in devices, not in the filtered list that a caller
// sees.
struct State {
  std::vector<Device> devices;
  bool extraSet = false;
  uint32_t extraVid = 0, extraPid = 0;
  int openIndex = -1;  // device index of the open device, -1 when none
  uint16_t eeprom[kEepromWords] = {};
  std::deque<uint8_t> readQueue;
  std::string written;
  std::string log;
  std::map<std::string, Failure> failures;
  void (*hook)(const char*) = nullptr;
  bool unplugged = false;  // no device listed; calls on an open handle fail
  int deadIndex = -1;      // device index of a handle lost by an unplug, -1 when none
  bool sgxOn = false;      // the device answers as a signature analyser
  sim::SgxInstrument sgx;
  std::string registerFile;   // rewritten with register 6 when it changes ("" none)
  uint32_t lastRegister6 = 0;
};

// Guards gState. It stays outside State so that a reset can replace the whole state while holding
// it.
std::mutex gMutex;
State gState;
char gTokens[kMaxDevices];  // handle of device i is &gTokens[i]

// Run at the start of every call: the test's hook first (outside the lock, so the
// hook may look at the caller's state), then the log line and any scripted failure.
class Call {
 public:
  // The lock taken here is a member and lasts until the Call object dies, so the rest of each FT_
  // function works on gState under it. That code must not lock gMutex again, which includes
  // calling a fake_d2xx_* function, because std::mutex is not recursive.
  Call(const char* name, const std::string& args) {
    void (*hook)(const char*);
    {
      // The pointer is copied under a short lock that ends before the hook runs. The hook may
      // therefore call fake_d2xx_* functions, which take the same mutex.
      std::lock_guard<std::mutex> lock(gMutex);
      hook = gState.hook;
    }
    if (hook != nullptr) hook(name);
    lock_ = std::unique_lock<std::mutex>(gMutex);
    // Logged before the failure check, so calls that are made to fail appear in the log too.
    gState.log += name;
    gState.log += "(" + args + ")\n";
    auto it = gState.failures.find(name);
    // Skips are used up before failures. With skip 1 and times 2, the first call passes, the
    // second and third fail, and later ones pass because times has reached 0. A negative times is
    // not counted down and so fails without end.
    if (it != gState.failures.end() && it->second.skip > 0) {
      --it->second.skip;
    } else if (it != gState.failures.end() && it->second.times != 0) {
      failed_ = true;
      failStatus_ = it->second.status;
      if (it->second.times > 0) --it->second.times;
    }
  }
  bool failed() const { return failed_; }
  Status failStatus() const { return failStatus_; }

 private:
  std::unique_lock<std::mutex> lock_;
  bool failed_ = false;
  Status failStatus_ = kOk;
};

// Joins with commas and no spaces, so {8, 0, 0} gives "8,0,0" and the log line ends in "(8,0,0)".
// long long holds every uint32_t without a sign change.
std::string Args(std::initializer_list<long long> values) {
  std::string out;
  for (long long v : values) {
    if (!out.empty()) out += ",";
    out += std::to_string(v);
  }
  return out;
}

// A device with another VID and PID stays hidden until FT_SetVIDPID names that pair. One extra
// pair is kept, so a later call replaces the earlier one.
bool Listed(const Device& d) {
  return (d.vid == kDefaultVid && d.pid == kDefaultPid) ||
         (gState.extraSet && d.vid == gState.extraVid && d.pid == gState.extraPid);
}

// Gives the position in devices for each listed entry; the caller's index counts in this result.
// With a hidden device 0 and a listed device 1 the result is {1}, so index 0 means device 1. The
// caller must hold gMutex.
std::vector<size_t> ListedDevices() {
  std::vector<size_t> out;
  if (gState.unplugged) return out;
  for (size_t i = 0; i < gState.devices.size() && i < kMaxDevices; ++i) {
    if (Listed(gState.devices[i])) out.push_back(i);
  }
  return out;
}

// A handle is recognised by its token address alone and is not dereferenced, so a null or stray
// pointer is simply not open. The same address stops matching once openIndex changes.
bool IsOpenHandle(Handle h) {
  return gState.openIndex >= 0 && h == &gTokens[gState.openIndex];
}

bool IsDeadHandle(Handle h) { return gState.deadIndex >= 0 && h == &gTokens[gState.deadIndex]; }

// Status of a call on a handle that is not open: a lost device's handle gives an I/O
// error, as the driver does after an unplug.
Status NotOpen(Handle h) { return IsDeadHandle(h) ? kIoError : kInvalidHandle; }

// The receiving buffer must have 64 bytes, as the driver's interface asks. Longer text is cut to
// 63 characters so that the terminating zero fits.
void CopyText(void* out, const std::string& text) {
  if (out == nullptr) return;
  const size_t n = text.size() < kTextBytes - 1 ? text.size() : kTextBytes - 1;
  std::memcpy(out, text.data(), n);
  static_cast<char*>(out)[n] = 0;
}

}  // namespace

Status FT_CreateDeviceInfoList(uint32_t* count) {
  Call call("FT_CreateDeviceInfoList", "");
  if (call.failed()) return call.failStatus();
  if (count == nullptr) return kInvalidParameter;
  *count = static_cast<uint32_t>(ListedDevices().size());
  return kOk;
}

Status FT_GetDeviceInfoDetail(uint32_t index, uint32_t* flags, uint32_t* type, uint32_t* id,
                              uint32_t* location, void* serial, void* description, Handle* handle) {
  Call call("FT_GetDeviceInfoDetail", Args({index}));
  if (call.failed()) return call.failStatus();
  const auto listed = ListedDevices();
  // Index counts in the filtered list, so it can become invalid between two calls if the device is
  // unplugged.
  if (index >= listed.size()) return kDeviceNotFound;
  const size_t d = listed[index];
  const Device& dev = gState.devices[d];
  // Bit 0 is the driver's mark for an opened device. The handle below is filled in only for that
  // device and is null for the others.
  if (flags) *flags = gState.openIndex == static_cast<int>(d) ? 1u : 0u;
  if (type) *type = 8;  // an FT-X class chip
  // The VID sits in the upper 16 bits: 0x0403 and 0x6015 give 0x04036015.
  if (id) *id = (dev.vid << 16) | dev.pid;
  if (location) *location = 0x10 + static_cast<uint32_t>(d);
  CopyText(serial, dev.serial);
  CopyText(description, dev.description);
  if (handle) *handle = gState.openIndex == static_cast<int>(d) ? &gTokens[d] : nullptr;
  return kOk;
}

Status FT_SetVIDPID(uint32_t vid, uint32_t pid) {
  // The pair is formatted in hexadecimal by hand because Args writes decimal. Even two full 32-bit
  // values need 22 bytes with the terminator, so 32 is enough.
  char args[32];
  std::snprintf(args, sizeof args, "0x%04X,0x%04X", vid, pid);
  Call call("FT_SetVIDPID", args);
  if (call.failed()) return call.failStatus();
  gState.extraSet = true;
  gState.extraVid = vid;
  gState.extraPid = pid;
  return kOk;
}

Status FT_Open(int index, Handle* handle) {
  Call call("FT_Open", Args({index}));
  if (call.failed()) return call.failStatus();
  const auto listed = ListedDevices();
  // The sign is tested before the cast, since a negative index would turn into a huge size_t.
  if (index < 0 || static_cast<size_t>(index) >= listed.size()) return kDeviceNotFound;
  // Applies to every listed device, not only the one already open. The check comes after the index
  // check, so a bad index gives kDeviceNotFound even while a device is open.
  if (gState.openIndex >= 0) return kDeviceNotOpened;  // one device at a time, like a busy chip
  gState.openIndex = static_cast<int>(listed[index]);
  if (handle) *handle = &gTokens[gState.openIndex];
  return kOk;
}

Status FT_Close(Handle handle) {
  Call call("FT_Close", "");
  if (call.failed()) return call.failStatus();
  // Closing a handle lost by an unplug succeeds, though other calls on it give an I/O error.
  // Clearing deadIndex forgets the loss, so while no device is open a further close gives
  // kInvalidHandle.
  if (IsDeadHandle(handle)) {
    gState.deadIndex = -1;
    return kOk;
  }
  if (!IsOpenHandle(handle)) return NotOpen(handle);
  gState.openIndex = -1;
  return kOk;
}

// The set-up calls only log their arguments and check the handle.
#define FAKE_SETUP_CALL(name, ...)                      \
  Call call(name, Args({__VA_ARGS__}));                 \
  if (call.failed()) return call.failStatus();          \
  return IsOpenHandle(handle) ? kOk : NotOpen(handle)

// The macro relies on a parameter called handle and ends in a return without its semicolon, which
// each use supplies. The arguments reach the log in the order given, without the handle.
Status FT_SetBaudRate(Handle handle, uint32_t baud) { FAKE_SETUP_CALL("FT_SetBaudRate", baud); }
Status FT_SetDataCharacteristics(Handle handle, uint8_t bits, uint8_t stop, uint8_t parity) {
  FAKE_SETUP_CALL("FT_SetDataCharacteristics", bits, stop, parity);
}
Status FT_SetFlowControl(Handle handle, uint16_t flow, uint8_t xon, uint8_t xoff) {
  FAKE_SETUP_CALL("FT_SetFlowControl", flow, xon, xoff);
}
Status FT_SetTimeouts(Handle handle, uint32_t readMs, uint32_t writeMs) {
  FAKE_SETUP_CALL("FT_SetTimeouts", readMs, writeMs);
}
Status FT_SetUSBParameters(Handle handle, uint32_t inBytes, uint32_t outBytes) {
  FAKE_SETUP_CALL("FT_SetUSBParameters", inBytes, outBytes);
}
#undef FAKE_SETUP_CALL

Status FT_Write(Handle handle, void* bytes, uint32_t count, uint32_t* written) {
  // The log shows only the byte count. The bytes themselves are collected in gState.written.
  Call call("FT_Write", Args({count}));
  // Cleared before any check, so a call that fails reports 0 bytes instead of leaving the caller's
  // old value.
  if (written) *written = 0;
  if (call.failed()) return call.failStatus();
  if (!IsOpenHandle(handle)) return NotOpen(handle);
  if (count > 0 && bytes == nullptr) return kInvalidParameter;
  gState.written.append(static_cast<const char*>(bytes), count);
  if (written) *written = count;
  // The instrument answers inside the write itself, so its reply is already queued when FT_Write
  // returns and a test needs no thread or delay. The user text is taken from the EEPROM at each
  // write, so a changed calibration text reaches the instrument with the next one.
  if (gState.sgxOn) {
    const std::string answer = gState.sgx.Receive(static_cast<const uint8_t*>(bytes), count,
                                                  sim::SgxUserText(gState.eeprom, kEepromWords));
    gState.readQueue.insert(gState.readQueue.end(), answer.begin(), answer.end());
    const uint32_t amplitude = gState.sgx.Register(6);
    // Compares with the last value saved, which starts at 0, so no file is written until register
    // 6 first differs from 0. Opening with "w" empties the file, which thus holds one line, and
    // closing it flushes the text for the process that reads it.
    if (!gState.registerFile.empty() && amplitude != gState.lastRegister6) {
      gState.lastRegister6 = amplitude;
      if (FILE* f = std::fopen(gState.registerFile.c_str(), "w")) {
        std::fprintf(f, "6=%u\n", amplitude);
        std::fclose(f);
      }
    }
  }
  return kOk;
}

Status FT_Read(Handle handle, void* bytes, uint32_t count, uint32_t* received) {
  Call call("FT_Read", Args({count}));
  if (received) *received = 0;
  if (call.failed()) return call.failStatus();
  if (!IsOpenHandle(handle)) return NotOpen(handle);
  uint32_t n = 0;
  auto* out = static_cast<uint8_t*>(bytes);
  // Takes what is queued and does not wait for more. With 3 bytes queued and 10 asked for, it
  // returns kOk with received set to 3. The timeouts from FT_SetTimeouts are only logged and play
  // no part.
  while (n < count && !gState.readQueue.empty()) {
    out[n++] = gState.readQueue.front();
    gState.readQueue.pop_front();
  }
  if (received) *received = n;
  return kOk;
}

Status FT_GetStatus(Handle handle, uint32_t* rx, uint32_t* tx, uint32_t* events) {
  Call call("FT_GetStatus", "");
  if (call.failed()) return call.failStatus();
  if (!IsOpenHandle(handle)) return NotOpen(handle);
  // Counts scripted bytes and instrument answers alike, since both share one queue. Nothing waits
  // to be sent, because FT_Write finishes its work at once.
  if (rx) *rx = static_cast<uint32_t>(gState.readQueue.size());
  if (tx) *tx = 0;
  if (events) *events = 0;
  return kOk;
}

Status FT_ReadEE(Handle handle, uint32_t address, uint16_t* value) {
  Call call("FT_ReadEE", Args({address}));
  if (call.failed()) return call.failStatus();
  if (!IsOpenHandle(handle)) return NotOpen(handle);
  // The address is checked before the array is touched: 1023 is the last valid word.
  if (address >= kEepromWords || value == nullptr) return kInvalidParameter;
  *value = gState.eeprom[address];
  return kOk;
}

#ifndef FAKE_D2XX_WITHOUT_WRITE_EE
Status FT_WriteEE(Handle handle, uint32_t address, uint16_t value) {
  Call call("FT_WriteEE", Args({address, value}));
  if (call.failed()) return call.failStatus();
  if (!IsOpenHandle(handle)) return NotOpen(handle);
  if (address >= kEepromWords) return kInvalidParameter;
  // Lands in the same array that FT_ReadEE reads and FT_Write takes the user text from, so the
  // change is visible to the very next call.
  gState.eeprom[address] = value;
  return kOk;
}
#endif

void fake_d2xx_reset() {
  std::lock_guard<std::mutex> lock(gMutex);
  // Drops the devices, hook, scripted failures, log, EEPROM and instrument together. Handles given
  // out earlier are no longer open, and an instrument set up from the environment is gone too.
  gState = State{};
}

void fake_d2xx_add_device(unsigned vid, unsigned pid, const char* serial, const char* description) {
  std::lock_guard<std::mutex> lock(gMutex);
  // Devices are only appended, so openIndex and the tokens stay valid when one is added while
  // another is open.
  gState.devices.push_back({vid, pid, serial ? serial : "", description ? description : ""});
}

void fake_d2xx_fail(const char* function, unsigned status, int times, int skip) {
  std::lock_guard<std::mutex> lock(gMutex);
  // Zero times removes the rule. Any other value replaces the function's earlier rule entirely,
  // including skips not yet used, and a negative skip counts as 0.
  if (times == 0) {
    gState.failures.erase(function);
  } else {
    gState.failures[function] = {status, times, skip > 0 ? skip : 0};
  }
}

// Returns the full length without the terminator, whatever was copied. A caller can ask with a
// null buffer first, then pass length + 1 bytes to get it all; a smaller buffer gets a cut but
// terminated text.
size_t fake_d2xx_log(char* out, size_t size) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (out != nullptr && size > 0) {
    const size_t n = gState.log.size() < size - 1 ? gState.log.size() : size - 1;
    std::memcpy(out, gState.log.data(), n);
    out[n] = 0;
  }
  return gState.log.size();
}

void fake_d2xx_clear_log() {
  std::lock_guard<std::mutex> lock(gMutex);
  gState.log.clear();
}

unsigned fake_d2xx_eeprom(unsigned address) {
  std::lock_guard<std::mutex> lock(gMutex);
  // An address past the last word reads 0 instead of reaching outside the array.
  return address < kEepromWords ? gState.eeprom[address] : 0;
}

void fake_d2xx_set_eeprom(unsigned address, unsigned value) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (address < kEepromWords) gState.eeprom[address] = static_cast<uint16_t>(value);
}

void fake_d2xx_queue_read(const void* bytes, size_t count) {
  std::lock_guard<std::mutex> lock(gMutex);
  const auto* p = static_cast<const uint8_t*>(bytes);
  // Goes behind bytes still unread, so several calls are read back in the order in which they were
  // made.
  gState.readQueue.insert(gState.readQueue.end(), p, p + count);
}

// Copies raw bytes without a terminator, because written data may itself contain zeros. The result
// is the full length even when size cuts the copy.
size_t fake_d2xx_written(void* out, size_t size) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (out != nullptr) {
    std::memcpy(out, gState.written.data(), gState.written.size() < size ? gState.written.size() : size);
  }
  return gState.written.size();
}

void fake_d2xx_set_call_hook(void (*hook)(const char* function)) {
  std::lock_guard<std::mutex> lock(gMutex);
  // Takes effect from the next call. A call that has already copied the old pointer still runs the
  // old hook.
  gState.hook = hook;
}

int fake_d2xx_open_count() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gState.openIndex >= 0 ? 1 : 0;
}

void fake_d2xx_set_descriptor(const char* maker, const char* model) {
  std::lock_guard<std::mutex> lock(gMutex);
  const std::string makerText = maker ? maker : "", modelText = model ? model : "";
  // Each character fills the low half of its own word and the rest of the field is zeroed, so a
  // shorter text leaves nothing of a longer one. Going through unsigned char keeps a byte such as
  // 0xE9 at 0x00E9 instead of sign-extending it to 0xFFE9.
  for (unsigned i = 0; i < kMakerChars; ++i) {
    gState.eeprom[kMakerWord + i] = i < makerText.size() ? static_cast<unsigned char>(makerText[i]) : 0;
  }
  for (unsigned i = 0; i < kModelChars; ++i) {
    gState.eeprom[kModelWord + i] = i < modelText.size() ? static_cast<unsigned char>(modelText[i]) : 0;
  }
}

void fake_d2xx_set_user_text(const char* text) {
  std::lock_guard<std::mutex> lock(gMutex);
  const std::string bytes = text ? text : "";
  // The first character of each pair goes into the low byte: "DAC" becomes 0x4144, then 0x0043.
  // All later words are cleared. The 896 words hold 1792 bytes, and text beyond that is not
  // stored.
  for (unsigned w = kUserFirstWord; w < kEepromWords; ++w) {
    const size_t i = 2 * (w - kUserFirstWord);
    const unsigned low = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
    const unsigned high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    gState.eeprom[w] = static_cast<uint16_t>(low | (high << 8));
  }
}

void fake_d2xx_plug(int plugged) {
  std::lock_guard<std::mutex> lock(gMutex);
  // Plugging in only lists the devices again. It does not revive the lost handle, so the program
  // has to open the device anew.
  if (plugged != 0) {
    gState.unplugged = false;
    return;
  }
  gState.unplugged = true;
  if (gState.openIndex >= 0) {
    // The index has to be saved before openIndex is cleared. From here on the old handle counts as
    // dead, and calls on it give kIoError instead of kInvalidHandle.
    gState.deadIndex = gState.openIndex;
    gState.openIndex = -1;
  }
  // Answers not yet read are lost with the connection. The EEPROM, device list, log and sgxOn are
  // kept.
  gState.readQueue.clear();
  // Without power the instrument forgets its registers (and its enable bit).
  gState.sgx.Reset();
}

void fake_d2xx_sgx_enable(int on) {
  std::lock_guard<std::mutex> lock(gMutex);
  // Affects only what FT_Write does from now on. Bytes already in the read queue stay there.
  gState.sgxOn = on != 0;
}

void fake_d2xx_sgx_device(int kind, double ohms) {
  std::lock_guard<std::mutex> lock(gMutex);
  // The kind crosses the C interface as an int and the cast does not check it, so the caller must
  // pass the value of an SgxDevice member.
  gState.sgx.SetDevice(static_cast<sim::SgxDevice>(kind), ohms);
}

void fake_d2xx_sgx_fault(int kind, int count) {
  std::lock_guard<std::mutex> lock(gMutex);
  gState.sgx.SetFault(static_cast<sim::SgxFault>(kind), count);
}

unsigned fake_d2xx_sgx_register(unsigned address) {
  std::lock_guard<std::mutex> lock(gMutex);
  return gState.sgx.Register(address);
}

int fake_d2xx_sgx_packets() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gState.sgx.PacketsSent();
}

void fake_d2xx_sgx_bench(const sim::SgxBench* bench) {
  std::lock_guard<std::mutex> lock(gMutex);
  // A null bench brings back the default one.
  gState.sgx.SetBench(bench != nullptr ? *bench : sim::DefaultSgxBench());
}

double fake_d2xx_sgx_socket_volts(int socket) {
  std::lock_guard<std::mutex> lock(gMutex);
  // Uses the calibration text in the EEPROM at the time of the call, so set that text before
  // asking for a voltage.
  return gState.sgx.SocketVolts(static_cast<sim::SgxSocket>(socket), sim::SgxUserText(gState.eeprom, kEepromWords));
}

// --- a signature analyser set up from the environment, for a test that runs the
// program as its own process (where it cannot script the library):
// FAKE_D2XX_SGX = "<model text>;<ohms>" lists one (VID 0x0403, PID 0x6015) with the maker
// "Korvalen", that model text, a calibration text of plain codes and a resistor of that
// many ohms as the device; FAKE_D2XX_SGX_REGISTERS names a file that is rewritten with
// "6=<value>" whenever the instrument's register 6 (the amplitude) changes.
namespace {

// Both ADC lines are straight at 1000 codes per volt: ADC0 is centred on 20000 and ADC1 on 21000,
// so 5 V is 25000 on the first and 26000 on the second.
const char* const kEnvCalibration =
    "DAC@10V=28945\r\nDAC@1V=29550\r\nDAC@0V=1110\r\nDAC@-1V=-27575\r\nDAC@-10V=-27015\r\n"
    "ADC0@10V=30000\r\nADC0@0V=20000\r\nADC0@-10V=10000\r\n"
    "ADC1@10V=31000\r\nADC1@0V=21000\r\nADC1@-10V=11000\r\n"
    "DCBIAS@10V=29198\r\nDCBIAS@-10V=3367\r\n";

// Does its work in the constructor, through the same functions that a test would call. Each of
// those locks gMutex itself, so the constructor must not hold it around them.
struct EnvironmentInstrument {
  EnvironmentInstrument() {
    const char* setup = std::getenv("FAKE_D2XX_SGX");
    if (setup == nullptr) return;
    const std::string text = setup;
    const size_t semicolon = text.find(';');
    const std::string model = text.substr(0, semicolon);
    // "M;470" gives the model "M" and 470 ohms. Without a semicolon the whole text is the model
    // and 1000 ohms is used; text after it that is not a number gives 0, as atof does.
    const double ohms = semicolon == std::string::npos ? 1000.0 : std::atof(text.c_str() + semicolon + 1);
    // This pair is not the default one, so the program must call FT_SetVIDPID with it before the
    // device is listed.
    fake_d2xx_add_device(0x0403, 0x6015, "FT000001", "USB Serial");
    fake_d2xx_set_descriptor("Korvalen", model.c_str());
    fake_d2xx_set_user_text(kEnvCalibration);
    fake_d2xx_sgx_device(static_cast<int>(sim::SgxDevice::Resistor), ohms);
    fake_d2xx_sgx_enable(1);
    if (const char* file = std::getenv("FAKE_D2XX_SGX_REGISTERS")) {
      std::lock_guard<std::mutex> lock(gMutex);
      gState.registerFile = file;
    }
  }
};
// Constructed when the library is loaded, before the program can make its first call. It has to
// stay below gMutex and gState, because objects in one source file are initialised in order of
// definition and this one uses both.
const EnvironmentInstrument gEnvironmentInstrument;

}  // namespace
