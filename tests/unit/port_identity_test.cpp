// Finding a serial adapter again under another device name, over port lists as the
// system's port enumeration gives them.
#include "core/port_identity.h"

#include <gtest/gtest.h>

namespace {

// Builds a port as the enumeration reports it. A negative vendor or product means the port gave no
// USB ids, so hasIds is false and both ids are stored as 0. For example, Port("/dev/pts/4", "")
// gives hasIds false, vendor 0 and product 0.
PortIdentity Port(const char* device, const char* serial, int vendor = -1, int product = -1) {
    PortIdentity p{device, serial};
    p.hasIds = vendor >= 0 && product >= 0;
    p.vendor = uint16_t(vendor < 0 ? 0 : vendor);
    p.product = uint16_t(product < 0 ? 0 : product);
    return p;
}

// One lookup holds the port as last seen, the ports present now, and the device name
// FindSameAdapter must return. An empty name means no port is chosen.
struct Case {
    const char* name;
    PortIdentity was;
    std::vector<PortIdentity> present;
    const char* found;
};

// These are the three remembered ports: one with a serial number and ids, one with ids but no
// serial number, and one with neither.
const PortIdentity Ftdi = Port("/dev/ttyUSB0", "A50285BI", 0x0403, 0x6001);
const PortIdentity NoSerial = Port("/dev/ttyUSB0", "", 0x067b, 0x2303);
const PortIdentity Pty = Port("/dev/pts/4", "");

// Without a serial number, the expected answers accept a port only when it is the single present
// one of the same model with no serial number itself.
const Case Cases[] = {
    {"still under its name",
     Ftdi,
     {Ftdi, Port("/dev/ttyUSB1", "A50285BI", 0x0403, 0x6001)},
     "/dev/ttyUSB0"},
    {"serial number under another name",
     Ftdi,
     {Port("/dev/ttyS0", ""), Port("/dev/ttyUSB1", "A50285BI", 0x0403, 0x6001)},
     "/dev/ttyUSB1"},
    {"same model, other serial number", Ftdi, {Port("/dev/ttyUSB1", "B7", 0x0403, 0x6001)}, ""},
    {"serial number of another vendor",
     Ftdi,
     {Port("/dev/ttyUSB1", "A50285BI", 0x10c4, 0xea60)},
     ""},
    {"not back yet", Ftdi, {Port("/dev/ttyS0", "")}, ""},
    {"no serial number: the one adapter of its model",
     NoSerial,
     {Port("/dev/ttyUSB2", "", 0x067b, 0x2303), Port("/dev/ttyUSB3", "", 0x0403, 0x6001)},
     "/dev/ttyUSB2"},
    {"no serial number: two of its model, none is chosen",
     NoSerial,
     {Port("/dev/ttyUSB2", "", 0x067b, 0x2303), Port("/dev/ttyUSB3", "", 0x067b, 0x2303)},
     ""},
    {"no serial number: one of its model that has one is another adapter",
     NoSerial,
     {Port("/dev/ttyUSB2", "X1", 0x067b, 0x2303)},
     ""},
    {"nothing known of it: only its own name", Pty, {Port("/dev/ttyUSB0", "", 0x067b, 0x2303)}, ""},
    {"nothing present", Ftdi, {}, ""},
};

// The case name goes with each failure, so a mismatch points at the situation it covers.
TEST(PortIdentity, FindsTheSameAdapterOnlyWhenOnePortFits) {
    for (const Case& c : Cases)
        EXPECT_EQ(FindSameAdapter(c.was, c.present), c.found) << c.name;
}

} // namespace
