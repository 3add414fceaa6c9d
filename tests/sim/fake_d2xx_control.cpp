#include "sim/fake_d2xx_control.h"

#include <dlfcn.h>

namespace sim {

namespace {

// Fn is taken from the member that receives the pointer. dlsym knows nothing of parameter types,
// so that member's type must be kept in step with the exported function by hand.
template <typename Fn>
bool Bind(void* library, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(dlsym(library, name));
  return out != nullptr;
}

}  // namespace

FakeD2xx::FakeD2xx(const char* fileName) {
  // RTLD_NOW resolves undefined functions at once, so a library that cannot be linked fails here
  // and not in mid-test. RTLD_LOCAL keeps its FT_ names from satisfying other libraries' lookups.
  library_ = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) return;
  // The chain stops at the first name not found, leaving ok_ false and the later pointers unbound.
  ok_ = Bind(library_, "fake_d2xx_reset", reset_) && Bind(library_, "fake_d2xx_add_device", addDevice_) &&
        Bind(library_, "fake_d2xx_fail", fail_) && Bind(library_, "fake_d2xx_log", log_) &&
        Bind(library_, "fake_d2xx_clear_log", clearLog_) && Bind(library_, "fake_d2xx_eeprom", eeprom_) &&
        Bind(library_, "fake_d2xx_set_eeprom", setEeprom_) &&
        Bind(library_, "fake_d2xx_queue_read", queueRead_) &&
        Bind(library_, "fake_d2xx_written", written_) &&
        Bind(library_, "fake_d2xx_set_call_hook", setHook_) &&
        Bind(library_, "fake_d2xx_open_count", openCount_) &&
        Bind(library_, "fake_d2xx_set_descriptor", setDescriptor_) &&
        Bind(library_, "fake_d2xx_set_user_text", setUserText_) &&
        Bind(library_, "fake_d2xx_plug", plug_) && Bind(library_, "fake_d2xx_sgx_enable", sgxEnable_) &&
        Bind(library_, "fake_d2xx_sgx_device", sgxDevice_) &&
        Bind(library_, "fake_d2xx_sgx_fault", sgxFault_) &&
        Bind(library_, "fake_d2xx_sgx_register", sgxRegister_) &&
        Bind(library_, "fake_d2xx_sgx_packets", sgxPackets_) &&
        Bind(library_, "fake_d2xx_sgx_bench", sgxBench_) &&
        Bind(library_, "fake_d2xx_sgx_socket_volts", sgxSocketVolts_);
  // The library may still be loaded from earlier use, with that state in it.
  if (ok_) reset_();
}

FakeD2xx::~FakeD2xx() {
  // The library stays loaded while the program holds it open, so a hook left set could be called
  // after the test that owns it has ended.
  if (ok_) setHook_(nullptr);
  if (library_ != nullptr) dlclose(library_);
}

void FakeD2xx::Reset() { reset_(); }

void FakeD2xx::AddDevice(unsigned vid, unsigned pid, const std::string& serial,
                         const std::string& description) {
  addDevice_(vid, pid, serial.c_str(), description.c_str());
}

void FakeD2xx::Fail(const std::string& function, unsigned status, int times, int skip) {
  fail_(function.c_str(), status, times, skip);
}

std::vector<std::string> FakeD2xx::Calls() const {
  // One byte more than the length, for the terminator that log_ writes; the resize below drops it
  // again.
  std::string text(log_(nullptr, 0) + 1, '\0');
  log_(text.data(), text.size());
  text.resize(text.size() - 1);
  std::vector<std::string> calls;
  size_t start = 0;
  // Every log line ends in a newline, so no text is left over after the last one found.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    calls.push_back(text.substr(start, end - start));
  }
  return calls;
}

std::vector<std::string> FakeD2xx::Calls(const std::string& function) const {
  std::vector<std::string> out;
  for (const std::string& call : Calls()) {
    // Comparing with the bracket included keeps "FT_Read" from matching "FT_ReadEE(5)".
    if (call.compare(0, function.size() + 1, function + "(") == 0) out.push_back(call);
  }
  return out;
}

void FakeD2xx::ClearCalls() { clearLog_(); }
uint16_t FakeD2xx::Eeprom(unsigned address) const { return static_cast<uint16_t>(eeprom_(address)); }
void FakeD2xx::SetEeprom(unsigned address, uint16_t value) { setEeprom_(address, value); }
void FakeD2xx::QueueRead(const std::string& bytes) { queueRead_(bytes.data(), bytes.size()); }

std::string FakeD2xx::Written() const {
  // Asks for the length first. No spare byte is needed, as this copy has no terminator.
  std::string bytes(written_(nullptr, 0), '\0');
  written_(bytes.data(), bytes.size());
  return bytes;
}

void FakeD2xx::SetCallHook(void (*hook)(const char*)) { setHook_(hook); }
bool FakeD2xx::DeviceOpen() const { return openCount_() != 0; }

void FakeD2xx::SetDescriptor(const std::string& maker, const std::string& model) {
  setDescriptor_(maker.c_str(), model.c_str());
}
void FakeD2xx::SetUserText(const std::string& text) { setUserText_(text.c_str()); }
void FakeD2xx::EnableInstrument(bool on) { sgxEnable_(on ? 1 : 0); }
void FakeD2xx::SetDevice(SgxDevice device, double ohms) { sgxDevice_(static_cast<int>(device), ohms); }
void FakeD2xx::SetFault(SgxFault fault, int count) { sgxFault_(static_cast<int>(fault), count); }
uint32_t FakeD2xx::InstrumentRegister(unsigned address) const { return sgxRegister_(address); }
int FakeD2xx::PacketsSent() const { return sgxPackets_(); }
void FakeD2xx::SetBench(const SgxBench& bench) { sgxBench_(&bench); }
double FakeD2xx::SocketVolts(SgxSocket socket) const { return sgxSocketVolts_(static_cast<int>(socket)); }
void FakeD2xx::Plug(bool plugged) { plug_(plugged ? 1 : 0); }

}  // namespace sim
