/*
 * Plays a sensor for transport tests, either listening on a loopback TCP port or holding a raw
 * pseudo-terminal. Script stops any running worker, stores the replies, clears the logged requests
 * and starts a thread that runs Serve. Serve waits for a TCP client, or uses the pty master
 * directly, and ServeFd reads each request, first its 8 header bytes and then the payload length
 * they give, logs it under the mutex, and writes the matching reply with its delays and chunking.
 * The stop flag is read by every wait and read loop, so Stop and the destructor can join the
 * thread within about 50 ms.
 */
#include "scripted_peer.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

// One mutex for every peer, guarding the requests_ that Script clears, ServeFd appends to and
// Requests copies.
std::mutex requestsMutex;

// One byte of a bitwise, right-shifting CRC-8: eight shifts, with the constant XORed in whenever
// the low bit is set.
uint8_t Crc8Step(uint8_t crc) {
    for (int i = 0; i < 8; ++i)
        crc = (crc & 1) ? uint8_t((crc >> 1) ^ 0x8C) : uint8_t(crc >> 1);
    return crc;
}

// Reads exactly n bytes or fails on stop/EOF.
bool ReadExact(int fd, uint8_t* out, size_t n, const std::atomic<bool>& stop) {
    size_t got = 0;
    // Polls in 50 ms steps so that a stop request is seen even when no data arrives.
    while (got < n && !stop) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        ssize_t r = read(fd, out + got, n - got);
        // End of file or a read error ends the read with failure.
        if (r <= 0)
            return false;
        got += size_t(r);
    }
    return got == n;
}

void WriteAll(int fd, const uint8_t* p, size_t n) {
    // Writes may be partial, so the loop continues from where the previous write ended; it gives
    // up on the first failed write.
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w <= 0)
            return;
        p += w;
        n -= size_t(w);
    }
}

// chunk > 0: pieces of that size with short pauses, as a slow line delivers them.
void WriteInChunks(int fd, const uint8_t* p, size_t n, int chunk) {
    // Chunk 0 or below writes everything in one step; 10 bytes with chunk 4 go out as 4, 4 and 2
    // with a pause after each.
    size_t step = chunk > 0 ? size_t(chunk) : n;
    for (size_t at = 0; at < n; at += step) {
        WriteAll(fd, p + at, std::min(step, n - at));
        if (chunk > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

// False when the test stopped the peer meanwhile.
bool PauseUnlessStopped(double seconds, const std::atomic<bool>& stop) {
    // Sleeps in 5 ms steps so that a stop request cuts the delay short.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!stop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !stop;
}

} // namespace

uint8_t TestCrc8(const uint8_t* p, size_t n) {
    // The checksum starts at 0xAA and passes each byte XORed into it through Crc8Step.
    uint8_t crc = 0xAA;
    for (size_t i = 0; i < n; ++i)
        crc = Crc8Step(uint8_t(crc ^ p[i]));
    return crc;
}

std::vector<uint8_t> ResponseFrame(uint8_t kind, uint16_t arg,
                                   const std::vector<uint8_t>& payload) {
    // Frame layout: 0x55, the kind, the argument and the payload length, each little-endian, then
    // the payload checksum, the header checksum over the first 7 bytes, and the payload.
    std::vector<uint8_t> f = {0x55,
                              kind,
                              uint8_t(arg),
                              uint8_t(arg >> 8),
                              uint8_t(payload.size()),
                              uint8_t(payload.size() >> 8)};
    f.push_back(TestCrc8(payload.data(), payload.size()));
    f.push_back(TestCrc8(f.data(), 7));
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

ScriptedPeer ScriptedPeer::Tcp() {
    ScriptedPeer peer;
    peer.listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Port 0 in addr lets bind choose a free port; getsockname then reads back the one chosen.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(peer.listenFd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        listen(peer.listenFd_, 4) != 0 ||
        getsockname(peer.listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("listen failed");
    peer.port_ = ntohs(addr.sin_port);
    return peer;
}

ScriptedPeer ScriptedPeer::Pty() {
    ScriptedPeer peer;
    int slave = -1;
    char name[128] = {};
    if (openpty(&peer.masterFd_, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    termios t{};
    tcgetattr(slave, &t);
    // Raw mode, so bytes pass the terminal unchanged in both directions.
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    // Keeping the slave open keeps the master readable while the tool reopens it.
    peer.slavePath_ = name;
    // port_ holds the slave descriptor here, not a port number; the destructor closes it together
    // with the master.
    peer.port_ = slave;
    return peer;
}

ScriptedPeer::ScriptedPeer(ScriptedPeer&& o) noexcept
    : listenFd_(o.listenFd_), masterFd_(o.masterFd_), port_(o.port_),
      slavePath_(std::move(o.slavePath_)) {
    // Only the descriptors are marked taken, so the moved-from object's destructor closes nothing;
    // it does not close port_ because masterFd_ is -1.
    o.listenFd_ = o.masterFd_ = -1;
}

ScriptedPeer::~ScriptedPeer() {
    // The thread uses the descriptors, so it is joined before they are closed.
    Stop();
    if (listenFd_ >= 0)
        close(listenFd_);
    if (masterFd_ >= 0) {
        close(masterFd_);
        close(port_);
    }
}

int ScriptedPeer::slaveNumber() const {
    // The number after the last slash of the slave path, e.g. 3 for /dev/pts/3.
    return std::stoi(slavePath_.substr(slavePath_.rfind('/') + 1));
}

void ScriptedPeer::Script(std::vector<PeerReply> replies, bool forever) {
    // A running script is ended first, so only one worker thread ever reads the descriptor.
    Stop();
    stop_ = false;
    replies_ = std::move(replies);
    forever_ = forever;
    {
        std::lock_guard<std::mutex> lock(requestsMutex);
        requests_.clear();
    }
    thread_ = std::thread([this] { Serve(); });
}

std::vector<std::vector<uint8_t>> ScriptedPeer::Requests() const {
    std::lock_guard<std::mutex> lock(requestsMutex);
    return requests_;
}

void ScriptedPeer::Stop() {
    stop_ = true;
    // join waits for the thread to notice the flag, within one poll or sleep step.
    if (thread_.joinable())
        thread_.join();
}

void ScriptedPeer::Serve() {
    if (masterFd_ >= 0) {
        // On a pty the script runs once on the master; there is no connection to wait for or hold.
        ServeFd(masterFd_);
        return;
    }

    int fd = -1;
    // Waits for one client in 50 ms polls; a stop before it connects ends Serve without serving.
    while (!stop_ && fd < 0) {
        pollfd p{listenFd_, POLLIN, 0};
        if (poll(&p, 1, 50) > 0)
            fd = accept(listenFd_, nullptr, nullptr);
    }
    if (fd < 0)
        return;
    if (ServeFd(fd))
        return;
    // Hold the connection until the test is done.
    while (!stop_)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Closed only after the test stops the peer, so the tool sees no end of file in the meantime.
    close(fd);
}

bool ScriptedPeer::ServeFd(int fd) {
    // With forever the loop only ends on a failure, a close or a stop; its index stays on the last
    // reply. An empty script serves nothing.
    for (size_t turn = 0; turn < replies_.size() || (forever_ && !replies_.empty()); ++turn) {
        const PeerReply& reply = replies_[std::min(turn, replies_.size() - 1)];
        uint8_t header[8];
        if (!ReadExact(fd, header, 8, stop_))
            return false;
        std::vector<uint8_t> request(header, header + 8);
        // The request's payload length is little-endian in header bytes 4 and 5, as in the reply
        // frames.
        size_t length = size_t(header[4] | (header[5] << 8));
        request.resize(8 + length);
        if (length && !ReadExact(fd, request.data() + 8, length, stop_))
            return false;
        // Only requests that meet a scripted reply are logged, so the repeats of a forever script
        // leave requests_ as it was.
        if (turn < replies_.size()) {
            std::lock_guard<std::mutex> lock(requestsMutex);
            requests_.push_back(request);
        }
        if (reply.close) {
            close(fd);
            return true;
        }
        // Replies shorter than 8 bytes have only a header part, and the payload delay then comes
        // before nothing.
        size_t headerEnd = std::min<size_t>(8, reply.bytes.size());
        if (!PauseUnlessStopped(reply.headerDelay, stop_))
            return false;
        WriteInChunks(fd, reply.bytes.data(), headerEnd, reply.chunk);
        if (!PauseUnlessStopped(reply.payloadDelay, stop_))
            return false;
        WriteInChunks(fd, reply.bytes.data() + headerEnd, reply.bytes.size() - headerEnd,
                      reply.chunk);
    }
    // Running out of replies, or being stopped, returns false, so Serve holds a TCP connection
    // open.
    return false;
}
