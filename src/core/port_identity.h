// Finding a serial adapter again after it came back under another device name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the system tells about one serial port (as listed by the port enumeration).
struct PortIdentity {
    std::string device; // e.g. /dev/ttyUSB0
    std::string serialNumber;
    bool hasIds = false; // vendor and product known
    uint16_t vendor = 0;
    uint16_t product = 0;
};

// The port among present that is the adapter `was`: the same device while it is
// there; else the one port with its serial number, or, without a serial number,
// the one port with its vendor and product. Empty when none or several fit.
std::string FindSameAdapter(const PortIdentity& was, const std::vector<PortIdentity>& present);
