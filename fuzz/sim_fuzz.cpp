// Arbitrary byte streams, clock steps and control lines against the virtual sensor's
// protocol engine. It must never crash, and afterwards it must still answer order 7.
#include "core/frame.h"
#include "sim/sim.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Checks that every byte the engine sent is a complete frame with good CRCs.
void CheckFrames(const std::string& out) {
    size_t pos = 0;
    while (pos < out.size()) {
        const uint8_t* h = reinterpret_cast<const uint8_t*>(out.data()) + pos;
        if (out.size() - pos < 8 || h[0] != 0x55 || Crc8(h, 8) != 0)
            std::abort();
        size_t n = GetU16(h + 4);
        if (out.size() - pos < 8 + n || Crc8(h + 8, n) != h[6])
            std::abort();
        pos += 8 + n;
    }
}

bool AnswersFirmwareId(sim::Sim& s, double& t) {
    uint8_t req[8];
    BuildFrame(req, 7, 0, 0);
    sim::SimReceive(s, req, sizeof req, t);
    std::string out;
    for (int i = 0; i < 10; ++i) {
        t += 0.5;
        sim::SimAdvance(s, t);
        sim::SimTakeOutput(s, t, out);
    }
    for (size_t pos = 0; pos + 8 <= out.size(); ++pos) {
        const uint8_t* h = reinterpret_cast<const uint8_t*>(out.data()) + pos;
        if (h[0] == 0x55 && h[1] == 7 && GetU16(h + 4) == 72 && Crc8(h, 8) == 0)
            return true;
    }
    return false;
}

} // namespace

// Input: chunks of [op][n][n bytes]. op % 4: 0 request bytes, 1 clock step of n * 10 ms,
// 2 a control line, 3 request bytes after a clock step of 1 ms.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sim::Sim s;
    double t = 1000.0;
    sim::Config cfg;
    cfg.scene = size > 0 && (data[0] & 0x80);
    sim::SimInit(s, cfg, t);
    bool faulted = false;
    std::string out;
    for (size_t i = 0; i + 2 <= size;) {
        int op = data[i] % 4;
        size_t n = std::min<size_t>(data[i + 1], size - i - 2);
        const uint8_t* chunk = data + i + 2;
        i += 2 + n;
        if (op == 1)
            t += data[i - n - 1] * 0.01;
        if (op == 3)
            t += 0.001;
        if (op == 2) {
            std::string line(reinterpret_cast<const char*>(chunk), n);
            faulted = faulted || line.find("fault") != std::string::npos;
            sim::SimControl(s, line, t);
        } else if (op != 1) {
            sim::SimReceive(s, chunk, n, t);
        }
        sim::SimAdvance(s, t);
        if (sim::SimTakeOutput(s, t, out))
            sim::SimLinkReset(s);
    }
    if (!faulted)
        CheckFrames(out);
    sim::SimControl(s, "fault clear", t);
    sim::SimLinkReset(s);
    t += 5000;
    sim::SimAdvance(s, t);
    if (!AnswersFirmwareId(s, t))
        std::abort();
    return 0;
}
