// Random faults on a virtual clock: the same seed repeats them, every kind occurs at
// about the rate asked for and reaches the link; counted data frames number themselves;
// a replayed record file sets the pace and loops.
#include "frames.h"
#include "sim/sim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using simtest::Request;
using simtest::Split;
using simtest::U8;
using simtest::Word;

// Virtual clock time in seconds that every simulator here is initialised with and that fault
// windows are measured from.
constexpr double Start = 10.0;

// One logged fault, compared field by field through the defaulted == so that whole runs can be
// compared.
struct Seen {
    double time;
    std::string kind;
    double seconds;
    bool operator==(const Seen&) const = default;
};

// The faults of `minutes` of chaos at `perMinute`, the clock stepped by a second.
std::vector<Seen> FaultsOf(const std::string& command, double minutes) {
    // Advances a fresh simulator one virtual second at a time over minutes × 60 seconds. After
    // each step it copies the faults logged since the previous step.
    sim::Sim s;
    sim::SimInit(s, {}, Start);
    EXPECT_EQ(sim::SimControl(s, command, Start), "ok\n");
    std::vector<Seen> seen;
    long taken = 0;
    for (double t = Start; t < Start + minutes * 60; t += 1) {
        sim::SimAdvance(s, t);
        for (; taken < s.faultsLogged; ++taken) {
            // faultsLogged is a running total and may exceed the entries still kept. Counting back
            // from the end picks the oldest entry not yet taken: with 10 entries, 15 logged and 13
            // taken, it reads index 8 and then index 9.
            const sim::FaultEvent& f =
                s.faultLog[s.faultLog.size() - size_t(s.faultsLogged - taken)];
            seen.push_back({f.time, f.kind, f.seconds});
        }
    }
    return seen;
}

TEST(Chaos, TheSameSeedGivesTheSameFaultsAndAnotherSeedOthers) {
    std::vector<Seen> first = FaultsOf("chaos 7 30", 20);
    ASSERT_FALSE(first.empty());
    // The seed is the first argument, so the same seed must repeat the run exactly and a different
    // seed must change it.
    EXPECT_EQ(FaultsOf("chaos 7 30", 20), first);
    EXPECT_NE(FaultsOf("chaos 8 30", 20), first);
}

TEST(Chaos, EveryKindOccursAtAboutTheRateAskedFor) {
    // A rate of 2 per minute over 300 minutes expects about 600 faults, so counts outside 500 to
    // 700 fail.
    std::vector<Seen> faults = FaultsOf("chaos 3 2", 300);
    EXPECT_GT(faults.size(), 500u);
    EXPECT_LT(faults.size(), 700u);
    std::map<std::string, int> kinds;
    for (const Seen& f : faults) {
        ++kinds[f.kind];
        if (f.kind == "drop") {
            // A drop lasts 1 to 20 seconds and a pause 1 to 10 seconds; other kinds carry no
            // duration checked here.
            EXPECT_TRUE(f.seconds >= 1 && f.seconds <= 20) << f.seconds;
        } else if (f.kind == "pause") {
            EXPECT_TRUE(f.seconds >= 1 && f.seconds <= 10) << f.seconds;
        }
    }
    for (const char* kind : {"drop", "pause", "hdrcrc", "datacrc", "garbage", "delay", "short"})
        EXPECT_GT(kinds[kind], 0) << kind;
}

TEST(Chaos, OffEndsTheFaults) {
    sim::Sim s;
    sim::SimInit(s, {}, Start);
    sim::SimControl(s, "chaos 1 60", Start);
    // Sixty seconds at 60 per minute is enough for the assertion below that at least one fault was
    // logged.
    sim::SimAdvance(s, Start + 60);
    ASSERT_GT(s.faultsLogged, 0);
    EXPECT_EQ(sim::SimControl(s, "chaos off", Start + 60), "ok\n");
    long before = s.faultsLogged;
    sim::SimAdvance(s, Start + 600);
    EXPECT_EQ(s.faultsLogged, before);
    // Missing arguments, a non-numeric seed, a zero rate and a negative seed must each give a
    // reply that begins with "error"; rfind at position 0 is a prefix test.
    for (const char* bad : {"chaos", "chaos 1", "chaos x 2", "chaos 1 0", "chaos -1 2"})
        EXPECT_EQ(sim::SimControl(s, bad, Start).rfind("error", 0), 0u) << bad;
}

// Each fault, logged, changes what the link sees: the next data request gets no intact
// frame at once, or none at all while paused; a drop sets the links' end.
TEST(Chaos, EachLoggedFaultReachesTheLink) {
    sim::Sim s;
    sim::Config cfg;
    cfg.scene = false;
    // With the scene off, frames come only in answer to requests, so any reply below belongs to
    // the request just sent.
    sim::SimInit(s, cfg, Start);
    sim::SimControl(s, "chaos 5 60", Start);
    std::map<std::string, int> reached;
    long taken = 0;
    // The clock moves six seconds per round, stopping after an hour or once all seven kinds have
    // been seen to reach the link.
    for (double t = Start; t < Start + 3600 && reached.size() < 7; t += 6) {
        sim::SimAdvance(s, t);
        if (taken == s.faultsLogged)
            continue;
        // If several faults were logged in one round, only the newest is checked.
        std::string kind = s.faultLog.back().kind;
        taken = s.faultsLogged;
        if (kind == "drop") {
            // A drop counts when the link is still dropped at this time.
            reached[kind] += s.droppedUntil > t;
            continue;
        }
        sim::SimReceive(s, U8(Request(8)), 8, t);
        std::string out;
        sim::SimTakeOutput(s, t, out);
        std::vector<simtest::Response> r = Split(out);
        // An intact reply is a single frame of 50 bytes, that is 8 bytes of framing around the
        // 42-byte data payload, with both CRCs good.
        bool intact = r.size() == 1 && out.size() == 50 && r[0].headerOk && r[0].dataOk &&
                      r[0].payload.size() == 42;
        reached[kind] += !intact;
        // Whatever is still queued (a late reply) goes before the next round.
        sim::SimAdvance(s, t + 5);
        sim::SimTakeOutput(s, t + 5, out);
    }
    for (const char* kind : {"drop", "pause", "hdrcrc", "datacrc", "garbage", "delay", "short"})
        EXPECT_GT(reached[kind], 0) << kind;
}

// With countFrames, word 10 carries the count modulo 32768 and word 8 the count divided by 32768.
// The first three replies give 0/1, 0/2 and 0/3.
TEST(Chaos, CountedFramesCarryTheirNumberInGroupAndTemp) {
    sim::Sim s;
    sim::Config cfg;
    cfg.countFrames = true;
    sim::SimInit(s, cfg, Start);
    for (int n = 1; n <= 3; ++n) {
        sim::SimReceive(s, U8(Request(8)), 8, Start);
        std::string out;
        sim::SimTakeOutput(s, Start, out);
        ASSERT_EQ(Split(out).size(), 1u);
        EXPECT_EQ(Word(Split(out)[0].payload, 8), 0);
        EXPECT_EQ(Word(Split(out)[0].payload, 10), n);
    }
    // The next answer is frame 32768, which wraps to 1 in word 8 and 0 in word 10.
    s.framesAnswered = 32767;
    sim::SimReceive(s, U8(Request(8)), 8, Start);
    std::string out;
    sim::SimTakeOutput(s, Start, out);
    EXPECT_EQ(Word(Split(out).at(0).payload, 8), 1);
    EXPECT_EQ(Word(Split(out).at(0).payload, 10), 0);
}

// Three lines in three seconds at twice the pace: a line every half second, then again.
TEST(Replay, LinesComeAtTheirPaceTimesTheSpeedAndLoop) {
    // The process id keeps parallel runs from sharing the file.
    std::string path = testing::TempDir() + "replay_" + std::to_string(getpid()) + ".dat";
    std::ofstream(path, std::ios::binary)
        << "\nRECORD RESULTS OF: KANDELO4 QVX Scope V1.1\r\n\r\n"
           "DATE\tTIME\tRED\tGREEN\tBLUE\tX s\tY i\tINT M\t"
           "delta C\tCOLOR\tGROUP\tTRIGGER\tTEMP\r\n"
           "12-17-2026\t10:00:00\t100\t0\t0\t0\t0\t0\t0\t0\t0\t0\t30\r\n"
           "12-17-2026\t10:00:01\t200\t0\t0\t0\t0\t0\t0\t0\t0\t1\t31\r\n"
           "12-17-2026\t10:00:02\t300\t0\t0\t0\t0\t0\t0\t0\t0\t0\t32\r\n";
    sim::Sim s;
    sim::SimInit(s, {}, Start);
    ASSERT_EQ(sim::SimControl(s, "replay " + path + " 2", Start), "ok\n");
    std::vector<int> red, temp;
    // The lines are one second apart, so at speed 2 they come every half second. At 0.1, 0.6 and
    // 1.1 the three lines are read, and at 1.6 replay wraps back to the first line.
    for (double t : {0.1, 0.6, 1.1, 1.6}) {
        sim::SimReceive(s, U8(Request(8)), 8, Start + t);
        std::string out;
        sim::SimTakeOutput(s, Start + t, out);
        ASSERT_EQ(Split(out).size(), 1u);
        red.push_back(Word(Split(out)[0].payload, 0));
        temp.push_back(Word(Split(out)[0].payload, 10));
    }
    EXPECT_EQ(red, (std::vector<int>{100, 200, 300, 100}));
    EXPECT_EQ(temp, (std::vector<int>{30, 31, 32, 30}));
    // A missing file and a speed of 0 are both refused.
    EXPECT_EQ(sim::SimControl(s, "replay /nonexistent/file", Start).rfind("error", 0), 0u);
    EXPECT_EQ(sim::SimControl(s, "replay " + path + " 0", Start).rfind("error", 0), 0u);
    std::remove(path.c_str());
}

} // namespace
