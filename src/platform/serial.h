// Serial ports by the program's names "COM" + number (see comports.h for the table
// that maps numbers to devices). Ports are numbered objects 0..kSerialPortObjects-1,
// like the program's windows and images. Each object has its own lock, held around
// open, close, the queue query, read and write, so that a close on one thread and a
// write on another never collide. All functions are safe on any thread.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

constexpr int64_t kSerialPortObjects = 64;

enum class SerialOpenError {
  None,
  BadObject,           // object number outside 0..kSerialPortObjects-1
  NoSuchPort,          // no table entry for the COM number, or its device is missing
  NotCharacterDevice,  // the entry names something that is not a terminal device
  Busy,                // another program (or port object) has the device open
  UnsupportedBaud,     // not a standard rate of the terminal driver
  Failed,              // the device refused to open or to take the settings
};

// Opens port object `port` on "COM" + comNumber: baud, 8 data bits, no parity, 1 stop
// bit, no handshake, exclusive, DTR and RTS raised (where the device has modem lines).
// An object that is still open is closed first. When the table has no entry for the
// number, the present devices are scanned once (which may give the number to one).
// True on success; otherwise false with the reason in *error (when not null).
bool OpenSerialPort(int64_t port, int64_t comNumber, int64_t baud, SerialOpenError* error = nullptr);

// True while the object is open and its device is still there: false once a call saw
// the device gone (EIO, ENXIO) or it hung up (a USB adapter unplugged, a peer closed).
bool IsSerialPortOpen(int64_t port);

// Bytes waiting in the input queue; 0 when closed or gone.
int64_t SerialBytesWaiting(int64_t port);

// Reads at most `count` bytes of what is queued; never waits for more. Returns the
// number read (0 when nothing is queued, the port is closed or the device is gone).
int64_t ReadSerialPort(int64_t port, void* bytes, int64_t count);

// Writes all `count` bytes, waiting while the driver's output queue is full, within a
// deadline sized from the count: kSerialWriteBaseMs plus twice the time the bytes
// take on the line at the port's baud rate. It gives up at the deadline, or sooner
// once the device has taken no byte for kSerialWriteStallMs (a slow or stalled
// device must not hold the port lock, and its callers' locks, much longer than the
// bytes need). It gives up only between units of `unitBytes` (a caller's frames),
// unless the device stalls inside one. Returns the number written: `count`, less when
// the device went away, stalled or was too slow; 0 on a closed port.
constexpr int64_t kSerialWriteStallMs = 1000;
constexpr int64_t kSerialWriteBaseMs = 200;
int64_t WriteSerialPort(int64_t port, const void* bytes, int64_t count, int64_t unitBytes = 1);

// Closes the object's device, also when it is gone; nothing when it is not open. A
// WaitSerialInput on the object returns (Interrupted).
void CloseSerialPort(int64_t port);

// Sleeps until the object's device has input or hangs up, InterruptSerialWait is
// called for the object, an open or close of it happens, or ms milliseconds pass. A
// closed or gone object sleeps until one of the last three. For the thread that reads
// the port; the port is not locked while it sleeps. With `input` false the device is
// not watched: the sleep lets input gather (a reader that takes it in batches) and ends
// only for the other reasons (never Input).
enum class SerialWait { Input, Timeout, Interrupted, Gone };
SerialWait WaitSerialInput(int64_t port, int64_t ms, bool input = true);
// Ends the object's current or next WaitSerialInput early (a thread told to end).
void InterruptSerialWait(int64_t port);

// "COM" + number, the name under which the program shows and opens a port.
std::string SerialPortName(int64_t comNumber);

}  // namespace plat
