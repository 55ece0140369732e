// The built kandelo4-qvx-sim program with a plain socket client, its control port and
// its pseudo-terminal.
#include "frames.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

using simtest::Request;
using simtest::Response;
using simtest::Split;

constexpr int WaitMs = 5000;

double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Reads from fd until done(data) holds, the peer closes or WaitMs pass.
template <class Done> std::string ReadUntil(int fd, Done done, bool* eof = nullptr) {
    std::string data;
    double end = Now() + WaitMs / 1000.0;
    while (!done(data) && Now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) {
            if (eof)
                *eof = true;
            break;
        }
        data.append(buf, size_t(n));
    }
    return data;
}

std::vector<Response> ReadFrames(int fd, size_t count, bool* eof = nullptr) {
    return Split(ReadUntil(
        fd, [count](const std::string& d) { return Split(d).size() >= count; }, eof));
}

void WriteAll(int fd, const std::string& bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
    return fd;
}

class Program : public ::testing::Test {
  protected:
    void SetUp() override {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execl(K4_SIM_EXE, K4_SIM_EXE, "--port", "any", "--control-port", "any", "--pty",
                  "--no-stdin", "--no-scene", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        stdoutFd = out[0];
        std::string lines = ReadUntil(stdoutFd, [](const std::string& d) {
            return d.find("control") != std::string::npos && d.back() == '\n';
        });
        ASSERT_EQ(std::sscanf(lines.c_str(), "tcp 127.0.0.1:%d", &port), 1) << lines;
        char path[64] = {};
        ASSERT_EQ(std::sscanf(std::strstr(lines.c_str(), "pty "), "pty %63s COM%d", path, &com), 2);
        ptyPath = path;
        ASSERT_EQ(std::sscanf(std::strstr(lines.c_str(), "control "), "control 127.0.0.1:%d",
                              &controlPort),
                  1);
        control = Connect(controlPort);
    }

    void TearDown() override {
        close(control);
        close(stdoutFd);
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    std::string Control(const std::string& line) {
        WriteAll(control, line + "\n");
        return ReadUntil(control, [](const std::string& d) {
            return d.find("ok\n") != std::string::npos || d.find("error") != std::string::npos;
        });
    }

    Response Exchange(int fd, int order, int argument = 0) {
        WriteAll(fd, Request(order, argument));
        std::vector<Response> r = ReadFrames(fd, 1);
        EXPECT_EQ(r.size(), 1u) << "order " << order;
        return r.empty() ? Response{} : r[0];
    }

    pid_t pid = -1;
    int stdoutFd = -1, control = -1;
    int port = 0, controlPort = 0, com = 0;
    std::string ptyPath;
};

TEST_F(Program, AnswersOverTcp) {
    int fd = Connect(port);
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
    ReadUntil(
        first, [](const std::string&) { return false; }, &eof);
    EXPECT_TRUE(eof);
    close(first);
    close(second);
}

TEST_F(Program, ResynchronisesAfterGarbage) {
    int fd = Connect(port);
    WriteAll(fd, std::string("\x55\x55\x13\x37\x55\x01\x02", 7) + Request(7));
    std::vector<Response> r = ReadFrames(fd, 1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, 7);
    close(fd);
}

TEST_F(Program, ControlPortInjectsFaultsAndLogsRequests) {
    int fd = Connect(port);
    EXPECT_EQ(Control("log clear"), "ok\n");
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
    std::string log = Control("log");
    EXPECT_NE(log.find("order=8"), std::string::npos) << log;
    EXPECT_NE(log.find("order=7"), std::string::npos) << log;
}

TEST_F(Program, AutomaticSendingOnIn0) {
    int fd = Connect(port);
    Exchange(fd, 30, 1);
    Control("in0 on");
    std::vector<Response> r = ReadFrames(fd, 1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload.size(), 42u);
    Exchange(fd, 30, 0);
    close(fd);
}

int OpenRaw(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    termios t;
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    tcflush(fd, TCIOFLUSH);
    return fd;
}

TEST_F(Program, PseudoTerminalSurvivesReopening) {
    EXPECT_EQ(com, 300 + std::atoi(ptyPath.c_str() + std::strlen("/dev/pts/")));
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = OpenRaw(ptyPath);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(Exchange(fd, 7).payload.size(), 72u) << "attempt " << attempt;
        EXPECT_EQ(Exchange(fd, 2, 3).payload.size(), 512u) << "attempt " << attempt;
        close(fd);
    }
}

TEST_F(Program, QuitEndsTheProgram) {
    EXPECT_EQ(Control("quit"), "ok\n");
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    pid = -1;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
