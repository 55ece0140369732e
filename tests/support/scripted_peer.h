// A sensor stand-in for transport tests: answers each request read from a file
// descriptor (accepted TCP socket or pty master) with the next scripted reply.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

struct PeerReply {
    std::vector<uint8_t> bytes; // written after the request has arrived
    int chunk = 0;              // >0: written in pieces of this size with short pauses
    bool close = false;         // close the connection instead of answering
    double headerDelay = 0;     // seconds before the first byte
    double payloadDelay = 0;    // seconds between the 8 header bytes and the rest
};

// Builds a response frame; the test restates the protocol instead of using the codec.
std::vector<uint8_t> ResponseFrame(uint8_t kind, uint16_t arg, const std::vector<uint8_t>& payload);
uint8_t TestCrc8(const uint8_t* p, size_t n);

class ScriptedPeer {
  public:
    // TCP: listens on 127.0.0.1 on a free port.
    static ScriptedPeer Tcp();
    // Pty: opens a raw pseudo-terminal; slavePath() is the device the tool opens.
    static ScriptedPeer Pty();
    ScriptedPeer(ScriptedPeer&&) noexcept;
    ~ScriptedPeer();

    // Answers the requests in turn; with `forever` the last reply repeats until Stop().
    void Script(std::vector<PeerReply> replies, bool forever = false);
    int port() const { return port_; }
    const std::string& slavePath() const { return slavePath_; }
    int slaveNumber() const;
    std::vector<std::vector<uint8_t>> Requests() const;
    void Stop();

  private:
    ScriptedPeer() = default;
    void Serve();
    // Returns true when the script closed the descriptor.
    bool ServeFd(int fd);
    int listenFd_ = -1;
    int masterFd_ = -1;
    int port_ = 0;
    std::string slavePath_;
    std::vector<PeerReply> replies_;
    bool forever_ = false;
    std::vector<std::vector<uint8_t>> requests_;
    mutable std::atomic<bool> busy_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
