// Text commands of the control channel. Every answer ends with a line "ok" or "error ...".
#include "sim/internal.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace sim {
namespace {

// Ties a kind word of the fault command to its FaultKind and to the value used when VALUE is left
// out.
struct FaultName {
    const char* name;
    FaultKind kind;
    double defaultValue;
};

constexpr FaultName FaultNames[] = {
    {"noanswer", FaultKind::NoAnswer, 0},  {"hdrcrc", FaultKind::BadHeaderCrc, 0},
    {"datacrc", FaultKind::BadDataCrc, 0}, {"status", FaultKind::Status, 1},
    {"delay", FaultKind::Delay, 5},        {"truncate", FaultKind::Truncate, 4},
    {"short", FaultKind::Short, 4},        {"garbage", FaultKind::Garbage, 5},
    {"close", FaultKind::Close, 0},
};

// Bounds delays (seconds), byte counts and repetitions so a typo cannot wedge the sensor.
constexpr double MaxFaultValue = 4096;
// Upper bound for the chaos rate, in faults per minute.
constexpr double MaxChaosRate = 600;

std::string Error(const std::string& why) {
    return "error " + why + "\n";
}

// Succeeds only if the whole word is one number: "12x" fails because the stream has not reached
// its end, and an empty word fails because the extraction itself fails.
bool ToNumber(const std::string& text, double& value) {
    std::istringstream in(text);
    in >> value;
    return in && in.eof();
}

// With two words a known target name is tried first; an unknown name falls through to the usage
// error. Otherwise three numbers in 1/1000 are scaled to fractions, so "target 500 250 0" gives
// 0.5, 0.25 and 0. The negated range test also rejects NaN.
std::string TargetCommand(Sim& s, const std::vector<std::string>& w, double now) {
    if (w.size() == 2 && SimSetTargetByName(s, w[1], now))
        return "ok\n";
    double v[3];
    if (w.size() != 4 || !ToNumber(w[1], v[0]) || !ToNumber(w[2], v[1]) || !ToNumber(w[3], v[2]))
        return Error("usage: target NAME | target R G B (reflectance in 1/1000)");
    for (double x : v)
        if (!(x >= 0 && x <= 1000))
            return Error("reflectance runs from 0 to 1000");
    SimSetTarget(s, {{v[0] / 1000.0, v[1] / 1000.0, v[2] / 1000.0}}, now);
    return "ok\n";
}

// Order stays -1 for "any", becomes StreamFaults for "stream", and an order that is not a number
// from 0 to 255 becomes -3, which the comparison with StreamFaults is there to reject. Counts are
// truncated to int. A count of 0 is never decremented to zero in TakeFault, so such a fault lasts
// until "fault clear". For example, "fault 7 delay" adds order 7, Delay, 5 s, once.
std::string FaultCommand(Sim& s, const std::vector<std::string>& w) {
    if (w.size() == 2 && w[1] == "clear") {
        s.faults.clear();
        return "ok\n";
    }
    double order = -1, value = 0, count = 1;
    if (w.size() >= 2 && w[1] == "stream")
        order = StreamFaults;
    else if (w.size() >= 2 && w[1] != "any" && (!ToNumber(w[1], order) || order < 0 || order > 255))
        order = -3;
    if (w.size() < 3 || w.size() > 5 || order < StreamFaults)
        return Error("usage: fault ORDER|any|stream KIND [VALUE] [COUNT] | fault clear");
    for (const FaultName& f : FaultNames) {
        if (w[2] != f.name)
            continue;
        value = f.defaultValue;
        if ((w.size() > 3 && !ToNumber(w[3], value)) || (w.size() > 4 && !ToNumber(w[4], count)) ||
            value < 0 || value > MaxFaultValue || count < 0 || count > MaxFaultValue)
            return Error("bad number");
        SimAddFault(s, {int(order), f.kind, value, int(count)});
        return "ok\n";
    }
    return Error("unknown fault " + w[2]);
}

// pause N: requests go unanswered; drop N: the server closes its links and refuses new
// ones. Both end after N seconds; 0 ends them at once.
std::string SilenceCommand(const std::vector<std::string>& w, double now, double& until) {
    double seconds = 0;
    if (w.size() != 2 || !ToNumber(w[1], seconds) || seconds < 0 || seconds > MaxFaultValue)
        return Error("usage: " + w[0] + " SECONDS (0.." + std::to_string(int(MaxFaultValue)) + ")");
    until = now + seconds;
    return "ok\n";
}

// snprintf truncates anything longer than the 96-byte buffer.
std::string RequestLine(const LogEntry& e) {
    char line[96];
    std::snprintf(line, sizeof line, "%.6f order=%d arg=%d len=%d crc=%s\n", e.time, e.order,
                  e.argument, e.length, e.dataCrcOk ? "ok" : "bad");
    return line;
}

std::string FaultLine(const FaultEvent& f) {
    char line[96];
    std::snprintf(line, sizeof line, "%.6f fault=%s seconds=%.3f\n", f.time, f.kind.c_str(),
                  f.seconds);
    return line;
}

// Requests and faults in the order of their times.
std::string LogCommand(Sim& s, const std::vector<std::string>& w) {
    if (w.size() == 2 && w[1] == "clear") {
        s.log.clear();
        s.faultLog.clear();
        return "ok\n";
    }
    std::string text;
    auto fault = s.faultLog.begin();
    for (const LogEntry& e : s.log) {
        for (; fault != s.faultLog.end() && fault->time <= e.time; ++fault)
            text += FaultLine(*fault);
        text += RequestLine(e);
    }
    for (; fault != s.faultLog.end(); ++fault)
        text += FaultLine(*fault);
    return text + "ok\n";
}

// replay FILE [SPEED] | replay off
std::string ReplayCommand(Sim& s, const std::vector<std::string>& w, double now) {
    // Written as a negated range test so that NaN is rejected too. SimReplay returns an empty
    // string on success and the reason otherwise.
    double speed = 1;
    if (w.size() == 2 && w[1] == "off") {
        SimReplayOff(s);
        return "ok\n";
    }
    if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && !ToNumber(w[2], speed)) ||
        !(speed >= 0.01 && speed <= 1000))
        return Error("usage: replay FILE [SPEED] (0.01..1000, default 1) | replay off");
    std::string trouble = SimReplay(s, w[1], speed, now);
    return trouble.empty() ? "ok\n" : Error(trouble);
}

// The seed has to be a whole number within uint32 range: comparing it with its uint32 round trip
// rejects values such as 1.5. A rate of 0 is refused here; "chaos off" is the way to stop faults.
std::string ChaosCommand(Sim& s, const std::vector<std::string>& w, double now) {
    double seed = 0, rate = 0;
    if (w.size() == 2 && w[1] == "off") {
        SimChaos(s, 0, 0, now);
        return "ok\n";
    }
    if (w.size() != 3 || !ToNumber(w[1], seed) || !ToNumber(w[2], rate) || seed < 0 ||
        seed > 0xFFFFFFFF || seed != double(uint32_t(seed)) || !(rate > 0 && rate <= MaxChaosRate))
        return Error("usage: chaos SEED RATE (faults a minute, up to " +
                     std::to_string(int(MaxChaosRate)) + ") | chaos off");
    SimChaos(s, uint32_t(seed), rate, now);
    return "ok\n";
}

// The text already ends in "ok", so SimControl returns it as it stands.
std::string StatusText(const Sim& s) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "scene=%s in0=%d target=%.3f,%.3f,%.3f autosend=%d scope=%d faults=%zu "
                  "requests=%zu frames=%u\nok\n",
                  s.scene.running ? "on" : "off", s.in0 ? 1 : 0, s.target.refl[0], s.target.refl[1],
                  s.target.refl[2], s.autoSend ? 1 : 0, s.scope.armed ? 1 : 0, s.faults.size(),
                  s.log.size(), s.framesAnswered);
    return text;
}

// Accepts on, off, 1 and 0; on an error the flag keeps its old value.
std::string OnOff(const std::vector<std::string>& w, bool& value) {
    if (w.size() != 2 || (w[1] != "on" && w[1] != "off" && w[1] != "1" && w[1] != "0"))
        return Error("usage: " + w[0] + " on|off");
    value = w[1] == "on" || w[1] == "1";
    return "ok\n";
}

// Only applies the new state when OnOff accepted the word.
std::string Switch(Sim& s, const std::vector<std::string>& w, double now,
                   void (*apply)(Sim&, bool, double)) {
    bool on = false;
    std::string answer = OnOff(w, on);
    if (answer == "ok\n")
        apply(s, on, now);
    return answer;
}

} // namespace

// New faults go to the back; TakeFault uses the first match, so faults for the same order act in
// the order they were added.
void SimAddFault(Sim& s, const Fault& f) {
    s.faults.push_back(f);
}

std::string SimHelpText() {
    return "Control commands (stdin or the control port, one per line):\n"
           "  target NAME          put a named target in front of the sensor (stops the scene)\n"
           "                       names: " +
           SimTargetNames() +
           "\n"
           "  target R G B         target reflectance per channel in 1/1000 (0..1000)\n"
           "  in0 on|off           set the trigger input IN0 (stops the scene)\n"
           "  scene on|off|step    run or stop the conveyor demo; step brings the next part\n"
           "  fault ORDER|any|stream KIND [VALUE] [COUNT]\n"
           "                       next COUNT (default 1, 0 = until cleared) replies to ORDER,\n"
           "                       or frames the sensor sends on its own (stream):\n"
           "                       noanswer, hdrcrc, datacrc, status [CODE=1], delay [S=5],\n"
           "                       truncate [BYTES=4], short [BYTES=4], garbage [BYTES=5],\n"
           "                       close\n"
           "  fault clear          drop all faults\n"
           "  pause SECONDS        answer no request for SECONDS\n"
           "  drop SECONDS         close the links (TCP closed, the pty hung up) and refuse\n"
           "                       new ones for SECONDS\n"
           "  chaos SEED RATE      faults at random, RATE a minute on average, the same for\n"
           "                       the same SEED: drop 1-20 s, pause 1-10 s, or the next\n"
           "                       reply with a bad CRC, stray bytes, 3.5 s late or cut short\n"
           "  chaos off            no more random faults\n"
           "  replay FILE [SPEED]  the measurement follows the lines of a record file (a path\n"
           "                       without blanks), SPEED times the recorded pace, looping\n"
           "  replay off           back to the target\n"
           "  log | log clear      received requests (time, order, argument, length, CRC)\n"
           "                       and faults (time, kind, seconds)\n"
           "  noise FACTOR         scale the measurement noise (0 = none, up to 100)\n"
           "  plausibility on|off  check written values against their ranges (default on)\n"
           "  status               scene, IN0, target, streams\n"
           "  quit                 end the virtual sensor\n";
}

// Advances the clock first, so the command acts on the state at now, with any chaos faults and
// live events due by then already applied. Blank lines answer "ok".
std::string SimControl(Sim& s, const std::string& line, double now) {
    SimAdvance(s, now);
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;)
        w.push_back(word);
    if (w.empty())
        return "ok\n";
    const std::string& cmd = w[0];
    if (cmd == "help")
        return SimHelpText() + "ok\n";
    if (cmd == "status")
        return StatusText(s);
    if (cmd == "target")
        return TargetCommand(s, w, now);
    if (cmd == "fault")
        return FaultCommand(s, w);
    if (cmd == "log")
        return LogCommand(s, w);
    if (cmd == "chaos")
        return ChaosCommand(s, w, now);
    if (cmd == "replay")
        return ReplayCommand(s, w, now);
    if (cmd == "pause") {
        // Queued output is cleared whenever a pause is in effect after the command, so replies
        // already waiting are lost as well.
        std::string answer = SilenceCommand(w, now, s.pausedUntil);
        if (now < s.pausedUntil)
            s.out.clear();
        return answer;
    }
    if (cmd == "drop")
        return SilenceCommand(w, now, s.droppedUntil);
    if (cmd == "plausibility")
        return OnOff(w, s.plausibility);
    if (cmd == "in0")
        return Switch(s, w, now, SimSetIn0);
    // Checked before the generic scene switch, which would reject "step" as not on or off.
    if (cmd == "scene" && w.size() == 2 && w[1] == "step") {
        SimStepScene(s, now);
        return "ok\n";
    }
    if (cmd == "scene")
        return Switch(s, w, now, SimSetScene);
    double factor;
    // A malformed noise command falls through to the unknown-command error.
    if (cmd == "noise" && w.size() == 2 && ToNumber(w[1], factor) && factor >= 0 && factor <= 100) {
        s.noiseScale = factor;
        return "ok\n";
    }
    return Error("unknown command, try help");
}

} // namespace sim
