#include "sim/server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace sim {
namespace {

constexpr size_t MaxPendingOut = 1 << 16;
constexpr double StopCheck = 0.05;
// While the pty waits for its old name to come free after a drop.
constexpr double PtyRetry = 0.1;

volatile std::sig_atomic_t signalSeen = 0;

void OnSignal(int) {
    signalSeen = 1;
}

bool SignalSeen() {
    return signalSeen != 0;
}

void CatchSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // Started in the background of a terminal, reading stdin fails instead of stopping us.
    signal(SIGTTIN, SIG_IGN);
}

struct Channel {
    int fd = -1;
    std::string buffer; // received control text, or bytes waiting to be written
};

struct Server {
    Server(Sim& s, const ServerConfig& c) : sim(s), cfg(c) {}
    Sim& sim;
    const ServerConfig& cfg;
    int listenFd = -1, ctlListenFd = -1;
    Channel client; // TCP client of the sensor protocol
    int ptyMaster = -1, ptySlave = -1;
    int activeFd = -1; // where replies go: the link that last sent a request
    std::string pendingOut;
    std::vector<Channel> controls;
    bool stdinOpen = false;
    bool quit = false;
    ServerInfo where;
    bool dropped = false;      // links closed by the control command drop
    bool ptyMissing = false;   // the pty is to come back under its old name
    size_t firstFd = 0;        // where this server's descriptors start in the poll list
    size_t polledControls = 0; // control channels in the poll list
    std::FILE* info = nullptr; // where each random fault is printed as it begins
    long faultsPrinted = 0;
};

void SetNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void CloseFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// Listens on 127.0.0.1 only; port -1 takes any free port. Returns the fd and the port.
int Listen(int port, int& bound) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port < 0 ? 0 : port));
    socklen_t len = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    SetNonBlocking(fd);
    bound = ntohs(a.sin_port);
    return fd;
}

// The slave stays open here, so the tool can open and close it at will without the
// master seeing a hang-up; raw mode makes it a plain 8N1 line.
bool OpenPty(Server& sv, std::string& path) {
    sv.ptyMaster = posix_openpt(O_RDWR | O_NOCTTY);
    if (sv.ptyMaster < 0 || grantpt(sv.ptyMaster) != 0 || unlockpt(sv.ptyMaster) != 0)
        return false;
    path = ptsname(sv.ptyMaster);
    sv.ptySlave = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (sv.ptySlave < 0)
        return false;
    termios t;
    tcgetattr(sv.ptySlave, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B115200);
    tcsetattr(sv.ptySlave, TCSANOW, &t);
    SetNonBlocking(sv.ptyMaster);
    return true;
}

speed_t SpeedFor(int baud) {
    switch (baud) {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 921600:
        return B921600;
    default:
        return B115200;
    }
}

void ApplyBaudrate(Server& sv) {
    static const int rates[] = {9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    sv.sim.baudChanged = false;
    if (sv.ptySlave < 0)
        return;
    termios t;
    tcgetattr(sv.ptySlave, &t);
    cfsetspeed(&t, SpeedFor(sv.sim.baudIndex < 8 ? rates[sv.sim.baudIndex] : 115200));
    tcsetattr(sv.ptySlave, TCSANOW, &t);
}

ssize_t WriteFd(int fd, const char* p, size_t n) {
    ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0 && errno == ENOTSOCK)
        w = write(fd, p, n);
    return w;
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t w = WriteFd(fd, text.data() + done, text.size() - done);
        if (w <= 0)
            return;
        done += size_t(w);
    }
}

void DropClient(Server& sv) {
    if (sv.activeFd == sv.client.fd) {
        sv.activeFd = -1;
        sv.pendingOut.clear();
        SimLinkReset(sv.sim);
    }
    CloseFd(sv.client.fd);
}

void FlushOutput(Server& sv, double now) {
    std::string out;
    bool closeLink = SimTakeOutput(sv.sim, now, out);
    if (sv.activeFd >= 0 && sv.pendingOut.size() + out.size() <= MaxPendingOut)
        sv.pendingOut += out;
    while (sv.activeFd >= 0 && !sv.pendingOut.empty()) {
        ssize_t w = WriteFd(sv.activeFd, sv.pendingOut.data(), sv.pendingOut.size());
        if (w <= 0)
            break;
        sv.pendingOut.erase(0, size_t(w));
    }
    if (sv.sim.baudChanged && sv.pendingOut.empty())
        ApplyBaudrate(sv);
    if (closeLink && sv.activeFd >= 0 && sv.activeFd == sv.client.fd)
        DropClient(sv);
}

void Feed(Server& sv, int fd, const char* data, size_t n) {
    if (fd != sv.activeFd) {
        sv.pendingOut.clear();
        SimLinkReset(sv.sim);
        sv.activeFd = fd;
    }
    SimReceive(sv.sim, reinterpret_cast<const uint8_t*>(data), n, MonotonicSeconds());
}

void AcceptClient(Server& sv) {
    int fd = accept(sv.listenFd, nullptr, nullptr);
    if (fd < 0)
        return;
    DropClient(sv); // a new client replaces the old one
    SetNonBlocking(fd);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sv.client.fd = fd;
    sv.activeFd = fd;
    sv.pendingOut.clear();
    SimLinkReset(sv.sim);
}

void ReadLink(Server& sv, int fd, bool isClient) {
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0)
        Feed(sv, fd, buf, size_t(n));
    else if (isClient && (n == 0 || (errno != EAGAIN && errno != EINTR)))
        DropClient(sv);
}

// Runs the complete lines in a control buffer; returns false when the peer is gone.
bool ReadControl(Server& sv, Channel& c, int outFd) {
    char buf[1024];
    ssize_t n = read(c.fd, buf, sizeof buf);
    if (n <= 0)
        return n < 0 && (errno == EAGAIN || errno == EINTR);
    c.buffer.append(buf, size_t(n));
    size_t eol;
    while ((eol = c.buffer.find('\n')) != std::string::npos) {
        std::string line = c.buffer.substr(0, eol);
        c.buffer.erase(0, eol + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "quit") {
            sv.quit = true;
            WriteAll(outFd, "ok\n");
            return true;
        }
        WriteAll(outFd, SimControl(sv.sim, line, MonotonicSeconds()));
    }
    if (c.buffer.size() > 4096)
        c.buffer.clear();
    return true;
}

void AcceptControl(Server& sv) {
    int fd = accept(sv.ctlListenFd, nullptr, nullptr);
    if (fd >= 0)
        sv.controls.push_back({fd, {}});
}

timespec Timeout(double seconds) {
    seconds = std::max(0.0, seconds);
    timespec ts;
    ts.tv_sec = time_t(seconds);
    ts.tv_nsec = long((seconds - double(ts.tv_sec)) * 1e9);
    return ts;
}

// A hung-up pty keeps its number while its old slave is open (ours until now, the
// tool's until it closes the port); the new one is taken only under the old name, so
// the printed COM number stays right. Names are handed out lowest free first: lower
// free ones are held until the old one comes.
void ReopenPty(Server& sv) {
    CloseFd(sv.ptySlave);
    std::vector<int> held;
    std::string path;
    while (OpenPty(sv, path) && path != sv.where.ptyPath &&
           ComNumberForPty(path) < sv.where.comNumber) {
        held.push_back(sv.ptyMaster);
        CloseFd(sv.ptySlave);
        sv.ptyMaster = -1;
    }
    for (int& fd : held)
        CloseFd(fd);
    if (path == sv.where.ptyPath && sv.ptySlave >= 0) {
        sv.ptyMissing = false;
        return;
    }
    CloseFd(sv.ptySlave);
    CloseFd(sv.ptyMaster);
}

// drop: the TCP client and the listener close (connections are refused), the pty
// hangs up; all come back when the time is over.
void FollowDrop(Server& sv, double now) {
    bool dropping = now < sv.sim.droppedUntil;
    if (dropping && !sv.dropped) {
        // The listener first: a client that sees its connection end finds no new one.
        CloseFd(sv.listenFd);
        DropClient(sv);
        if (sv.ptyMaster >= 0) {
            if (sv.activeFd == sv.ptyMaster) {
                sv.activeFd = -1;
                sv.pendingOut.clear();
                SimLinkReset(sv.sim);
            }
            // Our slave keeps the number taken, so no other pty gets it meanwhile.
            CloseFd(sv.ptyMaster);
            sv.ptyMissing = true;
        }
        sv.dropped = true;
    } else if (!dropping) {
        sv.dropped = false;
    }
    if (sv.dropped)
        return;
    if (sv.where.port != 0 && sv.listenFd < 0)
        sv.listenFd = Listen(sv.where.port, sv.where.port);
    if (sv.ptyMissing)
        ReopenPty(sv);
}

// Something of a drop still to undo once its time is over.
bool Restoring(const Server& sv) {
    return sv.ptyMissing || (sv.where.port != 0 && sv.listenFd < 0);
}

// Each fault as it begins, on the wall clock, so a long run can be checked against
// the times in a record file after the bounded log has forgotten it.
void PrintNewFaults(Server& sv, double now) {
    const std::deque<FaultEvent>& log = sv.sim.faultLog;
    long unprinted = std::min<long>(sv.sim.faultsLogged - sv.faultsPrinted, long(log.size()));
    sv.faultsPrinted = sv.sim.faultsLogged;
    if (!sv.info || unprinted == 0)
        return;
    timespec wall;
    clock_gettime(CLOCK_REALTIME, &wall);
    double epochOffset = double(wall.tv_sec) + double(wall.tv_nsec) * 1e-9 - now;
    for (auto f = log.end() - unprinted; f != log.end(); ++f)
        std::fprintf(sv.info, "fault %.3f %s %.3f\n", f->time + epochOffset, f->kind.c_str(),
                     f->seconds);
    std::fflush(sv.info);
}

// Adds the server's descriptors to fds (remembering where they start) and lowers wait to
// its next due event.
void PrepareServe(Server& sv, bool bounded, std::vector<pollfd>& fds, double& wait) {
    double now = MonotonicSeconds();
    SimAdvance(sv.sim, now);
    PrintNewFaults(sv, now);
    FollowDrop(sv, now);
    FlushOutput(sv, now);
    wait = std::min(wait, SimNextEvent(sv.sim, now) - now);
    if (sv.dropped)
        wait = std::min(wait, sv.sim.droppedUntil - now);
    else if (Restoring(sv))
        wait = std::min(wait, PtyRetry);
    if (bounded)
        wait = std::min(wait, StopCheck);
    sv.firstFd = fds.size();
    sv.polledControls = sv.controls.size();
    auto add = [&fds](int fd, short events) { fds.push_back({fd, events, 0}); };
    add(sv.listenFd, POLLIN);
    add(sv.client.fd,
        short(POLLIN | (sv.activeFd == sv.client.fd && !sv.pendingOut.empty() ? POLLOUT : 0)));
    add(sv.ptyMaster,
        short(POLLIN | (sv.activeFd == sv.ptyMaster && !sv.pendingOut.empty() ? POLLOUT : 0)));
    add(sv.ctlListenFd, POLLIN);
    add(sv.stdinOpen ? STDIN_FILENO : -1, POLLIN);
    for (const Channel& c : sv.controls)
        add(c.fd, POLLIN);
}

void DispatchServe(Server& sv, const pollfd* fds, Channel& stdinChannel) {
    if (fds[0].revents & POLLIN)
        AcceptClient(sv);
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR) && sv.client.fd >= 0)
        ReadLink(sv, sv.client.fd, true);
    if (fds[2].revents & POLLIN)
        ReadLink(sv, sv.ptyMaster, false);
    if (fds[3].revents & POLLIN)
        AcceptControl(sv);
    if (fds[4].revents & (POLLIN | POLLHUP))
        sv.stdinOpen = ReadControl(sv, stdinChannel, STDOUT_FILENO);
    // A channel accepted above was not polled this round.
    for (size_t i = 0; i < sv.polledControls; ++i) {
        Channel& c = sv.controls[i];
        if (fds[5 + i].revents & (POLLIN | POLLHUP | POLLERR) && !ReadControl(sv, c, c.fd))
            CloseFd(c.fd);
    }
    std::erase_if(sv.controls, [](const Channel& c) { return c.fd < 0; });
}

// One ppoll over every sensor's descriptors, so many sensors cost one wake-up per event.
void ServeOnce(std::vector<Server>& servers, Channel& stdinChannel, bool bounded) {
    std::vector<pollfd> fds;
    double wait = Never;
    for (Server& sv : servers)
        PrepareServe(sv, bounded, fds, wait);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    timespec ts = Timeout(wait);
    if (ppoll(fds.data(), fds.size(), wait >= Never / 2 ? nullptr : &ts, &unblocked) <= 0)
        return;
    for (Server& sv : servers)
        DispatchServe(sv, fds.data() + sv.firstFd, stdinChannel);
}

bool OpenTransports(Server& sv, ServerInfo& info) {
    if (sv.cfg.port != 0 && (sv.listenFd = Listen(sv.cfg.port, info.port)) < 0)
        return false;
    if (sv.cfg.controlPort != 0 &&
        (sv.ctlListenFd = Listen(sv.cfg.controlPort, info.controlPort)) < 0)
        return false;
    if (sv.cfg.pty && !OpenPty(sv, info.ptyPath))
        return false;
    if (sv.cfg.pty)
        info.comNumber = ComNumberForPty(info.ptyPath);
    return true;
}

void PrintInfo(const ServerInfo& info, std::FILE* out) {
    if (!out)
        return;
    if (info.port)
        std::fprintf(out, "tcp 127.0.0.1:%d\n", info.port);
    if (!info.ptyPath.empty())
        std::fprintf(out, "pty %s COM%d\n", info.ptyPath.c_str(), info.comNumber);
    if (info.controlPort)
        std::fprintf(out, "control 127.0.0.1:%d\n", info.controlPort);
    std::fflush(out);
}

void CloseAll(Server& sv) {
    CloseFd(sv.client.fd);
    CloseFd(sv.listenFd);
    CloseFd(sv.ctlListenFd);
    CloseFd(sv.ptyMaster);
    CloseFd(sv.ptySlave);
    for (Channel& c : sv.controls)
        CloseFd(c.fd);
}

} // namespace

int ComNumberForPty(const std::string& path) {
    const std::string prefix = "/dev/pts/";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return 0;
    return 300 + std::atoi(path.c_str() + prefix.size());
}

double MonotonicSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

int RunServers(const std::vector<Sim*>& sims, const std::vector<ServerConfig>& cfgs,
               const std::atomic<bool>* stop, std::FILE* info) {
    std::vector<Server> servers;
    servers.reserve(sims.size());
    for (size_t i = 0; i < sims.size(); ++i)
        servers.emplace_back(*sims[i], cfgs[i]);
    // Paced replies are due to the microsecond; the kernel's default 50 us of timer
    // slack would stretch every exchange of a fast line.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    for (Server& sv : servers) {
        sv.stdinOpen = sv.cfg.stdinControl;
        sv.info = info;
        if (!OpenTransports(sv, sv.where)) {
            std::fprintf(stderr, "kandelo4-qvx-sim: cannot open a transport: %s\n",
                         std::strerror(errno));
            for (Server& open : servers)
                CloseAll(open);
            return 1;
        }
        PrintInfo(sv.where, info);
    }
    if (!stop)
        CatchSignals();
    // SIGINT and SIGTERM are taken only inside ppoll, so a signal cannot slip in between
    // the check and the wait.
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigaddset(&block, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    Channel stdinChannel{STDIN_FILENO, {}};
    auto quit = [&servers] {
        return std::any_of(servers.begin(), servers.end(),
                           [](const Server& sv) { return sv.quit; });
    };
    while (!quit() && !(stop && stop->load()) && !SignalSeen())
        ServeOnce(servers, stdinChannel, stop != nullptr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    for (Server& sv : servers)
        CloseAll(sv);
    return 0;
}

} // namespace sim
