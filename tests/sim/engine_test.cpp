// The protocol engine in-process on a virtual clock (reply layouts, memories,
// plausibility, status codes, streams, faults, pacing); the tests that need no clock also
// run against the built program over TCP.
#include "frames.h"
#include "program.h"
#include "sim/sim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using simtest::Request;
using simtest::Response;
using simtest::Split;
using simtest::U8;
using simtest::Word;
using simtest::Words;

// Argument that order 194 accepts; another argument such as 0x1234 gets status 1.
constexpr int HwEnable = 0x4B34;
// Three table attribute block addresses for orders 180, 182 and 184; 0x1F00 outside them is
// refused.
constexpr int TableBlocks[3] = {0x1C00, 0x1D00, 0x1E00};

// The parameter of TEST_P tests says whether they talk to the program over TCP.
class Engine : public ::testing::TestWithParam<bool> {
  protected:
    // The in-process simulator always starts. Only a value-parameterised test with true also
    // launches the program and connects. value_param() is null in TEST_F tests, so GetParam is
    // called only where it exists.
    void SetUp() override {
        Start({});
        if (!::testing::UnitTest::GetInstance()->current_test_info()->value_param() || !GetParam())
            return;
        program = std::make_unique<simtest::SimProgram>();
        ASSERT_TRUE(program->ready);
        fd = simtest::Connect(program->port);
        // Noise is turned off in the program as well, so both transports give the same readings.
        Control("noise 0");
    }

    void TearDown() override {
        if (fd >= 0)
            close(fd);
    }

    // Re-initialises the simulator with cfg, so any state from before is replaced. Scene and noise
    // are always off, so replies are deterministic.
    void Start(sim::Config cfg) {
        cfg.scene = false;
        sim::SimInit(s, cfg, t);
        sim::SimControl(s, "noise 0", t);
    }

    // Moves the clock by dt and collects the output. The take call comes first in the OR so it
    // always runs, and closed stays true once any take reports a closed link.
    std::string Pump(double dt = 0) {
        t += dt;
        sim::SimAdvance(s, t);
        std::string out;
        closed = sim::SimTakeOutput(s, t, out) || closed;
        return out;
    }

    // Over TCP the answer is read until `expected` frames are there.
    std::vector<Response> Send(const std::string& bytes, double dt = 0, size_t expected = 1) {
        // Over TCP the clock argument dt is not used; the program runs on its own time.
        if (program) {
            simtest::WriteAll(fd, bytes);
            return simtest::ReadFrames(fd, expected);
        }
        sim::SimReceive(s, U8(bytes), bytes.size(), t);
        return Split(Pump(dt));
    }

    // Hands the bytes over one at a time; only the last one completes the request.
    std::vector<Response> Trickle(const std::string& bytes) {
        // In-process, every byte but the last must yield no reply, which shows that incomplete
        // requests are held rather than answered.
        for (size_t i = 0; i + 1 < bytes.size(); ++i) {
            if (program)
                simtest::WriteAll(fd, bytes.substr(i, 1));
            else
                EXPECT_TRUE(Send(bytes.substr(i, 1)).empty());
        }
        return Send(bytes.substr(bytes.size() - 1));
    }

    // Expects exactly one reply. With none it returns an empty Response, so the caller's field
    // checks fail instead of indexing past the end.
    Response Exchange(int order, int argument = 0, const std::string& payload = {}) {
        std::vector<Response> r = Send(Request(order, argument, payload));
        EXPECT_EQ(r.size(), 1u) << "order " << order;
        return r.empty() ? Response{} : r[0];
    }

    std::string Control(const std::string& line) {
        return program ? program->Control(line) : sim::SimControl(s, line, t);
    }

    sim::Sim s;
    double t = 10.0;
    bool closed = false;
    std::unique_ptr<simtest::SimProgram> program;
    int fd = -1;
};

INSTANTIATE_TEST_SUITE_P(Transport, Engine, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "Tcp" : "InProcess");
                         });

// length is the expected payload size of the reply for that order and argument.
struct LayoutCase {
    int order, argument;
    std::string payload;
    size_t length;
};

TEST_P(Engine, EveryOrderAnswersWithItsLayoutAndGoodCrcs) {
    // Order 2 replies with 52 bytes for arguments 0 and 1 and 512 bytes for arguments 2 to 5.
    // Writes through order 1 and the other set-up orders reply with no payload.
    const LayoutCase cases[] = {
        {1, 0, std::string(52, '\0'), 0},
        {1, 3, std::string(512, '\0'), 0},
        {2, 0, "", 52},
        {2, 1, "", 52},
        {2, 2, "", 512},
        {2, 5, "", 512},
        {3, 0, "", 0},
        {4, 0, "", 0},
        {7, 0, "", 72},
        {8, 0, "", 42},
        {30, 0, "", 0},
        {100, 1, "", 0},
        {101, 0, Words({1024, 1024, 1024}), 0},
        {102, 0, "", 12},
        {103, 0, "", 10},
        {105, 0, "", 8},
        {110, 0, "", 0},
        {180, TableBlocks[1], "", 0},
        {182, TableBlocks[2], std::string(512, 'x'), 0},
        {184, TableBlocks[0], Words({256}), 512},
        {190, 4, "", 0},
        {194, HwEnable, "", 512},
    };
    for (const LayoutCase& c : cases) {
        Response r = Exchange(c.order, c.argument, c.payload);
        EXPECT_NE(r.kind, 0) << "order " << c.order;
        EXPECT_TRUE(r.headerOk && r.dataOk) << "order " << c.order;
        EXPECT_EQ(r.payload.size(), c.length) << "order " << c.order;
    }
}

// The tool splits the text at ".", "." and " " and compares the first two tokens.
TEST_F(Engine, FirmwareTextPassesTheToolsCheckAndNameCarriesSerial) {
    Response r = Exchange(7);
    // The firmware text ends at the first NUL byte in the payload.
    std::string text = r.payload.substr(0, r.payload.find('\0'));
    // The text up to its second dot must be the fixed name, and a space must follow after that
    // dot.
    size_t dot1 = text.find('.'), dot2 = text.find('.', dot1 + 1);
    ASSERT_NE(dot2, std::string::npos);
    EXPECT_EQ(text.substr(0, dot2), "KANDELO4 QVX V1.1");
    EXPECT_NE(text.find(' ', dot2), std::string::npos);
    sim::Config cfg;
    cfg.serial = 321;
    // Restarting with serial 321 must make order 15 return that serial in its argument field.
    Start(cfg);
    Response name = Exchange(15);
    EXPECT_EQ(name.argument, 321);
    EXPECT_FALSE(name.payload.empty());
}

TEST_P(Engine, StatusCodesForUnknownOrdersBadArgumentsAndBadCrc) {
    // An unknown order is answered with kind 0 and status 1; a bad argument also gets status 1.
    Response unknown = Exchange(99);
    EXPECT_EQ(unknown.kind, 0);
    EXPECT_EQ(unknown.argument, 1);
    EXPECT_EQ(Exchange(194, 0x1234).argument, 1);
    EXPECT_EQ(Exchange(2, 6).argument, 1);
    std::string bad = Request(1, 0, std::string(52, '\0'));
    bad[8] = 1; // payload no longer matches its CRC
    std::vector<Response> r = Send(bad);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, 0);
    EXPECT_EQ(r[0].argument, 2);
    // A CRC mismatch and a block of the wrong length both give status 2.
    EXPECT_EQ(Exchange(1, 0, std::string(10, '\0')).argument, 2) << "wrong block length";
}

// A 26-word parameter block: word 0 is POWER and word 15 is GAIN; the other words are fixed values
// that pass the plausibility check.
std::string ParamBlock(int power, int gain) {
    std::string block = Words({power, 0, 1,    1, 10,  0, 1, 0,   0, 0, 0,   3200, 3300,
                               0,     0, gain, 1, 600, 6, 1, 600, 6, 1, 128, 128,  128});
    return block;
}

TEST_P(Engine, RamAndEepromFollowOrders1To4) {
    // Order 1 writes set 1 to RAM and order 2 reads it back. Set 0 keeps its initial power of 500.
    EXPECT_EQ(Exchange(1, 1, ParamBlock(700, 3)).argument, 0);
    EXPECT_EQ(Word(Exchange(2, 1).payload, 0), 700);
    EXPECT_EQ(Word(Exchange(2, 0).payload, 0), 500) << "set 0 untouched";
    // Order 4 reloads the EEPROM into RAM, so the unsaved 700 is lost. Order 3 saves RAM to the
    // EEPROM, so 800 survives a later reload, while the 100 written after it does not.
    Exchange(4);
    EXPECT_EQ(Word(Exchange(2, 1).payload, 0), 500) << "reload from EEPROM drops RAM";
    Exchange(1, 1, ParamBlock(800, 3));
    Exchange(3);
    Exchange(1, 1, ParamBlock(100, 3));
    Exchange(4);
    EXPECT_EQ(Word(Exchange(2, 1).payload, 0), 800);
}

TEST_P(Engine, TeachHalvesTravelUnchanged) {
    std::string first, second;
    for (int i = 0; i < 256; ++i) {
        // Each 8-word row holds a group in word 6 (0 to 30) and a DP flag in word 5 (0 or 1).
        // These stay within the checked ranges while the other words differ between the halves.
        int group = (i % 8 == 6) ? i % 31 : -1, dp = (i % 8 == 5) ? i % 2 : -1;
        int v = group >= 0 ? group : dp >= 0 ? dp : 0x8000 + i;
        first += Words({v});
        second += Words({group >= 0 ? group : dp >= 0 ? dp : i});
    }
    EXPECT_EQ(Exchange(1, 4, first).argument, 0);
    EXPECT_EQ(Exchange(1, 5, second).argument, 0);
    EXPECT_EQ(Exchange(2, 4).payload, first);
    EXPECT_EQ(Exchange(2, 5).payload, second);
    // Writing arguments 4 and 5 must leave the half read by argument 2 unchanged.
    EXPECT_NE(Exchange(2, 2).payload, first);
}

TEST_P(Engine, PlausibilityReplacesAndCountsOutOfRangeValues) {
    // Out-of-range power 1500 and gain 9 give status 2, and the stored set holds the replacements
    // 500 and 5.
    EXPECT_EQ(Exchange(1, 0, ParamBlock(1500, 9)).argument, 2);
    std::string block = Exchange(2, 0).payload;
    EXPECT_EQ(Word(block, 0), 500);
    EXPECT_EQ(Word(block, 15), 5);
    std::string half(512, '\0');
    // Rows are 16 bytes. Byte 12 is the group word of row 0, and byte 26 is the DP word of row 1;
    // 31 and 2 lie outside their ranges.
    half[12] = 31;     // group of row 0
    half[16 + 10] = 2; // DP cell of row 1
    EXPECT_EQ(Exchange(1, 2, half).argument, 2);
    // Order 101 refuses 4097 with status 1 and leaves the stored first value at 1024, as order 102
    // shows.
    EXPECT_EQ(Exchange(101, 0, Words({4097, 1024, 0})).argument, 1);
    EXPECT_EQ(Word(Exchange(102).payload, 0), 1024);
    EXPECT_EQ(Exchange(101, 1, Words({1001, 5, 2000})).argument, 2);
    // Bad values that reached the EEPROM unchecked are counted by order 4.
    Control("plausibility off");
    Exchange(1, 0, ParamBlock(1500, 9));
    Exchange(3);
    Control("plausibility on");
    EXPECT_EQ(Exchange(4).argument, 2);
}

TEST_P(Engine, GarbageBeforeARequestIsSkipped) {
    std::string junk = "\x01\x55\x02\x55\x55\xff\x00\x55";
    // Bytes before the first request and two stray bytes between the requests are skipped. Both
    // requests are answered in order.
    std::vector<Response> r = Send(junk + Request(7) + "\x55\x08" + Request(8), 0, 2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].kind, 7);
    EXPECT_EQ(r[1].kind, 8);
}

TEST_P(Engine, RequestsSplitIntoSingleBytesAreAssembled) {
    std::vector<Response> r = Trickle(Request(2, 2));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload.size(), 512u);
}

TEST_F(Engine, AHeaderWhosePayloadNeverComesIsDropped) {
    // Only the first 20 bytes of the request are sent. Two seconds of silence must discard them,
    // so the next complete request is read from a clean start.
    std::string partial = Request(1, 0, std::string(52, '\0')).substr(0, 20);
    EXPECT_TRUE(Send(partial).empty());
    Pump(2.0);
    std::vector<Response> r = Send(Request(7));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, 7);
}

TEST_F(Engine, AutomaticSendingSendsOneFramePerTrigger) {
    // Order 30 with argument 1 turns on automatic sending. Each rising edge of IN0 yields one
    // frame, and holding IN0 or letting it go yields none.
    Exchange(30, 1);
    Control("in0 on");
    std::vector<Response> r = Split(Pump());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload.size(), 42u);
    EXPECT_EQ(Word(r[0].payload, 9), 1) << "trigger field";
    Control("in0 off");
    EXPECT_TRUE(Pump(1).empty());
    Control("in0 on");
    EXPECT_EQ(Split(Pump()).size(), 1u);
    Control("in0 off");
    // With argument 0, automatic sending is off, and an IN0 edge sends nothing.
    Exchange(30, 0);
    Control("in0 on");
    EXPECT_TRUE(Pump(1).empty());
}

TEST_F(Engine, DemoSceneTriggersEachPart) {
    Exchange(30, 1);
    Control("scene on");
    // Ten seconds of the scene pass three or four parts, each sending one frame. Neighbouring
    // parts differ in their red value.
    std::vector<Response> frames = Split(Pump(10.0));
    EXPECT_GE(frames.size(), 3u);
    EXPECT_LE(frames.size(), 4u);
    EXPECT_NE(Word(frames[0].payload, 0), Word(frames[1].payload, 0)) << "parts differ";
}

// From this start the third change time rounded back into the segment before it,
// and the conveyor stopped the whole sensor in an endless loop.
TEST_F(Engine, DemoSceneKeepsRunningWhateverItsStartTime) {
    // After 20 virtual seconds of pumping, the next scheduled event must still lie after the
    // current time.
    t = 123.81744486666624;
    Control("scene on");
    for (int i = 0; i < 40; ++i)
        Pump(0.5);
    EXPECT_GT(sim::SimNextEvent(s, t), t);
}

// Unrolls a ring as the tool does: start = (trigger + 128 - pre) mod 128.
std::vector<int> Unroll(const std::string& payload, int pre) {
    // Word 128 is the ring index of the trigger sample. With trigger 30 and pre 20, unrolling
    // starts at index 10, so the trigger sample lands at position 20.
    int trigger = Word(payload, 128);
    std::vector<int> out;
    for (int i = 0; i < 128; ++i)
        out.push_back(Word(payload, size_t((trigger + 128 - pre + i) % 128)));
    return out;
}

// Word order of the scope settings sent with order 110 argument 1.
std::string ScopeSettings(int level, int mode, int pre, int rate, int signal) {
    return Words({level, mode, pre, rate, signal});
}

TEST_F(Engine, ScopeRecordUnrollsWithTriggerSampleAtPreTrigger) {
    const int pre = 20;
    // Mode 4 arms the scope and waits for IN0. Once IN0 rises, four trace frames come, each of 128
    // samples plus the trigger index.
    Exchange(110, 1, ScopeSettings(0, 4, pre, 1, 0));
    EXPECT_TRUE(Pump(0.05).empty()) << "waits for IN0";
    Control("in0 on");
    std::vector<Response> frames = Split(Pump(0.05));
    ASSERT_EQ(frames.size(), 4u);
    for (const Response& f : frames) {
        EXPECT_TRUE(f.headerOk && f.dataOk);
        EXPECT_EQ(f.payload.size(), 258u);
    }
    std::vector<int> digital = Unroll(frames[3].payload, pre);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ((digital[size_t(i)] >> 5) & 1, i >= pre ? 1 : 0) << "sample " << i;
}

TEST_F(Engine, ScopeSingleShotAndBreak) {
    // Mode 0 records at once, with its trigger at ring index 0.
    Exchange(110, 1, ScopeSettings(0, 0, 0, 1, 2));
    std::vector<Response> frames = Split(Pump(0.05));
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(Word(frames[0].payload, 128), 0);
    Exchange(110, 1, ScopeSettings(0, 4, 0, 1, 0));
    // Order 110 with argument 0 stops the armed recording, so a later IN0 edge produces nothing.
    Exchange(110, 0);
    Control("in0 on");
    EXPECT_TRUE(Pump(0.1).empty());
}

TEST_P(Engine, TableAttributeBlocksRoundTrip) {
    for (int b = 0; b < 3; ++b) {
        Exchange(180, TableBlocks[b]);
        Exchange(182, TableBlocks[b], std::string(512, char('a' + b)));
    }
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(Exchange(184, TableBlocks[b], Words({256})).payload,
                  std::string(512, char('a' + b)));
    // A block address outside the three is answered with kind 0.
    EXPECT_EQ(Exchange(184, 0x1F00, Words({256})).kind, 0);
}

TEST_P(Engine, CalibrationOrders) {
    Response cycle = Exchange(105);
    // Each 32-bit value is built from two words with the low word first.
    double a = int32_t(Word(cycle.payload, 0) | Word(cycle.payload, 1) << 16);
    double b = int32_t(Word(cycle.payload, 2) | Word(cycle.payload, 3) << 16);
    EXPECT_NEAR(a / (b * 0.01), 0.1, 1e-6) << "ms per scan";
    // Order 100 with argument 1 measures the offsets. A white target then yields self-calibration
    // values with a set value of 2000, and writing the first three words back makes white read
    // about 2000 on each channel.
    Exchange(100, 1);
    std::string values = Exchange(102).payload;
    EXPECT_GT(Word(values, 3), 0) << "offset red detected";
    Control("target white");
    std::string self = Exchange(103).payload;
    EXPECT_EQ(Word(self, 3), 2000) << "set value";
    Exchange(101, 0, self.substr(0, 6));
    std::string frame = Exchange(8).payload;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(Word(frame, size_t(c)), 2000, 4)
            << "white reads the set value"; // two truncations
}

TEST_F(Engine, BaudrateChangeIsFlaggedAfterTheReply) {
    // Order 190 records the new baud index and flags the change, so the switch happens after the
    // reply has gone out.
    Exchange(190, 6);
    EXPECT_TRUE(s.baudChanged);
    EXPECT_EQ(s.baudIndex, 6);
}

struct FaultCase {
    const char* command;
    // Checks the raw bytes of the faulted reply and whether the link was closed.
    void (*check)(const std::string& bytes, bool closed);
};

const FaultCase FaultCases[] = {
    {"fault 7 noanswer", [](const std::string& b, bool) { EXPECT_TRUE(b.empty()); }},
    {"fault 7 hdrcrc", [](const std::string& b, bool) { EXPECT_FALSE(Split(b).at(0).headerOk); }},
    {"fault 7 datacrc",
     [](const std::string& b, bool) {
         EXPECT_TRUE(Split(b).at(0).headerOk);
         EXPECT_FALSE(Split(b).at(0).dataOk);
     }},
    {"fault 7 status 2",
     [](const std::string& b, bool) {
         EXPECT_EQ(Split(b).at(0).kind, 0);
         EXPECT_EQ(Split(b).at(0).argument, 2);
     }},
    {"fault 7 truncate 10", [](const std::string& b, bool) { EXPECT_EQ(b.size(), 18u); }},
    {"fault 7 short 10",
     [](const std::string& b, bool) {
         ASSERT_EQ(Split(b).size(), 1u);
         EXPECT_EQ(Split(b)[0].kind, 7);
         EXPECT_EQ(Split(b)[0].payload, std::string("KANDELO4 Q"));
         EXPECT_TRUE(Split(b)[0].headerOk && Split(b)[0].dataOk);
     }},
    {"fault 7 garbage 3",
     [](const std::string& b, bool) {
         // The three garbage bytes precede the usual 80 bytes, which are 8 bytes of framing and 72
         // of payload.
         EXPECT_EQ(b.size(), 83u);
         EXPECT_EQ(Split(b.substr(3)).at(0).kind, 7);
     }},
    {"fault any close",
     [](const std::string& b, bool closed) {
         EXPECT_TRUE(b.empty());
         EXPECT_TRUE(closed);
     }},
};

TEST_F(Engine, FaultsChangeTheNextReplyOnly) {
    for (const FaultCase& c : FaultCases) {
        closed = false;
        ASSERT_EQ(Control(c.command), "ok\n");
        // The request is fed raw, because the faulted reply may be missing or malformed and
        // Exchange expects exactly one frame.
        sim::SimReceive(s, U8(Request(7)), 8, t);
        std::string bytes = Pump();
        c.check(bytes, closed);
        // The next normal exchange must be back to the full 72-byte reply, which shows the fault
        // applied once.
        EXPECT_EQ(Exchange(7).payload.size(), 72u) << c.command << " is used up";
    }
}

TEST_F(Engine, DelayFaultHoldsTheReply) {
    Control("fault 8 delay 2");
    sim::SimReceive(s, U8(Request(8)), 8, t);
    // With a 2-second delay, nothing comes by 1.9 seconds and the reply has come by 2.1 seconds.
    EXPECT_TRUE(Pump(1.9).empty());
    EXPECT_EQ(Split(Pump(0.2)).size(), 1u);
}

TEST_F(Engine, LineRatePacesRepliesLikeASerialLine) {
    sim::Config cfg;
    cfg.lineRate = 9600;
    Start(cfg);
    sim::SimReceive(s, U8(Request(8)), 8, t);
    // An 8-byte request and a 50-byte reply at 10 bits per byte and 9600 baud take 580 / 9600 ≈
    // 0.0604 seconds.
    double due = (8 + 50) * 10.0 / 9600;
    EXPECT_TRUE(Pump(due - 1e-4).empty());
    EXPECT_EQ(Split(Pump(2e-4)).size(), 1u);
    // Once the reply is out, nothing else is scheduled.
    EXPECT_NEAR(sim::SimNextEvent(s, t), sim::Never, 1);
}

TEST_F(Engine, RequestLogAndControlErrors) {
    Control("log clear");
    Exchange(8);
    Exchange(2, 3);
    std::string log = Control("log");
    // Each log line gives the order, argument, payload length and CRC result.
    EXPECT_NE(log.find("order=8 arg=0 len=0 crc=ok"), std::string::npos) << log;
    EXPECT_NE(log.find("order=2 arg=3"), std::string::npos) << log;
    EXPECT_EQ(Control("frobnicate").rfind("error", 0), 0u);
    EXPECT_EQ(Control("fault 8 sparkle").rfind("error", 0), 0u);
}

TEST_F(Engine, EepromFileKeepsContentsAcrossRestarts) {
    // mkstemp supplies a unique name. The file is removed so that the simulator starts without an
    // EEPROM file.
    char path[] = "/tmp/k4simXXXXXX";
    int file = mkstemp(path);
    ASSERT_GE(file, 0);
    close(file);
    std::remove(path);
    sim::Config cfg;
    cfg.eepromPath = path;
    Start(cfg);
    Exchange(1, 0, ParamBlock(333, 2));
    Exchange(3);
    Exchange(101, 0, Words({1000, 1100, 1200}));
    Exchange(182, TableBlocks[0], std::string(512, 'q'));
    Exchange(190, 2);
    // A restart with the same path must bring back the saved set, calibration value, table block
    // and baud index.
    Start(cfg);
    EXPECT_EQ(Word(Exchange(2, 0).payload, 0), 333);
    EXPECT_EQ(Word(Exchange(102).payload, 1), 1100);
    EXPECT_EQ(Exchange(184, TableBlocks[0], Words({256})).payload, std::string(512, 'q'));
    EXPECT_EQ(s.baudIndex, 2);
    std::remove(path);
}

} // namespace

// ---- the model seen through the protocol ---------------------------------------------

enum { FrameRed = 0, FrameX = 3, FrameY = 4, FrameInt = 5, FrameColor = 7, FrameRaw = 11 };

// Live tests drive the sensor model through requests, reading frame words by the Frame* indices.
class Live : public Engine {
  protected:
    std::string Frame() { return Exchange(8).payload; }

    // Writes set 0 with the given EVALUATION MODE, TRIGGER and MAX VEC NO.
    void Parameters(int eval, int trigger, int maxVec, int power = 500, int gain = 5,
                    int integral = 1, int set = 0) {
        // Same layout as ParamBlock: word 3 is the evaluation mode, word 6 MAX VEC NO, word 8
        // TRIGGER, and word 16 INTEGRAL.
        std::string block =
            Words({power, 0, 1,    eval,     10,  0, maxVec, 0,   trigger, 0, 0,   3200, 3300,
                   0,     0, gain, integral, 600, 6, 1,      600, 6,       1, 128, 128,  128});
        ASSERT_EQ(Exchange(1, set, block).argument, 0);
    }

    // Teaches the current target into a row as the tool's TEACH DATA TO does (BEST HIT).
    void TeachRow(int row) {
        // Row r of the first teach half starts at byte 16 × r. Its first six words become X, Y,
        // tolerance 200, INT, tolerance 200 and 0.
        std::string f = Frame();
        std::string half = Exchange(2, 2).payload;
        half.replace(size_t(16 * row), 12,
                     Words({Word(f, FrameX), Word(f, FrameY), 200, Word(f, FrameInt), 200, 0}));
        ASSERT_EQ(Exchange(1, 2, half).argument, 0);
    }
};

TEST_F(Live, ColourTaughtFromLiveValuesIsDetectedDespiteNoise) {
    Parameters(1, 0, 3);
    const char* targets[] = {"red", "green", "yellow"};
    for (int row = 0; row < 3; ++row) {
        Control(std::string("target ") + targets[row]);
        TeachRow(row);
    }
    Control("noise 1");
    // With noise on, each taught target must still give its row in all 50 frames, and an untaught
    // blue target gives 255.
    for (int row = 0; row < 3; ++row) {
        Control(std::string("target ") + targets[row]);
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(Word(Frame(), FrameColor), row) << targets[row];
    }
    Control("target blue");
    EXPECT_EQ(Word(Frame(), FrameColor), 255);
}

struct HoldCase {
    int trigger;
    int heldColor;
};

TEST_F(Live, ExternalTriggerModesHoldTheirResult) {
    // IN0 is held for five red frames and then one green frame. After release, the most seen
    // colour is red (0), the last seen is green (1), and the third mode reports 255.
    const HoldCase cases[] = {{2, 0}, {3, 1}, {4, 255}}; // EXT1 most seen, EXT2 last, EXT3 fail
    for (const HoldCase& c : cases) {
        Parameters(1, 0, 2);
        Control("target red");
        TeachRow(0);
        Control("target green");
        TeachRow(1);
        Parameters(1, c.trigger, 2);
        EXPECT_EQ(Word(Frame(), FrameColor), 255) << "nothing held yet";
        Control("target red");
        Control("in0 on");
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Word(Frame(), FrameColor), 0);
        Control("target green");
        EXPECT_EQ(Word(Frame(), FrameColor), 1) << "live while triggered";
        Control("in0 off");
        Control("target blue");
        EXPECT_EQ(Word(Frame(), FrameColor), c.heldColor) << "trigger " << c.trigger;
        // An IN0 pulse ends this case's triggered state before the next case starts.
        Control("in0 on");
        Control("in0 off");
    }
}

TEST_F(Live, ParaTriggerSwitchesParameterSetWithIn0) {
    // Trigger 6 selects set 1 (power 800) while IN0 is on and set 0 (power 200) otherwise.
    Parameters(1, 6, 1, 200);
    Parameters(1, 6, 1, 800, 5, 1, 1);
    Control("target grey");
    int low = Word(Frame(), FrameRed);
    Control("in0 on");
    int high = Word(Frame(), FrameRed);
    EXPECT_GT(high, 3 * low / 2) << "set 1 has four times the power";
}

// Largest signed reading among words 0, 1, 2, 11, 12 and 13 of a frame.
int Brightest(const std::string& f) {
    int m = 0;
    for (int i : {0, 1, 2, 11, 12, 13})
        m = std::max(m, simtest::SignedWord(f, size_t(i)));
    return m;
}

// The tool's double-parameter search: GAIN, then INTEGRAL, then a bisection of POWER.
TEST_F(Live, DoubleParameterSearchConvergesOnBrightAndDarkTargets) {
    for (const char* target : {"white", "black"}) {
        Control(std::string("target ") + target);
        Control("noise 1");
        int gain = 1, integral = 1;
        auto measure = [&](int power) {
            Parameters(1, 0, 1, power, gain, integral);
            return Brightest(Frame());
        };
        // Raises GAIN up to 8 and then INTEGRAL up to 99 until full power reads above 3000.
        while (measure(1000) <= 3000 && (gain < 8 || integral < 99))
            gain < 8 ? ++gain : ++integral;
        int power = 512, value = measure(power);
        // Nine halving steps from 256 to 1 move POWER toward the power at which the reading is
        // 3000, capped at 1000. For example, a reading of at least 3000 at 512 lowers POWER to
        // 256.
        for (int step = 256; step >= 1; step /= 2) {
            power = std::min(1000, value >= 3000 ? power - step : power + step);
            value = measure(power);
        }
        EXPECT_NEAR(value, 3000, 60) << target << " gain " << gain << " integral " << integral;
    }
}

struct ScopeEdgeCase {
    const char* name;
    int mode, level;
    const char *before, *after;
    // trace selects which of the four frames holds the trace; mask selects the bits compared.
    int trace, mask; // the trace and bits that must change at the trigger sample
    bool rises;
};

TEST_F(Live, ScopeTriggersOnEachEdgeAtThePreTriggerPosition) {
    const ScopeEdgeCase cases[] = {
        {"rising blue", 1, 1500, "black", "blue", 2, 0xFFFF, true},
        {"falling blue", 2, 1500, "blue", "black", 2, 0xFFFF, false},
        // DIRECT LO: OUT0 goes low when row 0 is detected.
        {"colour 0", 3, 0, "blue", "red", 3, 1, false},
    };
    Parameters(1, 0, 1);
    Control("target red");
    TeachRow(0);
    for (const ScopeEdgeCase& c : cases) {
        const int pre = 64;
        Control(std::string("target ") + c.before);
        Exchange(110, 1, ScopeSettings(c.level, c.mode, pre, 2, 0));
        EXPECT_TRUE(Pump(0.05).empty()) << c.name;
        Control(std::string("target ") + c.after);
        std::vector<Response> frames = Split(Pump(0.05));
        ASSERT_EQ(frames.size(), 4u) << c.name;
        std::vector<int> trace = Unroll(frames[size_t(c.trace)].payload, pre);
        // The samples just before and at the pre-trigger position must change in the case's
        // direction. With a level set, they must also cross it.
        int before = trace[pre - 1] & c.mask, at = trace[pre] & c.mask;
        EXPECT_TRUE(c.rises ? before < at : before > at) << c.name;
        if (c.level) {
            EXPECT_TRUE(c.rises ? at >= c.level && before < c.level
                                : at <= c.level && before > c.level)
                << c.name;
        }
    }
}

TEST_F(Live, SelfTriggerHoldsTheMostSeenColourWhenRowZeroReturns) {
    Parameters(1, 0, 2);
    Control("target belt");
    TeachRow(0);
    Control("target red");
    TeachRow(1);
    // Trigger 1 triggers on a row other than row 0 and holds the colour after row 0 returns.
    Parameters(1, 1, 2);
    Control("target belt");
    std::string f = Frame();
    EXPECT_EQ(Word(f, FrameColor), 255);
    // Word 9 is the trigger flag.
    EXPECT_EQ(Word(f, 9), 0) << "not triggered on row 0";
    Control("target red");
    f = Frame();
    EXPECT_EQ(Word(f, FrameColor), 1);
    EXPECT_EQ(Word(f, 9), 1);
    Control("target belt");
    EXPECT_EQ(Word(Frame(), FrameColor), 1) << "held";
}

TEST_F(Live, TransTriggerLightsTheTransmitterOnlyWithIn0) {
    Parameters(1, 5, 1);
    Control("target white");
    // Word 11 reads the raw light. Turning IN0 on must raise it by more than 1000.
    int dark = Word(Frame(), FrameRaw);
    Control("in0 on");
    EXPECT_GT(Word(Frame(), FrameRaw), dark + 1000);
}

TEST_F(Live, ExternalTeachWritesRowZeroOnIn0) {
    std::string block =
        Words({500, 0, 1, 1, 10,  0, 1, 0,   0, 2, 0,   3200, 3300,
               0,   0, 5, 1, 600, 6, 1, 600, 6, 1, 128, 128,  128}); // EXTERN TEACH STAT1
    // With word 9 set to 2, IN0 writes the live X, Y and a tolerance of 200 into row 0, and the
    // new row is detected at once.
    Exchange(1, 0, block);
    Control("target green");
    std::string live = Frame();
    Control("in0 on");
    std::string half = Exchange(2, 2).payload;
    EXPECT_EQ(Word(half, 0), Word(live, FrameX));
    EXPECT_EQ(Word(half, 1), Word(live, FrameY));
    EXPECT_EQ(Word(half, 2), 200) << "BEST HIT tolerance";
    EXPECT_EQ(Word(Frame(), FrameColor), 0) << "detected at once";
}

TEST_F(Live, ThresholdTeachOnInOffStoresMidpointsInEeprom) {
    std::string block =
        Words({500, 0, 1, 4, 10,  0, 3, 2,   0, 1, 0,   3200, 3300,
               0,   0, 5, 1, 600, 6, 1, 600, 6, 1, 128, 128,  128}); // THD RGB, EXTERN TEACH ON
    // With IN0 on, dark and then bright readings are taken. Releasing IN0 stores thresholds, which
    // order 4 reloads from the EEPROM.
    Exchange(1, 0, block);
    Control("in0 on");
    Control("target black");
    std::string dark = Frame();
    Control("target white");
    std::string bright = Frame();
    Control("in0 off");
    Exchange(4);
    std::string half = Exchange(2, 2).payload;
    // Word 8 × c of the half is the midpoint of channel c. For example, readings of 100 and 3000
    // give 1550.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Word(half, size_t(8 * c)), (Word(dark, size_t(c)) + Word(bright, size_t(c))) / 2);
}
