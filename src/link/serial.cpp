/*
 * Serial port access for small port numbers that map onto Linux device files, built on
 * QSerialPort. OpenComConfig opens a port into a per-thread map together with its read timeout and
 * a line-error mask, which is filled from errorOccurred. Every later call looks the number up in
 * that map and returns ComErrPortNotOpen when it is absent. ComRd waits in the event loop until
 * enough bytes arrive or the timeout passes, and GetComStat reads the error mask and clears it.
 * Ports that are present are listed by number or by identity.
 */
#include "link/serial.h"
#include "link/events.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <map>
#include <memory>

namespace {

struct OpenPort {
    std::unique_ptr<QSerialPort> port;
    // Seconds that ComRd waits; it stays 2.0 until SetComTime changes it.
    double timeout = 2.0;
    // One bit per QSerialPort error code; cleared on open and by GetComStat.
    int lineErrors = 0;
};

// Because the map is thread_local, a port opened on one thread is not found from another.
std::map<int, OpenPort>& Ports() {
    // Ports belong to the thread that opened them.
    static thread_local std::map<int, OpenPort> ports;
    return ports;
}

OpenPort* Find(int port) {
    auto it = Ports().find(port);
    return it == Ports().end() ? nullptr : &it->second;
}

// Port numbers first..last map to prefix + (number - deviceBase).
struct DeviceRange {
    int first, last;
    const char* prefix;
    int deviceBase;
};

// For example, 1 is /dev/ttyS0, 105 is /dev/ttyUSB5, 200 is /dev/ttyACM0 and 300 is /dev/pts/0.
constexpr DeviceRange DeviceRanges[] = {
    {1, 32, "/dev/ttyS", 1},
    {100, 199, "/dev/ttyUSB", 100},
    {200, 299, "/dev/ttyACM", 200},
    {300, 1299, "/dev/pts/", 300},
};

bool ValidBaud(long baud) {
    return baud >= 110 && baud <= 4000000;
}

void NoteLineError(OpenPort& p, QSerialPort::SerialPortError error) {
    // NoError and timeouts are not recorded as line errors.
    if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
        p.lineErrors |= 1 << int(error);
}

} // namespace

std::string ComPortDevice(int port) {
    for (const DeviceRange& r : DeviceRanges)
        if (port >= r.first && port <= r.last)
            return r.prefix + std::to_string(port - r.deviceBase);
    // An empty result means the number lies in no range, such as 0 or 33.
    return {};
}

int ComPortNumber(const std::string& device) {
    for (const DeviceRange& r : DeviceRanges) {
        std::string prefix = r.prefix;
        // The device must begin with the prefix and have something after it.
        if (device.rfind(prefix, 0) != 0 || device.size() == prefix.size())
            continue;
        std::string digits = device.substr(prefix.size());
        // Digits only, at most four, so stoi cannot overflow. "/dev/ttyUSB100" would give 200,
        // which is past 199, so the next range is tried; 0 means no range matched.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 4)
            continue;
        int port = std::stoi(digits) + r.deviceBase;
        if (port <= r.last)
            return port;
    }
    return 0;
}

int OpenComConfig(int port, const std::string& deviceName, long baud, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int /*outputQueueSize*/) {
    // A given device name takes precedence over the number's mapping, but the number still keys
    // the map slot.
    std::string device = deviceName.empty() ? ComPortDevice(port) : deviceName;
    if (device.empty())
        return ComErrInvalidPort;
    if (!ValidBaud(baud))
        return ComErrInvalidBaud;
    // This runs before CloseCom, so a missing device leaves an open port with the same number as
    // it was.
    if (!QFileInfo::exists(QString::fromStdString(device)))
        return ComErrNoPortFound;
    CloseCom(port);
    auto serial = std::make_unique<QSerialPort>(QString::fromStdString(device));
    // In Qt a read buffer size of 0 means the buffer has no limit.
    serial->setReadBufferSize(0);
    if (!serial->open(QIODevice::ReadWrite))
        return ComErrCannotOpen;
    // A parity of 0 means none, and any other n maps to the Qt value n + 1. A stopBits of 2 gives
    // two stop bits and any other value gives one. If any setting fails, the unique_ptr destroys
    // the port.
    bool configured =
        serial->setBaudRate(qint32(baud)) && serial->setDataBits(QSerialPort::DataBits(dataBits)) &&
        serial->setParity(parity == 0 ? QSerialPort::NoParity : QSerialPort::Parity(parity + 1)) &&
        serial->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    if (!configured)
        return ComErrInvalidBaud;
    (void)inputQueueSize;
    // CloseCom erased any earlier slot, so this one is fresh and its timeout starts at 2.0.
    OpenPort& slot = Ports()[port];
    slot.port = std::move(serial);
    slot.lineErrors = 0;
    // The lambda captures the number and looks it up again, so an error signalled after CloseCom
    // finds no slot.
    QObject::connect(slot.port.get(), &QSerialPort::errorOccurred,
                     [port](QSerialPort::SerialPortError e) {
                         if (OpenPort* p = Find(port))
                             NoteLineError(*p, e);
                     });
    return 0;
}

int CloseCom(int port) {
    auto it = Ports().find(port);
    if (it == Ports().end())
        return ComErrPortNotOpen;
    it->second.port->close();
    Ports().erase(it);
    return 0;
}

int SetComTime(int port, double seconds) {
    OpenPort* p = Find(port);
    if (!p)
        return ComErrPortNotOpen;
    p->timeout = seconds;
    return 0;
}

int SetCTSMode(int port, int mode) {
    OpenPort* p = Find(port);
    if (!p)
        return ComErrPortNotOpen;
    p->port->setFlowControl(mode ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
    return 0;
}

int FlushInQ(int port) {
    OpenPort* p = Find(port);
    if (!p)
        return ComErrPortNotOpen;
    // clear empties the driver's queue, and readAll drops what Qt had already buffered.
    p->port->clear(QSerialPort::Input);
    p->port->readAll();
    return 0;
}

int FlushOutQ(int port) {
    OpenPort* p = Find(port);
    if (!p)
        return ComErrPortNotOpen;
    p->port->clear(QSerialPort::Output);
    return 0;
}

int ComWrt(int port, const uint8_t* buffer, int count) {
    OpenPort* p = Find(port);
    if (!p)
        return ComErrPortNotOpen;
    qint64 written = p->port->write(reinterpret_cast<const char*>(buffer), count);
    // flush pushes the bytes out without waiting for the event loop; the result is the count
    // QSerialPort accepted.
    p->port->flush();
    return written < 0 ? ComErrIo : int(written);
}

int ComRd(int port, uint8_t* buffer, int count) {
    OpenPort* p = Find(port);
    if (!p)
        return ComErrPortNotOpen;
    // WaitForEvents runs the event loop, so callbacks can run during a read. Once the deadline
    // passes the read returns what arrived, possibly 0 bytes.
    double deadline = Timer() + p->timeout;
    while (p->port->bytesAvailable() < count && Timer() < deadline)
        WaitForEvents(deadline);
    qint64 got = p->port->read(reinterpret_cast<char*>(buffer), count);
    return got < 0 ? ComErrIo : int(got);
}

int GetInQLen(int port) {
    OpenPort* p = Find(port);
    // A negative result is an error code; otherwise it is the byte count.
    return p ? int(p->port->bytesAvailable()) : ComErrPortNotOpen;
}

int GetComStat(int port) {
    OpenPort* p = Find(port);
    if (!p)
        return ComErrPortNotOpen;
    int errors = p->lineErrors;
    p->lineErrors = 0;
    return errors;
}

int LocateCom(const std::string& /*reserved*/, int* ports, int capacity) {
    int n = 0;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        int port = ComPortNumber(info.systemLocation().toStdString());
        // Devices outside every range are skipped, and ports beyond capacity are dropped; n counts
        // only the ports stored.
        if (port > 0 && n < capacity)
            ports[n++] = port;
    }
    std::sort(ports, ports + n);
    return n;
}

namespace {

PortIdentity IdentityOf(const QSerialPortInfo& info) {
    PortIdentity id;
    id.device = info.systemLocation().toStdString();
    id.serialNumber = info.serialNumber().toStdString();
    // hasIds is true only when both the vendor and the product id are present.
    id.hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
    id.vendor = info.vendorIdentifier();
    id.product = info.productIdentifier();
    return id;
}

} // namespace

std::vector<PortIdentity> PresentPortIdentities() {
    std::vector<PortIdentity> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.push_back(IdentityOf(info));
    return ports;
}

PortIdentity ComPortIdentity(int port) {
    PortIdentity id;
    // When no present port has this device path, only device is filled in.
    id.device = ComPortDevice(port);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        if (info.systemLocation().toStdString() == id.device)
            return IdentityOf(info);
    return id;
}
