// kandelo4-qvx-sim: the virtual sensor as a program.
#include "sim/server.h"
#include "sim/sim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char Usage[] =
    "Usage: kandelo4-qvx-sim [options]\n"
    "  --port N|any       TCP port on 127.0.0.1 (default 5000, 0 = none)\n"
    "  --pty              also serve a pseudo-terminal; prints its device and COM number\n"
    "  --control-port N|any  control commands over TCP on 127.0.0.1 (default none)\n"
    "  --no-stdin         do not read control commands from standard input\n"
    "  --line-rate BAUD   pace every reply like a serial line at BAUD (10 bits per byte)\n"
    "  --eeprom FILE      keep the EEPROM contents in FILE across restarts\n"
    "  --serial N         serial number reported by order 15 (default 4711)\n"
    "  --seed N           seed of the measurement noise (default 1)\n"
    "  --no-scene         start with a fixed white target instead of the conveyor demo\n"
    "  --chaos SEED:RATE  faults at random from the start (control command chaos)\n"
    "  --replay FILE      the measurement follows the lines of a record file, looping\n"
    "  --count-frames     data frames carry their running number: GROUP = n / 32768,\n"
    "                     TEMP = n % 32768, so a recording shows each lost or doubled line\n"
    "  --help             this text and the control commands\n"
    "  --version          the version\n"
    "The ports and the pseudo-terminal in use are printed on standard output at start:\n"
    "  tcp 127.0.0.1:PORT / pty /dev/pts/K COM(300+K) / control 127.0.0.1:PORT\n"
    "and each random fault as it begins: fault EPOCH-SECONDS KIND SECONDS\n\n";

struct ChaosStart {
    uint32_t seed = 0;
    double perMinute = 0;
};

struct StartOptions {
    ChaosStart chaos;
    std::string replay;
};

// SEED:RATE
bool ChaosArg(const char* text, ChaosStart& chaos) {
    unsigned long seed = 0;
    double rate = 0;
    char tail = 0;
    if (std::sscanf(text, "%lu:%lf%c", &seed, &rate, &tail) != 2 || seed > 0xFFFFFFFFUL ||
        !(rate > 0 && rate <= 600))
        return false;
    chaos = {uint32_t(seed), rate};
    return true;
}

bool Number(const char* text, long lo, long hi, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= lo && value <= hi;
}

// A port number, or "any" for a free port chosen by the system (printed at start).
bool Port(const char* text, long lo, int& port) {
    long v = 0;
    if (std::strcmp(text, "any") == 0)
        port = -1;
    else if (Number(text, lo, 65535, v))
        port = int(v);
    else
        return false;
    return true;
}

// Returns false on a bad option; the message has been printed.
bool ParseArgs(int argc, char** argv, sim::Config& cfg, sim::ServerConfig& server,
               StartOptions& start) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        long v = 0;
        bool takesValue = a == "--port" || a == "--control-port" || a == "--line-rate" ||
                          a == "--eeprom" || a == "--serial" || a == "--seed" || a == "--chaos" ||
                          a == "--replay";
        if (takesValue && !next) {
            std::fprintf(stderr, "%s needs a value\n", a.c_str());
            return false;
        }
        bool ok = true;
        if (a == "--port")
            ok = Port(next, 0, server.port);
        else if (a == "--control-port")
            ok = Port(next, 1, server.controlPort);
        else if (a == "--line-rate")
            ok = Number(next, 1, 100000000, v) && (cfg.lineRate = double(v), true);
        else if (a == "--serial")
            ok = Number(next, 0, 65535, v) && (cfg.serial = uint16_t(v), true);
        else if (a == "--seed")
            ok = Number(next, 0, 0xFFFFFFFFL, v) && (cfg.seed = uint32_t(v), true);
        else if (a == "--chaos")
            ok = ChaosArg(next, start.chaos);
        else if (a == "--replay")
            start.replay = next;
        else if (a == "--count-frames")
            cfg.countFrames = true;
        else if (a == "--eeprom")
            cfg.eepromPath = next;
        else if (a == "--pty")
            server.pty = true;
        else if (a == "--no-stdin")
            server.stdinControl = false;
        else if (a == "--no-scene")
            cfg.scene = false;
        else {
            std::fprintf(stderr, "unknown option %s\n%s", a.c_str(), Usage);
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "bad value for %s: %s\n", a.c_str(), next);
            return false;
        }
        i += takesValue ? 1 : 0;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("%s%s", Usage, sim::SimHelpText().c_str());
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kandelo4-qvx-sim %s (virtual KANDELO4 QVX V1.1 sensor)\n", K4_VERSION);
            return 0;
        }
    sim::Config cfg;
    sim::ServerConfig server;
    StartOptions start;
    if (!ParseArgs(argc, argv, cfg, server, start))
        return 2;
    static sim::Sim s;
    sim::SimInit(s, cfg, sim::MonotonicSeconds());
    if (start.chaos.perMinute > 0)
        sim::SimChaos(s, start.chaos.seed, start.chaos.perMinute, sim::MonotonicSeconds());
    if (std::string trouble =
            start.replay.empty() ? "" : sim::SimReplay(s, start.replay, 1, sim::MonotonicSeconds());
        !trouble.empty()) {
        std::fprintf(stderr, "kandelo4-qvx-sim: %s\n", trouble.c_str());
        return 2;
    }
    return sim::RunServer(s, server, nullptr, stdout);
}
