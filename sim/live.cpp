// What the virtual sensor sees over time: the demo scene, IN0, the trigger modes,
// external teaching, automatic sending and the scope record.
#include "core/frame.h"
#include "core/protocol.h"
#include "sim/internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sim {
namespace {

// Pairs a name with a reflectance target so SimSetTargetByName can look it up and SimTargetNames
// can list it.
struct NamedTarget {
    const char* name;
    Target target;
};

// Order matters: index 0 (white) is the start target, BeltTarget picks "belt" and SceneParts picks
// the six colours after it; reflectances are per channel in 0..1.
constexpr NamedTarget Targets[] = {
    {"white", {{0.90, 0.90, 0.90}}},  {"black", {{0.04, 0.04, 0.04}}},
    {"grey", {{0.45, 0.45, 0.45}}},   {"belt", {{0.18, 0.18, 0.20}}},
    {"red", {{0.80, 0.12, 0.10}}},    {"green", {{0.15, 0.65, 0.20}}},
    {"blue", {{0.10, 0.20, 0.75}}},   {"yellow", {{0.85, 0.80, 0.12}}},
    {"orange", {{0.90, 0.45, 0.08}}}, {"violet", {{0.45, 0.15, 0.65}}},
};
constexpr int BeltTarget = 3;
constexpr int SceneParts[] = {4, 5, 6, 7, 8, 9};
constexpr int ScenePartCount = int(sizeof SceneParts / sizeof SceneParts[0]);
// One scene period is 3 s: 1 s of belt with IN0 low, then 2 s of a part with IN0 high.
constexpr double SceneGap = 1.0;  // belt only, IN0 low
constexpr double ScenePart = 2.0; // part under the sensor, IN0 high
constexpr double ScenePeriod = SceneGap + ScenePart;

// Each scan takes 0.1 ms per averaged sample.
constexpr double ScanCycleMs = 0.1;
// While a scope waits for its trigger it is polled every 0.1 s, since the trigger time cannot be
// predicted.
constexpr double ScopeIdleWake = 0.1;
// Before the trigger, at most this many samples are retaken after a wait.
constexpr long ScopeCatchUp = 4096;

// Swings 1.5 degrees around 38 with a 600 s period; Scan rounds it to a whole number.
double Temperature(double now) {
    return 38.0 + 1.5 * std::sin(now * 2.0 * M_PI / 600.0);
}

// For example, Average 8 gives 0.8 ms per scan; Average 0 counts as 1.
double CycleSeconds(Sim& s) {
    return ScanCycleMs / 1000.0 * std::max<int>(1, ActiveSet(s).p[Average]);
}

// Returns the most counted colour; on a tie max_element yields the lowest index.
int MostCounted(const TriggerHold& h) {
    return int(std::max_element(h.counts, h.counts + 256) - h.counts);
}

// SELF and EXT1..EXT3 show the live result while triggered and a held one otherwise.
bool ApplyHold(Sim& s, const ParamSet& set, Evaluation& e) {
    TriggerHold& h = s.hold;
    uint16_t mode = set.p[Trigger];
    // Evaluation modes from Col5 on, continuous mode and modes from TrigTrans on never hold: the
    // result is shown live and "triggered" is just IN0.
    if (set.p[EvalMode] >= Col5 || mode == TrigCont || mode >= TrigTrans)
        return s.in0;
    // SELF counts as triggered while a colour is found, the EXT modes while IN0 is high.
    bool triggered = mode == TrigSelf ? e.color != 0 : s.in0;
    // The scan that ends a SELF trigger fixes the held colour from the counts before they are
    // cleared below.
    if (mode == TrigSelf && !triggered && h.selfActive)
        h.held = MostCounted(h);
    if (mode == TrigSelf)
        h.selfActive = triggered;
    if (triggered) {
        // Only the low byte of the colour indexes the 256 counters.
        h.counts[e.color & 0xFF]++;
        h.last = e.color;
        return true;
    }
    // SELF clears its counts on every untriggered scan; EXT modes clear them in ReleaseHold.
    if (mode == TrigSelf)
        std::fill(h.counts, h.counts + 256, 0);
    // A held value outside the teach rows, such as NoColor, becomes -1; deltaC stays the live one.
    e = ColorResult(set, h.held < TeachRows ? h.held : -1, e.deltaC);
    return false;
}

// IN0 going low ends an external trigger: EXT1 holds the most seen colour, EXT2 the last,
// EXT3 the fail state.
void ReleaseHold(Sim& s) {
    uint16_t mode = ActiveSet(s).p[Trigger];
    TriggerHold& h = s.hold;
    if (mode >= TrigExt1 && mode <= TrigExt3) {
        // Runs while s.in0 is still high (ApplyIn0 clears it afterwards), so this last scan is
        // counted before the held colour is chosen.
        Scan(s);
        h.held = mode == TrigExt1 ? MostCounted(h) : mode == TrigExt2 ? h.last : NoColor;
    }
    std::fill(h.counts, h.counts + 256, 0);
}

void StoreTaught(Sim& s, const ParamSet& set) {
    // Only TeachOn keeps taught values over a restart; other teach modes leave them in RAM only.
    if (set.p[ExternTeach] != TeachOn)
        return;
    // Both parameter sets are copied, as TRIGGER PARA may have taught the second.
    for (int i = 0; i < 2; ++i)
        s.eeprom[i] = s.ram[i];
    SaveEeprom(s);
}

// External teach on the rising edge of IN0 (colour rows) or the falling edge (THD RGB).
void ExternalTeach(Sim& s, bool rising) {
    ParamSet& set = ActiveSet(s);
    uint16_t mode = set.p[ExternTeach];
    // Nothing happens with teaching off or in a trigger mode after SELF.
    if (mode == TeachOff || set.p[Trigger] > TrigSelf)
        return;
    if (set.p[EvalMode] == ThdRgb) {
        // The extremes were reset at the rising edge, so they span the part seen while IN0 was
        // high; e.g. min 200 and max 600 teach 400.
        if (rising || s.ext.empty)
            return;
        for (int c = 0; c < 3; ++c)
            set.teach[c][0] = uint16_t((s.ext.min[c] + s.ext.max[c]) / 2);
    } else {
        if (!rising)
            return;
        // TeachOn steps through the rows; every other mode always teaches row 0.
        int row = mode == TeachOn ? s.teachCounter : 0;
        TeachRowFrom(set, row, Scan(s).reading);
        // Wraps at MaxVecNo, capped at TeachRows and at least 1: MaxVecNo 3 teaches rows 0, 1, 2,
        // 0.
        s.teachCounter = (row + 1) % std::max(1, std::min<int>(set.p[MaxVecNo], TeachRows));
    }
    StoreTaught(s, set);
}

// SimDataFrame takes a fresh scan and advances the frame counter; the frame goes through the
// stream fault path like any unrequested frame.
void SendTriggeredFrame(Sim& s) {
    uint8_t frame[proto::DataFrameLength];
    SimDataFrame(s, frame);
    QueueStreamFrame(s, MakeFrame(proto::OrderAutoSend, 0, frame, sizeof frame));
}

// ---- scene -------------------------------------------------------------------------

void SceneAt(const Sim& s, double t, int& target, bool& in0, double& next) {
    double period = std::floor((t - s.scene.origin) / ScenePeriod);
    double start = s.scene.origin + period * ScenePeriod;
    in0 = t >= start + SceneGap;
    next = start + (in0 ? ScenePeriod : SceneGap);
    // Rounding can leave t on the change it has reached: the segment after it holds,
    // and the next change must lie ahead, or the conveyor never moves on.
    if (next <= t) {
        if (in0) {
            period += 1;
            start += ScenePeriod;
        }
        in0 = !in0;
        next = start + (in0 ? ScenePeriod : SceneGap);
    }
    // Parts cycle through the six colours by period number; the gap always shows the belt.
    target = in0 ? SceneParts[long(period) % ScenePartCount] : BeltTarget;
}

// The target changes before the IN0 edge, so scans taken by the edge handlers measure the new
// target.
void ApplyScene(Sim& s, double t) {
    int target;
    bool in0;
    SceneAt(s, t, target, in0, s.scene.next);
    s.target = Targets[target].target;
    ApplyIn0(s, in0);
}

// ---- scope -------------------------------------------------------------------------

// One sample of the four traces; returns the colour result for the C-No.0 trigger.
int ScopeValues(Sim& s, uint16_t* v) {
    ScanResult r = Scan(s);
    // Signal 1 traces coordinates, 2 raw values, any other value calibrated values.
    const int* src = s.scope.signal == 1   ? r.reading.coord
                     : s.scope.signal == 2 ? r.reading.raw
                                           : r.reading.cal;
    for (int c = 0; c < 3; ++c)
        v[c] = uint16_t(std::clamp(src[c], 0, 65535));
    // The fourth trace packs five output bits into bits 0..4 and IN0 into bit 5: outputs 5 with
    // IN0 high give 37.
    v[3] = uint16_t((r.eval.outputs & 31) | (s.in0 ? 32 : 0));
    return r.eval.color;
}

bool ScopeTriggers(const Scope& sc, const uint16_t* v, int color, bool in0, long k) {
    // Mode 0 triggers on the very first sample, with no pre-trigger part.
    if (sc.mode == 0)
        return k == 0;
    // Other modes need the pre-trigger samples recorded and a previous sample to detect an edge.
    if (k < sc.pre || !sc.prevValid)
        return false;
    switch (sc.mode) {
    case 1:
        // Blue crossing the level upwards; mode 2 below is the downward crossing.
        return sc.prevBlue < sc.level && v[2] >= sc.level;
    case 2:
        return sc.prevBlue > sc.level && v[2] <= sc.level;
    case 3:
        // Mode 3 fires when the colour result falls to 0, mode 4 (the default branch) on IN0
        // rising.
        return color == 0 && sc.prevColor != 0;
    default:
        return in0 && !sc.prevIn0;
    }
}

long ScopeLastSample(const Scope& sc) {
    // The record holds pre samples before the trigger and the rest of the ring from the trigger
    // on.
    return sc.mode == 0 ? ScopeSamples - 1 : sc.trigger + ScopeSamples - 1 - sc.pre;
}

void SendScopeRecord(Sim& s) {
    uint8_t payload[2 * ScopeSamples + 2];
    // Ring slot of the trigger sample; in mode 0 the record starts at slot 0.
    uint16_t index = uint16_t(s.scope.mode == 0 ? 0 : s.scope.trigger % ScopeSamples);
    // One frame per trace, each carrying the whole ring and the trigger slot.
    for (int trace = 0; trace < 4; ++trace) {
        for (int i = 0; i < ScopeSamples; ++i)
            PutU16(payload + 2 * i, s.scope.ring[trace][i]);
        PutU16(payload + 2 * ScopeSamples, index);
        QueueStreamFrame(s, MakeFrame(proto::OrderScope, 0, payload, sizeof payload));
    }
    // Disarming ends the sampling loop in AdvanceScope.
    s.scope.armed = false;
}

void TakeScopeSample(Sim& s, long k) {
    Scope& sc = s.scope;
    uint16_t v[4];
    int color = ScopeValues(s, v);
    for (int trace = 0; trace < 4; ++trace)
        sc.ring[trace][k % ScopeSamples] = v[trace];
    // Only the first trigger counts; later edges are still sampled but ignored.
    if (sc.trigger < 0 && ScopeTriggers(sc, v, color, s.in0, k))
        sc.trigger = k;
    sc.prevBlue = v[2];
    sc.prevColor = color;
    sc.prevIn0 = s.in0;
    sc.prevValid = true;
}

// Samples due up to t, with the scene as it is now; a long wait skips old samples, which
// the ring would have overwritten anyway.
void AdvanceScope(Sim& s, double t) {
    Scope& sc = s.scope;
    if (!sc.armed)
        return;
    // Index of the last sample whose time is not after t.
    long due = long(std::floor((t - sc.start) / sc.dt));
    // Only before the trigger may samples be skipped; prevValid is cleared so no edge is detected
    // across the gap.
    if (sc.trigger < 0 && due - sc.next > ScopeCatchUp) {
        sc.next = due - ScopeCatchUp;
        sc.prevValid = false;
    }
    // s.now is set to each sample's time so scans within it are stamped with it, then restored.
    double saved = s.now;
    for (; sc.next <= due && sc.armed; ++sc.next) {
        s.now = sc.start + sc.next * sc.dt;
        TakeScopeSample(s, sc.next);
        if (sc.trigger >= 0 && sc.next == ScopeLastSample(sc))
            SendScopeRecord(s);
    }
    s.now = saved;
}

} // namespace

ParamSet& ActiveSet(Sim& s) {
    // Only the first set's trigger mode decides; set 1 applies while that is PARA and IN0 is high.
    bool para = s.ram[0].p[Trigger] == TrigPara && s.in0;
    return s.ram[para ? 1 : 0];
}

ScanResult Scan(Sim& s) {
    // A loaded record file replaces the measurement entirely.
    if (!s.replay.lines.empty())
        return ReplayScan(s);
    ParamSet& set = ActiveSet(s);
    std::normal_distribution<double> gauss;
    // The second field is false only in TrigTrans mode while IN0 is low.
    ScanInput in{s.target, !(set.p[Trigger] == TrigTrans && !s.in0), {}, s.noiseScale};
    for (double& n : in.noise)
        n = s.noiseScale > 0 ? gauss(s.rng) : 0.0;
    ScanResult r;
    r.reading = Measure(set, s.calib, in);
    // Extremes are updated before Evaluate, which reads them.
    UpdateExtremes(s.ext, r.reading);
    r.eval = Evaluate(set, r.reading, s.ext);
    r.triggered = ApplyHold(s, set, r.eval);
    r.temperature = int(std::lround(Temperature(s.now)));
    return r;
}

void SimDataFrame(Sim& s, uint8_t* out) {
    ScanResult r = Scan(s);
    const Reading& m = r.reading;
    // Values are truncated to 16 signed bits; words not listed stay zero.
    int16_t f[proto::DataFrameLength / 2] = {
        int16_t(m.cal[0]),     int16_t(m.cal[1]),     int16_t(m.cal[2]),      int16_t(m.coord[0]),
        int16_t(m.coord[1]),   int16_t(m.coord[2]),   int16_t(r.eval.deltaC), int16_t(r.eval.color),
        int16_t(r.eval.group), int16_t(r.triggered),  int16_t(r.temperature), int16_t(m.raw[0]),
        int16_t(m.raw[1]),     int16_t(m.raw[2]),     int16_t(s.ext.min[0]),  int16_t(s.ext.min[1]),
        int16_t(s.ext.min[2]), int16_t(s.ext.max[0]), int16_t(s.ext.max[1]),  int16_t(s.ext.max[2]),
        int16_t(m.doubleSet),
    };
    // Counts every data frame, requested or sent on its own.
    ++s.framesAnswered;
    if (s.cfg.countFrames) {
        // With the usage text's split of 32768, frame 40000 shows 1 and 7232.
        f[FrameGroupWord] = int16_t(s.framesAnswered / FrameCountSplit);
        f[FrameTempWord] = int16_t(s.framesAnswered % FrameCountSplit);
    }
    for (int i = 0; i < proto::DataFrameLength / 2; ++i)
        PutU16(out + 2 * i, uint16_t(f[i]));
}

void ApplyIn0(Sim& s, bool high) {
    // Repeating the current level does nothing, so edges are never handled twice.
    if (high == s.in0)
        return;
    if (!high) {
        // Falling-edge teaching and release run while s.in0 is still high, so ActiveSet and the
        // hold still see the triggered state.
        ExternalTeach(s, false);
        ReleaseHold(s);
    }
    s.in0 = high;
    if (!high)
        return;
    // Extremes restart at each rising edge, for THD RGB teaching on the falling one.
    ResetExtremes(s.ext);
    ExternalTeach(s, true);
    if (s.autoSend)
        SendTriggeredFrame(s);
}

void StartScope(Sim& s, const uint8_t* settings) {
    Scope& sc = s.scope;
    // Clears any earlier record and trigger.
    sc = Scope{};
    sc.level = GetU16(settings);
    // Settings are five words: level, mode capped at 4, pre capped at ScopeSamples - 1, rate at
    // least 1 and signal.
    sc.mode = std::min<uint16_t>(GetU16(settings + 2), 4);
    sc.pre = std::min<uint16_t>(GetU16(settings + 4), ScopeSamples - 1);
    sc.rate = std::max<uint16_t>(GetU16(settings + 6), 1);
    sc.signal = GetU16(settings + 8);
    // Rate 10 with Average 8 gives one sample every 8 ms.
    sc.dt = sc.rate * CycleSeconds(s);
    sc.start = s.now;
    sc.armed = true;
}

void AdvanceLive(Sim& s, double now) {
    // After a long stall only the phase of the conveyor matters, not every part missed.
    if (s.scene.running && now - s.scene.next > 10 * ScenePeriod) {
        double skip = std::floor((now - s.scene.next) / ScenePeriod) * ScenePeriod;
        s.scene.origin += skip;
        s.scene.next += skip;
    }
    // The scope is sampled up to each change before it is applied, so earlier samples see the old
    // scene; s.now is moved so edge handlers act at the change time.
    while (s.scene.running && s.scene.next <= now) {
        AdvanceScope(s, s.scene.next);
        double saved = s.now;
        s.now = s.scene.next;
        ApplyScene(s, s.scene.next);
        s.now = saved;
    }
    AdvanceScope(s, now);
}

double NextLiveEvent(const Sim& s, double now) {
    double next = s.scene.running ? s.scene.next : Never;
    const Scope& sc = s.scope;
    if (sc.armed) {
        bool waiting = sc.mode != 0 && sc.trigger < 0;
        // A waiting scope is polled; a triggered or mode-0 scope wakes when its record is
        // complete.
        double done = waiting ? now + ScopeIdleWake : sc.start + ScopeLastSample(sc) * sc.dt;
        next = std::min(next, done);
    }
    return next;
}

void SimInit(Sim& s, const Config& cfg, double now) {
    // The whole state is reset before the configuration is applied.
    s = Sim{};
    s.cfg = cfg;
    s.now = now;
    s.rng.seed(cfg.seed);
    InitMemories(s);
    ResetExtremes(s.ext);
    s.target = Targets[0].target;
    SimSetScene(s, cfg.scene, now);
}

void SimSetTarget(Sim& s, const Target& t, double now) {
    // A fixed target stops the conveyor first; reflectances are clamped to 0..1.
    SimSetScene(s, false, now);
    for (int c = 0; c < 3; ++c)
        s.target.refl[c] = std::clamp(t.refl[c], 0.0, 1.0);
}

bool SimSetTargetByName(Sim& s, const std::string& name, double now) {
    for (const NamedTarget& t : Targets)
        if (name == t.name) {
            SimSetTarget(s, t.target, now);
            return true;
        }
    return false;
}

std::string SimTargetNames() {
    // Names are separated by single spaces, in table order.
    std::string names;
    for (const NamedTarget& t : Targets)
        names += std::string(names.empty() ? "" : " ") + t.name;
    return names;
}

void SimSetIn0(Sim& s, bool high, double now) {
    // Setting IN0 by hand stops the conveyor, which would override it.
    SimSetScene(s, false, now);
    ApplyIn0(s, high);
}

void SimSetScene(Sim& s, bool running, double now) {
    // Pending events run under the old mode first.
    SimAdvance(s, now);
    // Only a start from standstill resets the origin, so it begins with the belt gap; an already
    // running conveyor keeps its phase.
    if (running && !s.scene.running)
        s.scene.origin = now;
    s.scene.running = running;
    if (running)
        ApplyScene(s, now);
}

// The next part arrives at once.
void SimStepScene(Sim& s, double now) {
    SimSetScene(s, true, now);
    int target;
    bool in0;
    double next;
    SceneAt(s, now, target, in0, next);
    // Moves the origin back so the next part starts now: origin 0 and now 1.5 (part 0 showing)
    // give origin -2.5, putting 1.5 at the start of part 1.
    s.scene.origin -= (in0 ? next + SceneGap : next) - now;
    ApplyScene(s, now);
}

} // namespace sim
