// Serial port adapter: the RS-232 operations the exchange relies on, by port
// number. Negative results are the error codes of the RS-232 error table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/port_identity.h"

enum ComError {
    ComErrUnknownSystem = -1,
    ComErrInvalidPort = -2,
    ComErrPortNotOpen = -3,
    ComErrIo = -4,
    ComErrNoPortFound = -6,
    ComErrCannotOpen = -7,
    ComErrInvalidBaud = -14,
    ComErrTimeout = -99,
};

// Port number <-> device: COM1..COM32 = /dev/ttyS0..31, COM100+k = /dev/ttyUSBk,
// COM200+k = /dev/ttyACMk, COM300+k = /dev/pts/k. Empty text / 0 when unmapped.
std::string ComPortDevice(int port);
int ComPortNumber(const std::string& device);

int OpenComConfig(int port, const std::string& deviceName, long baud, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int CloseCom(int port);
int SetComTime(int port, double seconds);
int SetCTSMode(int port, int mode);
int FlushInQ(int port);
int FlushOutQ(int port);
int ComWrt(int port, const uint8_t* buffer, int count);
// Reads count bytes, waiting in the event loop up to the port time-out; returns
// the number read.
int ComRd(int port, uint8_t* buffer, int count);
int GetInQLen(int port);
// Line errors since the last call as a bit set (0: none); clears them.
int GetComStat(int port);

// Lists the serial ports present, as port numbers under the rule above (ports
// outside it are left out). Returns how many were written, at most capacity.
int LocateCom(const std::string& reserved, int* ports, int capacity);

// The ports present as the system describes them, and the one behind a port
// number (only its device when the system does not list it).
std::vector<PortIdentity> PresentPortIdentities();
PortIdentity ComPortIdentity(int port);
