// The virtual sensor: protocol engine, memories, scene and streaming, driven by a clock
// that the caller passes in (seconds, monotonic). Bytes in, bytes out; no I/O here.
#pragma once
#include "sim/model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace sim {

constexpr int TableAttrSize = 1536;
constexpr int ScopeSamples = 128;
constexpr double Never = 1e300;
// Where a counted data frame carries its number n: GROUP n / split, TEMP n % split.
constexpr int FrameGroupWord = 8, FrameTempWord = 10;
constexpr uint32_t FrameCountSplit = 32768;

struct Config {
    uint16_t serial = 4711;
    double lineRate = 0; // bits per second of a paced serial line; 0 = unpaced
    std::string eepromPath;
    uint32_t seed = 1;
    bool scene = true;
    // Every data frame carries its running number: GROUP the number / 32768, TEMP the rest,
    // so a recording shows each frame lost or written twice.
    bool countFrames = false;
};

enum class FaultKind {
    NoAnswer,
    BadHeaderCrc,
    BadDataCrc,
    Status,
    Delay,
    Truncate,
    Short,
    Garbage,
    Close
};

// Faults of frames the sensor sends on its own (automatic sending, scope packets).
constexpr int StreamFaults = -2;

struct Fault {
    int order; // -1: the reply to any order; StreamFaults: the next streamed frames
    FaultKind kind;
    double value;
    int remaining; // 0: until cleared
};

struct LogEntry {
    double time;
    int order;
    int argument;
    int length;
    bool dataCrcOk;
};

// Faults at random times, on average perMinute a minute; the same seed gives the same
// faults at the same distances.
struct Chaos {
    double perMinute = 0; // 0: off
    std::mt19937 rng;
    double next = Never;
};

// A fault the sensor put on its links, with the time it began and how long it lasts.
struct FaultEvent {
    double time;
    std::string kind;
    double seconds;
};

// A record file's lines as the live measurement: the recorded signals of each line and
// when it comes, in seconds from the first at the recorded pace; the whole loops.
struct Replay {
    std::vector<std::array<int16_t, 11>> lines; // RED .. TEMP as in the file
    std::vector<double> at;
    double period = 0; // one pass
    double speed = 1;
    double origin = 0; // when the first pass began
};

struct OutChunk {
    double due;
    std::string bytes;
    bool closeAfter;
};

struct Scope {
    bool armed = false;
    uint16_t level = 0, mode = 0, pre = 0, rate = 1, signal = 0;
    double start = 0, dt = 0;
    long next = 0;     // index of the next sample to take
    long trigger = -1; // sample index of the trigger, -1 while waiting
    uint16_t ring[4][ScopeSamples] = {};
    int prevBlue = 0, prevColor = 0;
    bool prevIn0 = false, prevValid = false;
};

struct Scene {
    bool running = false;
    double origin = 0; // time of part 0's gap start
    double next = Never;
};

// Output hold of the trigger modes SELF and EXT1 to EXT3.
struct TriggerHold {
    int held = NoColor;
    int last = NoColor;
    int counts[256] = {};
    bool selfActive = false;
};

struct Sim {
    Config cfg;
    double now = 0;

    ParamSet ram[2], eeprom[2];
    Calibration calib;
    uint8_t tableAttr[TableAttrSize];
    uint16_t baudIndex = 4;
    bool baudChanged = false;
    bool plausibility = true;

    Target target{};
    bool in0 = false;
    Scene scene;
    int teachCounter = 0;
    std::mt19937 rng;
    double noiseScale = 1.0;
    Extremes ext;
    TriggerHold hold;

    std::string rx;
    double rxHeaderSince = -1;
    std::deque<OutChunk> out;
    double lineFreeAt = 0;
    bool autoSend = false;
    Scope scope;
    std::vector<Fault> faults;
    std::deque<LogEntry> log;
    Chaos chaos;
    std::deque<FaultEvent> faultLog;
    long faultsLogged = 0; // ever, also those the bounded log has forgotten
    uint32_t framesAnswered = 0;
    Replay replay; // no lines: the scene or target is measured
    // Control commands pause and drop: requests are ignored until pausedUntil; the
    // server closes its links and refuses new ones until droppedUntil.
    double pausedUntil = 0;
    double droppedUntil = 0;
};

void SimInit(Sim& s, const Config& cfg, double now);

// Request bytes from the link; replies are queued for SimTakeOutput.
void SimReceive(Sim& s, const uint8_t* data, size_t count, double now);

// Runs the scene, the scope and the request time-out up to now.
void SimAdvance(Sim& s, double now);

// Appends the queued bytes that are due; returns true when the link is to close after them.
bool SimTakeOutput(Sim& s, double now, std::string& out);

// Absolute time of the next thing to do (a queued reply, a scene change, a scope sample),
// or Never.
double SimNextEvent(const Sim& s, double now);

// A new client took the link: forget partial requests, queued replies and streams.
void SimLinkReset(Sim& s);

// One control command line; returns the answer text (ends with a newline).
std::string SimControl(Sim& s, const std::string& line, double now);
std::string SimHelpText();

// The same actions for in-process callers.
void SimSetTarget(Sim& s, const Target& t, double now);
bool SimSetTargetByName(Sim& s, const std::string& name, double now);
std::string SimTargetNames();
void SimSetIn0(Sim& s, bool high, double now);
void SimSetScene(Sim& s, bool running, double now);
void SimStepScene(Sim& s, double now);
void SimAddFault(Sim& s, const Fault& f);
// Random faults from now on (perMinute 0 ends them): drop the links for 1-20 s, pause
// for 1-10 s, or damage the next reply (bad CRC, stray bytes before it, late just past
// the tool's time-out, cut short). Each is written to the fault log.
void SimChaos(Sim& s, uint32_t seed, double perMinute, double now);

// The live measurement follows the data lines of a record file from now, speed times the
// recorded pace, looping; returns "" or why the file cannot be replayed (the measurement
// then stays as it was). SimReplayOff goes back to the target.
std::string SimReplay(Sim& s, const std::string& path, double speed, double now);
void SimReplayOff(Sim& s);

// The 42-byte data frame of one scan at now.
void SimDataFrame(Sim& s, uint8_t* out);

} // namespace sim
