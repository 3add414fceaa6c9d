// FTDI D2XX driver library, bound at run time. The library "libftd2xx.so" is looked up
// by name on the system's library search path (never by a path, never in the working
// folder) and every function below is resolved before any is used. While the library
// is not loaded each call returns kFtNotLoaded and touches none of its outputs.
// The declarations are the program's own, written from what the program needs:
// status 0 is success, a handle is an opaque pointer, counts are 32-bit words.
// All functions are safe on any thread; an unload waits for calls in progress.
#pragma once
#include <cstdint>
#include <string_view>

namespace plat {

using FtStatus = unsigned int;
using FtHandle = void*;

constexpr FtStatus kFtOk = 0;
// Our own status for "library not loaded"; the library's own codes are small numbers.
constexpr FtStatus kFtNotLoaded = 0x7FFF0001u;

// Loads the library and resolves the 15 functions. True when all are bound (also when
// they already were). On any failure nothing stays loaded and false is returned.
bool FtdiLoad();
// Drops the program's reference to the library; the functions return kFtNotLoaded.
void FtdiUnload();
bool FtdiIsLoaded();

// The D2XX calls, same order and meaning of parameters as the library's.
FtStatus FT_CreateDeviceInfoList(uint32_t* deviceCount);
// serialNumber and description each need room for 64 bytes (NUL-terminated texts).
FtStatus FT_GetDeviceInfoDetail(uint32_t index, uint32_t* flags, uint32_t* type, uint32_t* id,
                                uint32_t* location, char* serialNumber, char* description,
                                FtHandle* handle);
FtStatus FT_SetVIDPID(uint32_t vendorId, uint32_t productId);
FtStatus FT_Open(int deviceIndex, FtHandle* handle);
FtStatus FT_Close(FtHandle handle);
FtStatus FT_SetBaudRate(FtHandle handle, uint32_t baud);
// wordLength 8 or 7; stopBits 0 = one, 2 = two; parity 0 = none.
FtStatus FT_SetDataCharacteristics(FtHandle handle, uint8_t wordLength, uint8_t stopBits,
                                   uint8_t parity);
// flowControl 0 = none; xon/xoff characters used only with XON/XOFF flow control.
FtStatus FT_SetFlowControl(FtHandle handle, uint16_t flowControl, uint8_t xon, uint8_t xoff);
FtStatus FT_SetTimeouts(FtHandle handle, uint32_t readMs, uint32_t writeMs);
FtStatus FT_SetUSBParameters(FtHandle handle, uint32_t inTransferBytes, uint32_t outTransferBytes);
FtStatus FT_Write(FtHandle handle, const void* bytes, uint32_t count, uint32_t* written);
FtStatus FT_Read(FtHandle handle, void* bytes, uint32_t count, uint32_t* received);
FtStatus FT_GetStatus(FtHandle handle, uint32_t* rxQueued, uint32_t* txQueued, uint32_t* events);
FtStatus FT_ReadEE(FtHandle handle, uint32_t wordAddress, uint16_t* value);
FtStatus FT_WriteEE(FtHandle handle, uint32_t wordAddress, uint16_t value);

// Test hook: the library file name to load ("" restores "libftd2xx.so"). A name
// containing "/" is never loaded. Not for program code.
void SetFtdiLibraryNameForTest(std::string_view fileName);

}  // namespace plat
