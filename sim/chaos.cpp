// Faults at random times for long runs under a misbehaving link.
#include "core/protocol.h"
#include "sim/internal.h"

#include <algorithm>

namespace sim {
namespace {

// LogFault drops the oldest entry once the log holds more than this many, so faultLog keeps the
// latest 1000 while faultsLogged goes on counting every fault.
constexpr size_t MaxFaultLog = 1000;
// The tool waits 3 s for a reply header: a reply this late has been given up.
constexpr double SlowReplySeconds = 3.5;
// Drop and pause lengths in seconds, drawn uniformly between these bounds.
constexpr double MinDrop = 1, MaxDrop = 20;
constexpr double MinPause = 1, MaxPause = 10;
// Garbage faults put 1 + rng % 32 stray bytes, so 1 to 32, in front of the next reply.
constexpr int MaxStrayBytes = 32;

// Draws from the chaos generator, the same stream that picks the fault kind, so with one seed the
// sizes repeat along with the choices.
double Uniform(Chaos& c, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(c.rng);
}

// Gaps are exponential with mean 60 / perMinute seconds, so faults arrive as a Poisson process; a
// rate of 6 gives a mean gap of 10 s. The exponential distribution needs a positive rate, which is
// why SimChaos calls this only when perMinute > 0.
void ScheduleNext(Chaos& c, double from) {
    c.next = from + std::exponential_distribution<double>(c.perMinute / 60.0)(c.rng);
}

// Order -1 matches any reply but not stream frames (see TakeFault), and a count of 1 lets the
// fault expire after one use.
void DamageNextReply(Sim& s, FaultKind kind, double value) {
    SimAddFault(s, {-1, kind, value, 1});
}

// One fault, chosen and sized by the chaos generator alone, so a seed repeats it.
void Inject(Sim& s, double now) {
    Chaos& c = s.chaos;
    switch (std::uniform_int_distribution<int>(0, 5)(c.rng)) {
    case 0: {
        double seconds = Uniform(c, MinDrop, MaxDrop);
        // std::max keeps a longer drop already running instead of shortening it.
        s.droppedUntil = std::max(s.droppedUntil, now + seconds);
        LogFault(s, now, "drop", seconds);
        break;
    }
    case 1: {
        double seconds = Uniform(c, MinPause, MaxPause);
        s.pausedUntil = std::max(s.pausedUntil, now + seconds);
        // Replies already queued are discarded as well, so a pause also swallows answers that are
        // on their way out.
        s.out.clear();
        LogFault(s, now, "pause", seconds);
        break;
    }
    case 2: {
        bool header = c.rng() % 2 == 0;
        DamageNextReply(s, header ? FaultKind::BadHeaderCrc : FaultKind::BadDataCrc, 0);
        LogFault(s, now, header ? "hdrcrc" : "datacrc", 0);
        break;
    }
    case 3:
        DamageNextReply(s, FaultKind::Garbage, double(1 + c.rng() % MaxStrayBytes));
        LogFault(s, now, "garbage", 0);
        break;
    case 4:
        DamageNextReply(s, FaultKind::Delay, SlowReplySeconds);
        LogFault(s, now, "delay", SlowReplySeconds);
        break;
    default:
        // Keeps rng % DataFrameLength payload bytes, so always fewer than a full data frame;
        // ApplyFault further caps this at the payload the reply actually carries.
        DamageNextReply(s, FaultKind::Short, double(c.rng() % proto::DataFrameLength));
        LogFault(s, now, "short", 0);
        break;
    }
}

} // namespace

void LogFault(Sim& s, double time, const std::string& kind, double seconds) {
    s.faultLog.push_back({time, kind, seconds});
    ++s.faultsLogged;
    if (s.faultLog.size() > MaxFaultLog)
        s.faultLog.pop_front();
}

// Reseeding restarts the fault sequence. A rate of 0 leaves next at Never, which switches chaos
// off.
void SimChaos(Sim& s, uint32_t seed, double perMinute, double now) {
    s.chaos.perMinute = perMinute;
    s.chaos.rng.seed(seed);
    s.chaos.next = Never;
    if (perMinute > 0)
        ScheduleNext(s.chaos, now);
}

// Catches up on every fault that fell due since the last call. Each fault is injected at its
// scheduled time rather than at now, and the next one is drawn from that time, so one long clock
// step gives the same faults as many short ones.
void AdvanceChaos(Sim& s, double now) {
    while (s.chaos.next <= now) {
        double at = s.chaos.next;
        Inject(s, at);
        ScheduleNext(s.chaos, at);
    }
}

} // namespace sim
