// The built kandelo4-qvx-sim program for tests: spawned with free ports, a pty and its
// control port, and a plain socket client for it.
#pragma once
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
#include <time.h>
#include <unistd.h>

namespace simtest {

// Upper bound in milliseconds for every wait: ReadUntil here and the retry loop in the socket
// tests.
constexpr int WaitMs = 5000;

// Uses a monotonic clock, so wall-clock changes do not shift the deadlines.
inline double Now() {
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
        // Polling in 50 ms slices lets the loop recheck the deadline even when nothing arrives.
        if (poll(&p, 1, 50) <= 0)
            continue;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        // A read of zero and a read error both count as the peer closing, and either one ends the
        // wait at once.
        if (n <= 0) {
            if (eof)
                *eof = true;
            break;
        }
        data.append(buf, size_t(n));
    }
    return data;
}

// Re-splits all data received so far on each check and stops once count complete frames exist;
// extra frames that arrived in the same read are returned too.
inline std::vector<Response> ReadFrames(int fd, size_t count, bool* eof = nullptr) {
    return Split(ReadUntil(
        fd, [count](const std::string& d) { return Split(d).size() >= count; }, eof));
}

inline void WriteAll(int fd, const std::string& bytes) {
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

inline int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    // The socket is returned even when connect fails, so callers see the failure only through this
    // expectation.
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
    return fd;
}

// One running program; the destructor ends it.
class SimProgram {
  public:
    // sensors > 1: more sensors of one process; the first is the one served here, the
    // lines of all are in `lines`.
    explicit SimProgram(int sensors = 1) {
        int out[2];
        EXPECT_EQ(pipe(out), 0);
        const std::string count = std::to_string(sensors);
        pid = fork();
        // In the child, stdout goes into the pipe so the parent can read the announced addresses,
        // and the port value "any" lets the program pick free ports; the child exits with 127 if
        // exec fails.
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execl(K4_SIM_EXE, K4_SIM_EXE, "--port", "any", "--control-port", "any", "--pty",
                  "--no-stdin", "--no-scene", "--sensors", count.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        stdoutFd = out[0];
        // Waits until one control line per sensor has appeared and the output ends on a complete
        // line.
        lines = ReadUntil(stdoutFd, [sensors](const std::string& d) {
            size_t controls = 0;
            for (size_t at = 0; (at = d.find("control", at)) != std::string::npos; ++at)
                ++controls;
            return controls == size_t(sensors) && d.back() == '\n';
        });
        char path[64] = {};
        const char* pty = std::strstr(lines.c_str(), "pty ");
        const char* ctl = std::strstr(lines.c_str(), "control ");
        // Only the first tcp, pty and control lines are parsed, and these belong to the first
        // sensor; the buffer limits the pty path to 63 characters.
        ready = std::sscanf(lines.c_str(), "tcp 127.0.0.1:%d", &port) == 1 && pty && ctl &&
                std::sscanf(pty, "pty %63s COM%d", path, &com) == 2 &&
                std::sscanf(ctl, "control 127.0.0.1:%d", &controlPort) == 1;
        EXPECT_TRUE(ready) << lines;
        ptyPath = path;
        control = ready ? Connect(controlPort) : -1;
    }

    ~SimProgram() {
        close(control);
        close(stdoutFd);
        // pid is -1 when fork failed or when a test has already reaped the program.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    std::string Control(const std::string& line) {
        WriteAll(control, line + "\n");
        // A reply ends at "ok\n" or at any text that contains "error".
        return ReadUntil(control, [](const std::string& d) {
            return d.find("ok\n") != std::string::npos || d.find("error") != std::string::npos;
        });
    }

    bool ready = false;
    std::string lines;
    pid_t pid = -1;
    int stdoutFd = -1, control = -1;
    int port = 0, controlPort = 0, com = 0;
    std::string ptyPath;
};

// Sends one request and waits for one frame; on timeout the expectation fails and an empty
// Response is returned.
inline Response Exchange(int fd, int order, int argument = 0) {
    WriteAll(fd, Request(order, argument));
    std::vector<Response> r = ReadFrames(fd, 1);
    EXPECT_EQ(r.size(), 1u) << "order " << order;
    return r.empty() ? Response{} : r[0];
}

} // namespace simtest
