// Frame codec: CRC-8 and header building/checking on plain bytes. No I/O.
#pragma once
#include <cstddef>
#include <cstdint>

extern const uint8_t Crc8Table[256];

// CRC-8 with start value 0xAA over count bytes of buffer from offset.
int crc8Update(const uint8_t* buffer, int offset, int count, const uint8_t* table);
uint8_t Crc8(const uint8_t* bytes, size_t count);

// Writes an 8-byte header (start, kind/order, argument, length, data CRC, header CRC)
// for the payload that already stands at out + 8. Returns 8 + length.
int BuildFrame(uint8_t* out, uint8_t kindOrOrder, uint16_t argument, uint16_t length);

struct FrameHeader {
    uint8_t kind;
    uint16_t argument;
    uint16_t length;
    uint8_t dataCrc;
};

enum class HeaderCheck { Ok, BadStart, BadCrc, TooLong };

// Checks 8 header bytes: start byte, CRC over all 8 bytes = 0, payload fits the buffer.
HeaderCheck CheckHeaderBytes(const uint8_t* header, FrameHeader* decoded);

inline uint16_t GetU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline void PutU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t(v >> 8);
}
