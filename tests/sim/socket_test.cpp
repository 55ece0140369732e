// The built kandelo4-qvx-sim program with a plain socket client, its control port and
// its pseudo-terminal.
#include "program.h"

#include <gtest/gtest.h>

#include <sstream>
#include <termios.h>

namespace {

using namespace simtest;

class Program : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(sim.ready); }

    std::string Control(const std::string& line) { return sim.Control(line); }

    SimProgram sim;
    // These are references into sim, so a test that clears pid changes the value the destructor
    // checks.
    int& port = sim.port;
    int& com = sim.com;
    pid_t& pid = sim.pid;
    std::string& ptyPath = sim.ptyPath;
};

TEST_F(Program, AnswersOverTcp) {
    int fd = Connect(port);
    // Order 7's payload begins with the identification text, order 15 answers with 4711 in its
    // argument, and order 8 answers with a 42-byte payload.
    Response id = Exchange(fd, 7);
    EXPECT_TRUE(id.headerOk && id.dataOk);
    EXPECT_EQ(id.payload.substr(0, 17), "KANDELO4 QVX V1.1");
    EXPECT_EQ(Exchange(fd, 15).argument, 4711);
    EXPECT_EQ(Exchange(fd, 8).payload.size(), 42u);
    close(fd);
}

TEST_F(Program, NewClientReplacesTheOldOne) {
    int first = Connect(port);
    Exchange(first, 7);
    int second = Connect(port);
    EXPECT_EQ(Exchange(second, 8).payload.size(), 42u);
    bool eof = false;
    // The older connection must see end of file; the never-true predicate keeps reading until the
    // peer closes or WaitMs pass.
    ReadUntil(
        first, [](const std::string&) { return false; }, &eof);
    EXPECT_TRUE(eof);
    close(first);
    close(second);
}

TEST_F(Program, ResynchronisesAfterGarbage) {
    int fd = Connect(port);
    // Seven leading bytes that form no valid frame come before a real request, and exactly one
    // reply, to order 7, must follow.
    WriteAll(fd, std::string("\x55\x55\x13\x37\x55\x01\x02", 7) + Request(7));
    std::vector<Response> r = ReadFrames(fd, 1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, 7);
    close(fd);
}

TEST_F(Program, ControlPortInjectsFaultsAndLogsRequests) {
    int fd = Connect(port);
    EXPECT_EQ(Control("log clear"), "ok\n");
    // The fault makes order 8 answer with kind 0 and argument 1. Then "fault any close" closes the
    // link on the next request, so no frame arrives.
    EXPECT_EQ(Control("fault 8 status 1"), "ok\n");
    Response status = Exchange(fd, 8);
    EXPECT_EQ(status.kind, 0);
    EXPECT_EQ(status.argument, 1);
    EXPECT_EQ(Control("fault any close"), "ok\n");
    WriteAll(fd, Request(7));
    bool eof = false;
    EXPECT_TRUE(ReadFrames(fd, 1, &eof).empty());
    EXPECT_TRUE(eof);
    close(fd);
    // The log was cleared at the start and must still list both orders, including the one answered
    // by closing.
    std::string log = Control("log");
    EXPECT_NE(log.find("order=8"), std::string::npos) << log;
    EXPECT_NE(log.find("order=7"), std::string::npos) << log;
}

TEST_F(Program, AutomaticSendingOnIn0) {
    int fd = Connect(port);
    // Order 30 with argument 1 turns on sending on IN0, so raising the input yields a 42-byte
    // frame without any request; argument 0 turns it off again.
    Exchange(fd, 30, 1);
    Control("in0 on");
    std::vector<Response> r = ReadFrames(fd, 1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload.size(), 42u);
    Exchange(fd, 30, 0);
    close(fd);
}

int OpenRaw(const std::string& path) {
    // Raw mode keeps the line discipline from changing frame bytes, and the flush drops anything
    // left over from an earlier opening.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    termios t;
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    tcflush(fd, TCIOFLUSH);
    return fd;
}

TEST_F(Program, PseudoTerminalSurvivesReopening) {
    // The announced COM number is 300 plus the number after /dev/pts/; for example, /dev/pts/5
    // gives 305.
    EXPECT_EQ(com, 300 + std::atoi(ptyPath.c_str() + std::strlen("/dev/pts/")));
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = OpenRaw(ptyPath);
        ASSERT_GE(fd, 0);
        // Over the terminal, order 7 returns 72 bytes and order 2 with argument 3 returns 512;
        // each of the three openings must get both.
        EXPECT_EQ(Exchange(fd, 7).payload.size(), 72u) << "attempt " << attempt;
        EXPECT_EQ(Exchange(fd, 2, 3).payload.size(), 512u) << "attempt " << attempt;
        close(fd);
    }
}

bool Refused(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    // Unlike Connect, a failure here is the expected result and raises no test failure.
    bool refused = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0;
    close(fd);
    return refused;
}

void Sleep(double seconds) {
    // Splits the seconds into whole and fractional parts; for example, 1.5 becomes 1 s and
    // 500000000 ns.
    timespec ts{time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9)};
    nanosleep(&ts, nullptr);
}

// Tries what comes back after a drop for up to WaitMs.
template <class Ready> bool Eventually(Ready ready) {
    // Checks every 50 ms until ready holds or WaitMs have passed.
    for (double end = Now() + WaitMs / 1000.0; Now() < end; Sleep(0.05))
        if (ready())
            return true;
    return false;
}

TEST_F(Program, DropClosesTheLinksAndRefusesNewOnesForItsTime) {
    int tcp = Connect(port);
    int pty = OpenRaw(ptyPath);
    ASSERT_GE(pty, 0);
    EXPECT_EQ(Exchange(pty, 7).payload.size(), 72u);
    EXPECT_EQ(Control("drop 1"), "ok\n");
    for (int fd : {tcp, pty}) {
        bool eof = false;
        ReadUntil(
            fd, [](const std::string&) { return false; }, &eof);
        EXPECT_TRUE(eof) << "fd " << fd;
        close(fd);
    }
    // Right after the drop the port refuses connections. Within WaitMs it must accept and answer
    // again, and the terminal must open again as well.
    EXPECT_TRUE(Refused(port));
    EXPECT_TRUE(Eventually([&] { return !Refused(port); }));
    tcp = Connect(port);
    EXPECT_EQ(Exchange(tcp, 15).argument, 4711);
    close(tcp);
    EXPECT_TRUE(Eventually([&] { return (pty = OpenRaw(ptyPath)) >= 0; }));
    EXPECT_EQ(Exchange(pty, 15).argument, 4711);
    close(pty);
}

TEST_F(Program, PauseLeavesRequestsUnanswered) {
    int fd = Connect(port);
    EXPECT_EQ(Control("pause 1"), "ok\n");
    WriteAll(fd, Request(7));
    // Order 7, sent while paused, is dropped rather than delayed: after the wait, only the answer
    // to order 15 arrives.
    Sleep(1.5);
    WriteAll(fd, Request(15));
    std::vector<Response> r = ReadFrames(fd, 1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, 15);
    // A non-numeric argument is rejected with a reply that starts with "error".
    EXPECT_EQ(Control("pause x").substr(0, 5), "error");
    close(fd);
}

TEST_F(Program, QuitEndsTheProgram) {
    EXPECT_EQ(Control("quit"), "ok\n");
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Cleared because the program is already reaped, so the destructor neither signals it nor
    // waits on it.
    pid = -1;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Programs, SeveralSensorsEachWithItsSerialNumberAndControl) {
    SimProgram sim(3);
    ASSERT_TRUE(sim.ready);
    std::vector<int> ports, controls;
    std::istringstream lines(sim.lines);
    for (std::string line; std::getline(lines, line);) {
        int p = 0;
        // Each sensor announces one tcp line and one control line, and their order gives the
        // sensor index.
        if (std::sscanf(line.c_str(), "tcp 127.0.0.1:%d", &p) == 1)
            ports.push_back(p);
        else if (std::sscanf(line.c_str(), "control 127.0.0.1:%d", &p) == 1)
            controls.push_back(p);
    }
    ASSERT_EQ(ports.size(), 3u);
    ASSERT_EQ(controls.size(), 3u);
    std::vector<int> fds;
    for (size_t k = 0; k < 3; ++k) {
        fds.push_back(Connect(ports[k]));
        // Each sensor answers order 15 with its own argument, counting up from 4711.
        EXPECT_EQ(Exchange(fds[k], 15).argument, 4711 + int(k));
    }
    // The second's control drops the second only.
    int control = Connect(controls[1]);
    // "drop 2", sent to the second sensor's control port, must make only that sensor's port
    // refuse, while the first and third sensors keep answering on their open links.
    WriteAll(control, "drop 2\n");
    ReadUntil(control, [](const std::string& d) { return d.find("ok\n") != std::string::npos; });
    EXPECT_TRUE(Eventually([&] { return Refused(ports[1]); }));
    EXPECT_EQ(Exchange(fds[0], 15).argument, 4711);
    EXPECT_EQ(Exchange(fds[2], 15).argument, 4713);
    for (int fd : fds)
        close(fd);
    close(control);
}

} // namespace
