/*
 * Builds and checks the 8-byte frame header. A CRC-8 over the payload goes into the header, and a
 * second CRC-8 covers the header itself.
 */
#include "core/frame.h"
#include "core/protocol.h"

// Dallas/Maxim 1-Wire CRC-8 table (x^8 + x^5 + x^4 + 1, reflected 0x8C).
const uint8_t Crc8Table[256] = {
#include "core/crc_table.inc"
};

int crc8Update(const uint8_t* buffer, int offset, int count, const uint8_t* table) {
    uint8_t crc = proto::EmptyCrc;
    for (int i = 0; i < count; ++i)
        crc = table[crc ^ buffer[offset + i]];
    return crc;
}

uint8_t Crc8(const uint8_t* bytes, size_t count) {
    return uint8_t(crc8Update(bytes, 0, int(count), Crc8Table));
}

int BuildFrame(uint8_t* out, uint8_t kindOrOrder, uint16_t argument, uint16_t length) {
    out[0] = proto::StartByte;
    out[1] = kindOrOrder;
    PutU16(out + 2, argument);
    PutU16(out + 4, length);
    // The payload CRC goes into byte 6 first because the header CRC in byte 7 covers bytes 0 to 6,
    // including it. CheckHeaderBytes then expects the CRC over all eight bytes to come out zero.
    out[6] = Crc8(out + proto::HeaderSize, length);
    out[7] = Crc8(out, 7);
    return proto::HeaderSize + length;
}

HeaderCheck CheckHeaderBytes(const uint8_t* header, FrameHeader* decoded) {
    // The CRC is tested before the start byte, so a header that is wrong in both ways reports
    // BadCrc.
    if (Crc8(header, proto::HeaderSize) != 0)
        return HeaderCheck::BadCrc;
    if (header[0] != proto::StartByte)
        return HeaderCheck::BadStart;
    uint16_t length = GetU16(header + 4);
    if (length > proto::MaxPayload)
        return HeaderCheck::TooLong;
    // decoded may be null for a check only. dataCrc is handed back so the caller can compare it
    // with the CRC of the payload once that arrives.
    if (decoded)
        *decoded = {header[1], GetU16(header + 2), length, header[6]};
    return HeaderCheck::Ok;
}
