// Request building and response splitting for the virtual-sensor tests. Uses only the
// shared frame builder and CRC; every layout is restated here.
#pragma once
#include "core/frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

constexpr int Header = 8;

struct Response {
    int kind;
    int argument;
    std::string payload;
    bool headerOk;
    bool dataOk;
};

inline std::string Request(int order, int argument = 0, const std::string& payload = {}) {
    std::vector<uint8_t> buf(Header + payload.size());
    std::copy(payload.begin(), payload.end(), buf.begin() + Header);
    BuildFrame(buf.data(), uint8_t(order), uint16_t(argument), uint16_t(payload.size()));
    return std::string(buf.begin(), buf.end());
}

inline const uint8_t* U8(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

inline int Word(const std::string& s, size_t index) {
    return GetU16(U8(s) + 2 * index);
}

inline int SignedWord(const std::string& s, size_t index) {
    return int16_t(Word(s, index));
}

inline std::string Words(std::initializer_list<int> words) {
    std::string s;
    for (int w : words) {
        s += char(w & 0xFF);
        s += char((w >> 8) & 0xFF);
    }
    return s;
}

// Splits a byte stream into responses; stops at an incomplete frame.
inline std::vector<Response> Split(const std::string& bytes, size_t* used = nullptr) {
    std::vector<Response> out;
    size_t pos = 0;
    while (bytes.size() - pos >= size_t(Header)) {
        const uint8_t* h = U8(bytes) + pos;
        size_t n = GetU16(h + 4);
        if (bytes.size() - pos < Header + n)
            break;
        Response r{h[1], GetU16(h + 2), bytes.substr(pos + Header, n),
                   h[0] == 0x55 && Crc8(h, Header) == 0, Crc8(h + Header, n) == h[6]};
        out.push_back(r);
        pos += Header + n;
    }
    if (used)
        *used = pos;
    return out;
}

} // namespace simtest
