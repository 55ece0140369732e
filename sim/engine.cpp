// Request intake and the order table of the virtual sensor.
#include "core/frame.h"
#include "core/protocol.h"
#include "sim/internal.h"

#include <algorithm>
#include <cstring>

namespace sim {
namespace {

// A header that has waited longer than this for its payload is treated as noise by SimAdvance.
constexpr double PayloadTimeout = 1.0;
constexpr size_t MaxLog = 1000;
// The receive buffer keeps at most this many of the newest bytes.
constexpr size_t MaxRx = 8 * proto::BufferSize;
// Table attribute blocks sit at 0x1C00, 0x1D00 and 0x1E00, which are base + b * step for b from 0
// to 2.
constexpr uint16_t TableAttrBase = 0x1C00;
constexpr uint16_t TableAttrStep = 0x100;
constexpr int TableAttrWords = proto::TableAttrBlockLength / 2;
constexpr uint16_t SelfCalSetValue = 2000;
constexpr uint16_t SelfCalMaxDelta = 1000;
constexpr int SelfCalScans = 16;
constexpr int32_t CycleWindowMs = 8000;
constexpr char SensorName[] = "QVX VIRTUAL SENSOR";

// A kind of 0 marks a status response, 1 a normal reply; SendReply sends status frames with order
// 0.
struct Reply {
    int kind; // 0: status response
    uint16_t argument;
    std::string payload;
};

struct Request {
    uint8_t order;
    uint16_t argument;
    const uint8_t* payload;
    int length;
};

Reply Ok(uint16_t argument = 0, std::string payload = {}) {
    return {1, argument, std::move(payload)};
}

Reply Status(uint16_t code) {
    return {0, code, {}};
}

std::string Bytes(const uint8_t* p, size_t n) {
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Arguments 0 and 1 write a whole parameter set. Arguments 2 to 5 write half a teach table: set
// (argument - 2) / 2, first row (argument - 2) % 2 * TeachRows / 2. For argument 5 that is set 1
// from row TeachRows / 2 on. The reply argument carries the plausibility result, or 0 when checks
// are off.
Reply WritePara(Sim& s, const Request& q) {
    if (q.argument <= 1) {
        if (q.length != proto::ParameterBlockLength)
            return Status(proto::StatusCommError);
        ParamSet& set = s.ram[q.argument];
        GetParams(set, q.payload);
        ResetExtremes(s.ext);
        return Ok(uint16_t(s.plausibility ? CheckParamBlock(set.p) : 0));
    }
    if (q.argument > 5)
        return Status(proto::StatusInvalidOrder);
    if (q.length != proto::TeachHalfLength)
        return Status(proto::StatusCommError);
    int first = (q.argument - 2) % 2 * (TeachRows / 2);
    ParamSet& set = s.ram[(q.argument - 2) / 2];
    GetRows(set, first, q.payload);
    return Ok(uint16_t(s.plausibility ? CheckTeachRows(&set.teach[first], TeachRows / 2) : 0));
}

// Uses the same argument mapping as WritePara; the request payload is not looked at.
Reply ReadPara(Sim& s, const Request& q) {
    if (q.argument <= 1) {
        uint8_t block[proto::ParameterBlockLength];
        PutParams(s.ram[q.argument], block);
        return Ok(0, Bytes(block, sizeof block));
    }
    if (q.argument > 5)
        return Status(proto::StatusInvalidOrder);
    uint8_t half[proto::TeachHalfLength];
    PutRows(s.ram[(q.argument - 2) / 2], (q.argument - 2) % 2 * (TeachRows / 2), half);
    return Ok(0, Bytes(half, sizeof half));
}

Reply StoreEeprom(Sim& s) {
    for (int i = 0; i < 2; ++i)
        s.eeprom[i] = s.ram[i];
    SaveEeprom(s);
    return Ok();
}

// Returns how many of the two sets failed CheckSet and writes the EEPROM back when any did. RAM
// receives the sets after CheckSet has run on them.
Reply LoadEeprom(Sim& s) {
    int failed = 0;
    for (int i = 0; i < 2; ++i) {
        failed += CheckSet(s, s.eeprom[i]);
        s.ram[i] = s.eeprom[i];
    }
    if (failed)
        SaveEeprom(s);
    return Ok(uint16_t(failed));
}

// Padded with NUL bytes, or cut, to exactly FirmwareIdLength.
Reply FirmwareId() {
    std::string text = std::string(proto::FirmwareVersion) + proto::FirmwareBuildSuffix;
    text.resize(proto::FirmwareIdLength, '\0');
    return Ok(0, text);
}

Reply DataFrame(Sim& s) {
    uint8_t frame[proto::DataFrameLength];
    SimDataFrame(s, frame);
    return Ok(0, Bytes(frame, sizeof frame));
}

Reply AutoSend(Sim& s, const Request& q) {
    if (q.argument > 1)
        return Status(proto::StatusInvalidOrder);
    s.autoSend = q.argument == 1;
    return Ok();
}

// The receiver covered: what remains is the dark level of the current gain.
Reply OffsetCalc(Sim& s, const Request& q) {
    if (q.argument != 1)
        return Status(proto::StatusInvalidOrder);
    for (int c = 0; c < 3; ++c)
        s.calib.offset[c] = uint16_t(DarkLevel(c, ActiveSet(s).p[Gain]));
    SaveEeprom(s);
    return Ok();
}

// Argument 0 writes the three factors, 1 the three offsets, as 16-bit values in 6 bytes. The
// values are stored and saved even when the plausibility check fails; the reply only reports how
// many failed.
Reply WriteCalib(Sim& s, const Request& q) {
    if (q.argument > 1)
        return Status(proto::StatusInvalidOrder);
    if (q.length != 6)
        return Status(proto::StatusCommError);
    uint16_t* values = q.argument == 0 ? s.calib.factor : s.calib.offset;
    for (int c = 0; c < 3; ++c)
        values[c] = GetU16(q.payload + 2 * c);
    int failed = 0;
    if (s.plausibility)
        failed = q.argument == 0 ? CheckFactors(values) : CheckOffsets(values);
    SaveEeprom(s);
    return Ok(uint16_t(failed));
}

Reply ReadCalib(Sim& s) {
    uint8_t out[12];
    for (int c = 0; c < 3; ++c) {
        PutU16(out + 2 * c, s.calib.factor[c]);
        PutU16(out + 6 + 2 * c, s.calib.offset[c]);
    }
    return Ok(0, Bytes(out, sizeof out));
}

// Factors that bring the mean raw values of a few scans to the set value; not stored.
Reply SelfCalib(Sim& s) {
    long sum[3] = {0, 0, 0};
    for (int i = 0; i < SelfCalScans; ++i) {
        ScanResult r = Scan(s);
        for (int c = 0; c < 3; ++c)
            sum[c] += r.reading.raw[c];
    }
    uint8_t out[10];
    for (int c = 0; c < 3; ++c) {
        long mean = std::max(1L, sum[c] / SelfCalScans);
        PutU16(out + 2 * c, uint16_t(std::min(4096L, SelfCalSetValue * 1024L / mean)));
    }
    PutU16(out + 6, SelfCalSetValue);
    PutU16(out + 8, SelfCalMaxDelta);
    return Ok(0, Bytes(out, sizeof out));
}

// A = length of the measuring window in ms, B = scans in it times 100: T = A / (B * 0.01).
Reply CycleTime(Sim& s) {
    double cycleMs = 0.1 * std::max<int>(1, ActiveSet(s).p[Average]);
    uint8_t out[8];
    int32_t a = CycleWindowMs, b = int32_t(CycleWindowMs / cycleMs * 100.0);
    for (int i = 0; i < 4; ++i) {
        out[i] = uint8_t(uint32_t(a) >> (8 * i));
        out[4 + i] = uint8_t(uint32_t(b) >> (8 * i));
    }
    return Ok(0, Bytes(out, sizeof out));
}

// Argument 0 disarms the scope; 1 arms it with a 10-byte setup.
Reply ScopeScan(Sim& s, const Request& q) {
    if (q.argument == 0) {
        s.scope.armed = false;
        return Ok();
    }
    if (q.argument != 1)
        return Status(proto::StatusInvalidOrder);
    if (q.length != 10)
        return Status(proto::StatusCommError);
    StartScope(s, q.payload);
    return Ok();
}

int TableBlock(uint16_t address) {
    for (int b = 0; b < 3; ++b)
        if (address == TableAttrBase + b * TableAttrStep)
            return b;
    return -1;
}

// The store order is acknowledged without doing anything. A write needs the whole block and is
// saved to the EEPROM. A read returns at most the whole block: a request value of 10 gives 20
// bytes, and a payload shorter than 2 bytes gets the whole block.
Reply TableAttr(Sim& s, const Request& q) {
    int block = TableBlock(q.argument);
    if (block < 0)
        return Status(proto::StatusInvalidOrder);
    uint8_t* image = s.tableAttr + block * proto::TableAttrBlockLength;
    if (q.order == proto::OrderTableAttrStore)
        return Ok();
    if (q.order == proto::OrderTableAttrWrite) {
        if (q.length != proto::TableAttrBlockLength)
            return Status(proto::StatusCommError);
        std::memcpy(image, q.payload, proto::TableAttrBlockLength);
        SaveEeprom(s);
        return Ok();
    }
    // The request value counts the 16-bit words wanted.
    int words = q.length >= 2 ? std::min<int>(GetU16(q.payload), TableAttrWords) : TableAttrWords;
    return Ok(0, Bytes(image, size_t(2 * words)));
}

// An index outside the table falls back to index 4. baudChanged marks the switch for the link
// side.
Reply Baudrate(Sim& s, const Request& q) {
    s.baudIndex = q.argument < proto::BaudRateCount ? q.argument : 4;
    s.baudChanged = true;
    SaveEeprom(s);
    return Ok();
}

Reply HardwareInfoReply(Sim& s, const Request& q) {
    if (q.argument != proto::HardwareInfoEnable)
        return Status(proto::StatusInvalidOrder);
    uint8_t out[proto::HardwareInfoLength];
    HardwareInfo(s, out);
    return Ok(0, Bytes(out, sizeof out));
}

// Any order not listed here is answered with StatusInvalidOrder.
Reply Dispatch(Sim& s, const Request& q) {
    switch (q.order) {
    case proto::OrderWritePara:
        return WritePara(s, q);
    case proto::OrderReadPara:
        return ReadPara(s, q);
    case proto::OrderStoreEeprom:
        return StoreEeprom(s);
    case proto::OrderLoadEeprom:
        return LoadEeprom(s);
    case proto::OrderFirmwareId:
        return FirmwareId();
    case proto::OrderDataFrame:
        return DataFrame(s);
    case proto::OrderNameSerial:
        return Ok(s.cfg.serial, SensorName);
    case proto::OrderAutoSend:
        return AutoSend(s, q);
    case proto::OrderOffsetCalc:
        return OffsetCalc(s, q);
    case proto::OrderWriteCalib:
        return WriteCalib(s, q);
    case proto::OrderReadCalib:
        return ReadCalib(s);
    case proto::OrderSelfCalib:
        return SelfCalib(s);
    case proto::OrderCycleTime:
        return CycleTime(s);
    case proto::OrderScope:
        return ScopeScan(s, q);
    case proto::OrderTableAttrStore:
    case proto::OrderTableAttrWrite:
    case proto::OrderTableAttrRead:
        return TableAttr(s, q);
    case proto::OrderBaudrate:
        return Baudrate(s, q);
    case proto::OrderHardwareInfo:
        return HardwareInfoReply(s, q);
    default:
        return Status(proto::StatusInvalidOrder);
    }
}

// Order -1 matches every order except StreamFaults. The fault is copied into taken before it can
// be erased, so the returned pointer stays valid. A remaining count of 0 is never decremented, so
// such a fault is never removed here.
const Fault* TakeFault(Sim& s, int order, Fault& taken) {
    for (size_t i = 0; i < s.faults.size(); ++i) {
        Fault& f = s.faults[i];
        bool matches = f.order == -1 ? order != StreamFaults : f.order == order;
        if (!matches)
            continue;
        taken = f;
        if (f.remaining > 0 && --f.remaining == 0)
            s.faults.erase(s.faults.begin() + long(i));
        return &taken;
    }
    return nullptr;
}

// The stray bytes go in front of the frame, so the receiver has to skip them before it finds the
// start byte.
void Garble(Sim& s, std::string& bytes, int count) {
    std::string junk;
    for (int i = 0; i < count; ++i)
        junk += char(s.rng() % 0x55); // below the start byte, so nothing looks like a frame
    bytes.insert(0, junk);
}

struct Mangled {
    std::string bytes;
    double delay;
    bool close;
};

// What a fault makes of a reply frame on its way out.
Mangled ApplyFault(Sim& s, const Fault& fault, std::string bytes) {
    Mangled m{std::move(bytes), 0, false};
    switch (fault.kind) {
    case FaultKind::BadHeaderCrc:
        m.bytes[7] = char(m.bytes[7] ^ 0x01);
        break;
    case FaultKind::BadDataCrc:
        m.bytes[6] = char(m.bytes[6] ^ 0x01);
        m.bytes[7] = char(Crc8(reinterpret_cast<const uint8_t*>(m.bytes.data()), 7));
        break;
    case FaultKind::Delay:
        m.delay = fault.value;
        break;
    case FaultKind::Truncate:
        m.bytes.resize(std::min(m.bytes.size(), proto::HeaderSize + size_t(fault.value)));
        break;
    case FaultKind::Short: {
        // A whole frame, only with less payload than the order carries.
        uint8_t* p = reinterpret_cast<uint8_t*>(m.bytes.data());
        size_t kept = std::min(m.bytes.size() - proto::HeaderSize, size_t(fault.value));
        BuildFrame(p, p[1], GetU16(p + 2), uint16_t(kept));
        m.bytes.resize(proto::HeaderSize + kept);
        break;
    }
    case FaultKind::Garbage:
        Garble(s, m.bytes, int(fault.value));
        break;
    case FaultKind::Close:
        m.bytes.clear();
        m.close = true;
        break;
    default:
        break;
    }
    return m;
}

// A NoAnswer fault is used up and nothing is sent; a Status fault replaces the reply with that
// status code. The request length is passed on so that line timing counts the time the request
// took to arrive.
void SendReply(Sim& s, const Request& q, Reply r, double now) {
    Fault f;
    const Fault* fault = TakeFault(s, q.order, f);
    if (fault && fault->kind == FaultKind::NoAnswer)
        return;
    if (fault && fault->kind == FaultKind::Status)
        r = Status(uint16_t(fault->value));
    std::string bytes =
        MakeFrame(uint8_t(r.kind == 0 ? 0 : q.order), r.argument,
                  reinterpret_cast<const uint8_t*>(r.payload.data()), int(r.payload.size()));
    Mangled m =
        fault ? ApplyFault(s, *fault, std::move(bytes)) : Mangled{std::move(bytes), 0, false};
    QueueBytes(s, std::move(m.bytes), now, proto::HeaderSize + q.length, m.delay, m.close);
}

} // namespace

// For frames the sensor sends on its own: only stream faults apply, and with no request to wait
// for, timing starts at the current clock.
void QueueStreamFrame(Sim& s, std::string bytes) {
    Fault f;
    const Fault* fault = TakeFault(s, StreamFaults, f);
    if (fault && fault->kind == FaultKind::NoAnswer)
        return;
    Mangled m =
        fault ? ApplyFault(s, *fault, std::move(bytes)) : Mangled{std::move(bytes), 0, false};
    QueueBytes(s, std::move(m.bytes), s.now, 0, m.delay, m.close);
}

namespace {

void Record(Sim& s, const FrameHeader& h, bool crcOk, double now) {
    s.log.push_back({now, h.kind, h.argument, h.length, crcOk});
    if (s.log.size() > MaxLog)
        s.log.pop_front();
}

// Takes complete requests off the front of the receive buffer. Bytes that do not start a
// header with a good CRC are dropped one at a time, so the sensor finds the next frame
// after garbage.
void ParseRequests(Sim& s, double now) {
    const uint8_t* base = reinterpret_cast<const uint8_t*>(s.rx.data());
    size_t pos = 0;
    while (true) {
        while (pos < s.rx.size() && base[pos] != proto::StartByte)
            ++pos;
        if (s.rx.size() - pos < size_t(proto::HeaderSize))
            break;
        FrameHeader h;
        HeaderCheck check = CheckHeaderBytes(base + pos, &h);
        if (check == HeaderCheck::BadCrc || check == HeaderCheck::BadStart) {
            ++pos;
            continue;
        }
        if (check == HeaderCheck::TooLong) {
            h = {base[pos + 1], GetU16(base + pos + 2), 0, 0};
            Record(s, h, false, now);
            SendReply(s, {h.kind, h.argument, nullptr, 0}, Status(proto::StatusCommError), now);
            pos += proto::HeaderSize;
            continue;
        }
        if (s.rx.size() - pos < size_t(proto::HeaderSize + h.length)) {
            if (s.rxHeaderSince < 0)
                s.rxHeaderSince = now;
            break;
        }
        s.rxHeaderSince = -1;
        const uint8_t* payload = base + pos + proto::HeaderSize;
        bool crcOk = Crc8(payload, h.length) == h.dataCrc;
        Record(s, h, crcOk, now);
        Request q{h.kind, h.argument, payload, h.length};
        SendReply(s, q, crcOk ? Dispatch(s, q) : Status(proto::StatusCommError), now);
        pos += proto::HeaderSize + h.length;
    }
    s.rx.erase(0, pos);
}

} // namespace

// The payload is put in place before BuildFrame runs, as in ApplyFault's Short case, where
// BuildFrame rebuilds the header over a payload already in the buffer.
std::string MakeFrame(uint8_t kind, uint16_t argument, const uint8_t* payload, int length) {
    std::string frame(size_t(proto::HeaderSize + length), '\0');
    uint8_t* p = reinterpret_cast<uint8_t*>(frame.data());
    if (length > 0)
        std::memcpy(p + proto::HeaderSize, payload, size_t(length));
    BuildFrame(p, kind, argument, uint16_t(length));
    return frame;
}

// With a line rate set, each byte costs 10 bit times. At 9600 an 8-byte request takes about 8.3 ms
// before the reply can start, and an 80-byte reply another 83 ms. The due time is never earlier
// than that of the last queued chunk, so output keeps its order. A line rate of 0 skips the
// timing.
void QueueBytes(Sim& s, std::string bytes, double base, int requestLength, double delay,
                bool closeAfter) {
    double due = base;
    if (s.cfg.lineRate > 0) {
        double start = std::max(base + requestLength * 10.0 / s.cfg.lineRate, s.lineFreeAt);
        due = start + double(bytes.size()) * 10.0 / s.cfg.lineRate;
    }
    due = std::max(due + delay, s.out.empty() ? 0.0 : s.out.back().due);
    s.lineFreeAt = due;
    s.out.push_back({due, std::move(bytes), closeAfter});
}

// Bytes arriving during a pause are thrown away, not buffered. When the buffer overflows, the
// oldest bytes go.
void SimReceive(Sim& s, const uint8_t* data, size_t count, double now) {
    SimAdvance(s, now);
    if (now < s.pausedUntil)
        return;
    s.rx.append(reinterpret_cast<const char*>(data), count);
    if (s.rx.size() > MaxRx)
        s.rx.erase(0, s.rx.size() - MaxRx);
    ParseRequests(s, now);
}

// The clock never moves backwards. After the payload timeout a single byte is dropped, so the next
// parse starts searching from the following start byte.
void SimAdvance(Sim& s, double now) {
    s.now = std::max(s.now, now);
    AdvanceLive(s, s.now);
    AdvanceChaos(s, s.now);
    // A header whose payload never completes was noise: look for the next start byte.
    if (s.rxHeaderSince >= 0 && s.now - s.rxHeaderSince > PayloadTimeout) {
        s.rxHeaderSince = -1;
        s.rx.erase(0, 1);
        ParseRequests(s, s.now);
    }
}

// Stops after a chunk marked to close and returns true; later chunks stay queued.
bool SimTakeOutput(Sim& s, double now, std::string& out) {
    while (!s.out.empty() && s.out.front().due <= now) {
        OutChunk chunk = std::move(s.out.front());
        s.out.pop_front();
        out += chunk.bytes;
        if (chunk.closeAfter)
            return true;
    }
    return false;
}

// The earliest time at which advancing the simulation changes anything. The extra millisecond puts
// the call past the strict greater-than test of the payload timeout.
double SimNextEvent(const Sim& s, double now) {
    double next = std::min(NextLiveEvent(s, now), s.chaos.next);
    if (!s.out.empty())
        next = std::min(next, s.out.front().due);
    if (s.rxHeaderSince >= 0)
        next = std::min(next, s.rxHeaderSince + PayloadTimeout + 1e-3);
    return next;
}

// Clears partial input, queued output, auto-send and the scope, so a new link starts with no
// stream running. Faults, logs and parameters are kept.
void SimLinkReset(Sim& s) {
    s.rx.clear();
    s.rxHeaderSince = -1;
    s.out.clear();
    s.lineFreeAt = 0;
    s.autoSend = false;
    s.scope.armed = false;
}

} // namespace sim
