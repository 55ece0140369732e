// The virtual sensor's transports: a poll() loop over the TCP listener and its client,
// a pseudo-terminal, the control port and standard input.
#pragma once
#include "sim/sim.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace sim {

struct ServerConfig {
    int port = 5000; // 0: no TCP server; -1: any free port
    bool pty = false;
    int controlPort = 0; // 0: none; -1: any free port
    bool stdinControl = true;
};

struct ServerInfo {
    int port = 0;
    int controlPort = 0;
    std::string ptyPath;
    int comNumber = 0;
};

// COM number the tool maps to a pseudo-terminal slave: COM300 + k for /dev/pts/k.
int ComNumberForPty(const std::string& path);

double MonotonicSeconds();

// Serves one sensor per Sim and config from one poll loop: opens the transports, prints
// where they are to info, then serves until "quit" on any of them, a SIGINT/SIGTERM or
// *stop. Returns 0, or 1 when a transport could not be opened.
int RunServers(const std::vector<Sim*>& sims, const std::vector<ServerConfig>& cfgs,
               const std::atomic<bool>* stop, std::FILE* info);

} // namespace sim
