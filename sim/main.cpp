// kandelo4-qvx-sim: the virtual sensor as a program.
#include "sim/server.h"
#include "sim/sim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Printed with the control help on --help and to standard error after an unknown option.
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
    "  --sensors N        serve N sensors (1..1000) from this process: the K-th (from 0) on\n"
    "                     TCP port PORT+K and control port CONTROL+K (each \"any\": free\n"
    "                     ports), serial number SERIAL+K, seed SEED+K, its conveyor K parts\n"
    "                     ahead, EEPROM file FILE.K for K > 0; standard input drives the\n"
    "                     first\n"
    "  --chaos SEED:RATE  faults at random from the start (control command chaos); with\n"
    "                     --sensors the K-th follows seed SEED+K\n"
    "  --replay FILE      the measurement follows the lines of a record file, looping\n"
    "  --count-frames     data frames carry their running number: GROUP = n / 32768,\n"
    "                     TEMP = n % 32768, so a recording shows each lost or doubled line\n"
    "  --help             this text and the control commands\n"
    "  --version          the version\n"
    "The ports and the pseudo-terminal in use are printed on standard output at start:\n"
    "  tcp 127.0.0.1:PORT / pty /dev/pts/K COM(300+K) / control 127.0.0.1:PORT\n"
    "and each random fault as it begins: fault EPOCH-SECONDS KIND SECONDS\n\n";

// A rate of 0 means no faults at start.
struct ChaosStart {
    uint32_t seed = 0;
    double perMinute = 0;
};

// Options applied to each sensor after SimInit.
struct StartOptions {
    ChaosStart chaos;
    std::string replay;
    long sensors = 1;
};

// SEED:RATE
bool ChaosArg(const char* text, ChaosStart& chaos) {
    unsigned long seed = 0;
    double rate = 0;
    char tail = 0;
    // A trailing character makes sscanf return 3, so "7:2.5x" is refused; the rate must lie in (0,
    // 600], which also refuses NaN.
    if (std::sscanf(text, "%lu:%lf%c", &seed, &rate, &tail) != 2 || seed > 0xFFFFFFFFUL ||
        !(rate > 0 && rate <= 600))
        return false;
    chaos = {uint32_t(seed), rate};
    return true;
}

bool Number(const char* text, long lo, long hi, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    // The whole text must be a base-10 number within lo..hi.
    return end != text && *end == '\0' && value >= lo && value <= hi;
}

// A port number, or "any" for a free port chosen by the system (printed at start).
bool Port(const char* text, long lo, int& port) {
    long v = 0;
    // Returns -1 for "any"; lo lets --control-port refuse 0 while --port takes 0 as none.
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
                          a == "--replay" || a == "--sensors";
        // Checked before dispatch, so every branch below that reads next gets a value.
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
        else if (a == "--sensors")
            ok = Number(next, 1, 1000, start.sensors);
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
        // Skips the value just consumed; repeated options keep the last value.
        i += takesValue ? 1 : 0;
    }
    return true;
}

// The k-th sensor of --sensors: its own serial number, noise and EEPROM file.
sim::Config SensorConfig(sim::Config cfg, long k) {
    // The serial number wraps within 16 bits and the seed within 32.
    cfg.serial = uint16_t(cfg.serial + k);
    cfg.seed = uint32_t(cfg.seed + uint32_t(k));
    // The first sensor keeps FILE; sensor 2 uses FILE.2.
    if (k > 0 && !cfg.eepromPath.empty())
        cfg.eepromPath += "." + std::to_string(k);
    return cfg;
}

// The k-th sensor's ports follow the first's; "any" stays any, 0 stays none.
sim::ServerConfig SensorServer(sim::ServerConfig server, long k) {
    // Only fixed ports shift; -1 (any) and 0 (none) stay as they are.
    if (server.port > 0)
        server.port += int(k);
    if (server.controlPort > 0)
        server.controlPort += int(k);
    // Only the first sensor reads standard input.
    server.stdinControl = server.stdinControl && k == 0;
    return server;
}

// The k-th sensor's faults follow their own seed, as its noise does.
std::string Start(sim::Sim& s, const StartOptions& start, long k, double now) {
    if (start.chaos.perMinute > 0)
        sim::SimChaos(s, start.chaos.seed + uint32_t(k), start.chaos.perMinute, now);
    // Returns the replay's error text, or empty when it loaded or none was asked for.
    return start.replay.empty() ? "" : sim::SimReplay(s, start.replay, 1, now);
}

} // namespace

int main(int argc, char** argv) {
    // Scanned before parsing, so --help and --version win even beside bad options.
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
    const long sensors = start.sensors;
    // Only fixed ports are checked; "any" ports are chosen by the system.
    if (sensors > 1 && server.port > 0 && server.port + sensors - 1 > 65535) {
        std::fprintf(stderr, "--sensors %ld from port %d goes beyond port 65535\n", sensors,
                     server.port);
        return 2;
    }
    // Sized once, so the pointers collected in sims stay valid.
    std::vector<sim::Sim> all(static_cast<size_t>(sensors));
    std::vector<sim::Sim*> sims;
    std::vector<sim::ServerConfig> servers;
    // All sensors share one start time.
    double now = sim::MonotonicSeconds();
    for (long k = 0; k < sensors; ++k) {
        sim::Sim& s = all[size_t(k)];
        sim::Config own = SensorConfig(cfg, k);
        sim::SimInit(s, own, now);
        // Each conveyor starts k parts on, so no two sensors show the same part at once.
        for (long part = 0; part < k % 16 && own.scene; ++part)
            sim::SimStepScene(s, now);
        // A failure in any sensor stops the program with exit code 2 before anything is served.
        if (std::string trouble = Start(s, start, k, now); !trouble.empty()) {
            std::fprintf(stderr, "kandelo4-qvx-sim: %s\n", trouble.c_str());
            return 2;
        }
        sims.push_back(&s);
        servers.push_back(SensorServer(server, k));
    }
    // The result of RunServers becomes the exit code.
    return sim::RunServers(sims, servers, nullptr, stdout);
}
