// Run-time binding of the FTDI D2XX library. One table of function pointers, filled
// only when every symbol resolved, guarded by a reader/writer lock: calls share it,
// load and unload take it alone, so the library is never closed under a running call.
#include "platform/ftdi.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace plat {

namespace {

// Forwards the FT_ functions to a D2XX library opened at run time, so the program needs no
// link-time dependency on it. FtdiLoad opens the library, checks which folder it came from, binds
// every symbol into a local table and only then copies that table into gTable. The FT_ wrappers
// read gTable under the shared lock and return kFtNotLoaded while it holds no library, so a caller
// has to load first but gets a status, not a crash, if it did not. FtdiUnload puts the empty table
// back, after which a new load may follow.
constexpr const char* kDefaultLibraryName = "libftd2xx.so";

using CreateDeviceInfoListFn = FtStatus (*)(uint32_t*);
using GetDeviceInfoDetailFn = FtStatus (*)(uint32_t, uint32_t*, uint32_t*, uint32_t*, uint32_t*,
                                           void*, void*, FtHandle*);
using SetVidPidFn = FtStatus (*)(uint32_t, uint32_t);
using OpenFn = FtStatus (*)(int, FtHandle*);
using CloseFn = FtStatus (*)(FtHandle);
using SetBaudRateFn = FtStatus (*)(FtHandle, uint32_t);
using SetDataCharacteristicsFn = FtStatus (*)(FtHandle, uint8_t, uint8_t, uint8_t);
using SetFlowControlFn = FtStatus (*)(FtHandle, uint16_t, uint8_t, uint8_t);
using SetTimeoutsFn = FtStatus (*)(FtHandle, uint32_t, uint32_t);
using SetUsbParametersFn = FtStatus (*)(FtHandle, uint32_t, uint32_t);
using WriteFn = FtStatus (*)(FtHandle, void*, uint32_t, uint32_t*);
using ReadFn = FtStatus (*)(FtHandle, void*, uint32_t, uint32_t*);
using GetStatusFn = FtStatus (*)(FtHandle, uint32_t*, uint32_t*, uint32_t*);
using ReadEeFn = FtStatus (*)(FtHandle, uint32_t, uint16_t*);
using WriteEeFn = FtStatus (*)(FtHandle, uint32_t, uint16_t);

// The pointer types must match the library's C signatures exactly: they are applied by a cast, so
// the compiler cannot detect a mismatch. A default-constructed Table stands for "not loaded".
struct Table {
  void* library = nullptr;  // dlopen handle; non-null only with every pointer bound
  CreateDeviceInfoListFn createDeviceInfoList = nullptr;
  GetDeviceInfoDetailFn getDeviceInfoDetail = nullptr;
  SetVidPidFn setVidPid = nullptr;
  OpenFn open = nullptr;
  CloseFn close = nullptr;
  SetBaudRateFn setBaudRate = nullptr;
  SetDataCharacteristicsFn setDataCharacteristics = nullptr;
  SetFlowControlFn setFlowControl = nullptr;
  SetTimeoutsFn setTimeouts = nullptr;
  SetUsbParametersFn setUsbParameters = nullptr;
  WriteFn write = nullptr;
  ReadFn read = nullptr;
  GetStatusFn getStatus = nullptr;
  ReadEeFn readEe = nullptr;
  WriteEeFn writeEe = nullptr;
};

std::shared_mutex gLock;            // shared by calls, exclusive for load and unload
Table gTable;                        // guarded by gLock
std::string gLibraryName = kDefaultLibraryName;  // guarded by gLock

// Fn is deduced from the table member passed as `out`, so each symbol is cast to the type of the
// slot it fills.
template <typename Fn>
bool Bind(void* library, const char* name, Fn& out) {
  // Clears any older error, so that the dlerror() after dlsym reports on this lookup alone.
  dlerror();
  void* symbol = dlsym(library, name);
  if (symbol == nullptr || dlerror() != nullptr) return false;
  out = reinterpret_cast<Fn>(symbol);
  return true;
}

// Stops at the first symbol that is missing, which leaves `t` partly filled; the caller must then
// discard it.
bool BindAll(void* lib, Table& t) {
  return Bind(lib, "FT_CreateDeviceInfoList", t.createDeviceInfoList) &&
         Bind(lib, "FT_GetDeviceInfoDetail", t.getDeviceInfoDetail) &&
         Bind(lib, "FT_SetVIDPID", t.setVidPid) && Bind(lib, "FT_Open", t.open) &&
         Bind(lib, "FT_Close", t.close) && Bind(lib, "FT_SetBaudRate", t.setBaudRate) &&
         Bind(lib, "FT_SetDataCharacteristics", t.setDataCharacteristics) &&
         Bind(lib, "FT_SetFlowControl", t.setFlowControl) &&
         Bind(lib, "FT_SetTimeouts", t.setTimeouts) &&
         Bind(lib, "FT_SetUSBParameters", t.setUsbParameters) && Bind(lib, "FT_Write", t.write) &&
         Bind(lib, "FT_Read", t.read) && Bind(lib, "FT_GetStatus", t.getStatus) &&
         Bind(lib, "FT_ReadEE", t.readEe) && Bind(lib, "FT_WriteEE", t.writeEe);
}

// "/usr/lib/libx.so" gives "/usr/lib"; a path without a slash gives an empty string.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Resolves links, "." and ".." to one absolute path; an empty result means the path could not be
// resolved. realpath needs a buffer of at least PATH_MAX bytes.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// True when the loaded file lies in the working folder, which an empty or "." entry
// of the search path would allow; a driver planted beside the user's files is refused.
bool LoadedFromWorkingFolder(void* library) {
  // The loader's own record of the library: l_name holds the path it was loaded from, which the
  // bare name given to dlopen does not tell.
  link_map* map = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) {
    return true;  // where it came from is unknown: do not trust it
  }
  const std::string file = RealPath(map->l_name);
  if (file.empty()) return true;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return false;
  // Both sides went through RealPath, so a working folder reached by a link still compares equal.
  // With "/home/u" as working folder, "/home/u/libx.so" matches.
  return FolderOf(file) == RealPath(cwd);
}

}  // namespace

bool FtdiLoad() {
  std::unique_lock<std::shared_mutex> lock(gLock);
  // Repeated loads do not count up: one FtdiUnload ends the binding however often this was called.
  if (gTable.library != nullptr) return true;
  // dlopen takes a name with a slash as a path and skips its library search, so only bare file
  // names are accepted.
  if (gLibraryName.empty() || gLibraryName.find('/') != std::string::npos) return false;
  // RTLD_NOW makes unresolved functions of the library fail here instead of at a later call;
  // RTLD_LOCAL keeps its symbols out of the lookups of libraries loaded afterwards.
  void* library = dlopen(gLibraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  // Filled locally, so a failed bind leaves gTable in its unloaded state.
  Table table;
  if (LoadedFromWorkingFolder(library) || !BindAll(library, table)) {
    dlclose(library);
    return false;
  }
  // Set only after BindAll succeeded, which keeps the rule that a non-null library means every
  // pointer is bound.
  table.library = library;
  gTable = table;
  return true;
}

void FtdiUnload() {
  // Waits until running FT_ calls have returned; a thread must not get here while it holds gLock
  // itself, as the lock is not recursive.
  std::unique_lock<std::shared_mutex> lock(gLock);
  if (gTable.library == nullptr) return;
  dlclose(gTable.library);
  // The old pointers lead into closed code after dlclose, so they are cleared before the lock is
  // released.
  gTable = Table{};
}

// The answer can be outdated as soon as the lock is released; the FT_ wrappers therefore make
// their own check.
bool FtdiIsLoaded() {
  std::shared_lock<std::shared_mutex> lock(gLock);
  return gTable.library != nullptr;
}

// Takes effect at the next load that opens a library; one already bound stays in use. An empty
// name restores the default.
void SetFtdiLibraryNameForTest(std::string_view fileName) {
  std::unique_lock<std::shared_mutex> lock(gLock);
  gLibraryName = fileName.empty() ? std::string(kDefaultLibraryName) : std::string(fileName);
}

// Each call holds the shared lock for its whole duration.
#define ZELO_FT_CALL(member, ...)                        \
  std::shared_lock<std::shared_mutex> lock(gLock);       \
  if (gTable.library == nullptr) return kFtNotLoaded;    \
  return gTable.member(__VA_ARGS__)

// The macro supplies the lock, the check and the return, so it forms the whole body of each
// wrapper. The lock is shared: several threads may be inside the library at once, and gLock does
// not put their calls in order.
FtStatus FT_CreateDeviceInfoList(uint32_t* deviceCount) {
  ZELO_FT_CALL(createDeviceInfoList, deviceCount);
}
FtStatus FT_GetDeviceInfoDetail(uint32_t index, uint32_t* flags, uint32_t* type, uint32_t* id,
                                uint32_t* location, char* serialNumber, char* description,
                                FtHandle* handle) {
  ZELO_FT_CALL(getDeviceInfoDetail, index, flags, type, id, location, serialNumber, description,
               handle);
}
FtStatus FT_SetVIDPID(uint32_t vendorId, uint32_t productId) {
  ZELO_FT_CALL(setVidPid, vendorId, productId);
}
FtStatus FT_Open(int deviceIndex, FtHandle* handle) { ZELO_FT_CALL(open, deviceIndex, handle); }
FtStatus FT_Close(FtHandle handle) { ZELO_FT_CALL(close, handle); }
FtStatus FT_SetBaudRate(FtHandle handle, uint32_t baud) { ZELO_FT_CALL(setBaudRate, handle, baud); }
FtStatus FT_SetDataCharacteristics(FtHandle handle, uint8_t wordLength, uint8_t stopBits,
                                   uint8_t parity) {
  ZELO_FT_CALL(setDataCharacteristics, handle, wordLength, stopBits, parity);
}
FtStatus FT_SetFlowControl(FtHandle handle, uint16_t flowControl, uint8_t xon, uint8_t xoff) {
  ZELO_FT_CALL(setFlowControl, handle, flowControl, xon, xoff);
}
FtStatus FT_SetTimeouts(FtHandle handle, uint32_t readMs, uint32_t writeMs) {
  ZELO_FT_CALL(setTimeouts, handle, readMs, writeMs);
}
FtStatus FT_SetUSBParameters(FtHandle handle, uint32_t inTransferBytes, uint32_t outTransferBytes) {
  ZELO_FT_CALL(setUsbParameters, handle, inTransferBytes, outTransferBytes);
}
FtStatus FT_Write(FtHandle handle, const void* bytes, uint32_t count, uint32_t* written) {
  // The library's parameter is not const, but it only reads the buffer.
  ZELO_FT_CALL(write, handle, const_cast<void*>(bytes), count, written);
}
// A read that blocks keeps the shared lock until it returns, and so holds up FtdiLoad and
// FtdiUnload for that time.
FtStatus FT_Read(FtHandle handle, void* bytes, uint32_t count, uint32_t* received) {
  ZELO_FT_CALL(read, handle, bytes, count, received);
}
// With kFtNotLoaded the output arguments are left unwritten, as in the other wrappers, so check
// the status before using them.
FtStatus FT_GetStatus(FtHandle handle, uint32_t* rxQueued, uint32_t* txQueued, uint32_t* events) {
  ZELO_FT_CALL(getStatus, handle, rxQueued, txQueued, events);
}
FtStatus FT_ReadEE(FtHandle handle, uint32_t wordAddress, uint16_t* value) {
  ZELO_FT_CALL(readEe, handle, wordAddress, value);
}
FtStatus FT_WriteEE(FtHandle handle, uint32_t wordAddress, uint16_t value) {
  ZELO_FT_CALL(writeEe, handle, wordAddress, value);
}

#undef ZELO_FT_CALL

}  // namespace plat
