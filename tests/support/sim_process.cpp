/*
 * Runs the virtual sensor as a child process and talks to it over its text control port. The
 * constructor starts it with ports chosen by the system, reads the TCP port, COM number and
 * control port from the lines it prints, and connects to the control port. Command sends one line
 * and collects the answer up to its last "ok" or "error" line. LoggedRequests and the connect
 * helpers build on these values, and the destructor ends the process and fails the running test if
 * it did not exit with status 0.
 */
#include "sim_process.h"

#include "app/panels.h"
#include "connection/connect.h"
#include "link/com232.h"
#include "ui/ids.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int ConnectLoopback(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Connection failure throws; the socket is not closed in that case.
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("cannot reach the virtual sensor's control port");
    return fd;
}

bool AnswerComplete(const std::string& text) {
    if (text.empty() || text.back() != '\n')
        return false;
    // The search starts before the final newline, to find where the last line begins. For "value
    // 3\nok\n" the last line is "ok\n"; a single line "error x\n" has no earlier newline and is
    // taken whole.
    size_t lastLine = text.rfind('\n', text.size() - 2);
    std::string last = text.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    return last == "ok\n" || last.rfind("error", 0) == 0;
}

// Every answer of the control channel ends with a line "ok" or "error ...".
std::string ReadAnswer(int fd) {
    std::string text;
    char buffer[4096];
    pollfd p{fd, POLLIN, 0};
    // Each wait lasts up to 5 s; on timeout or end of file the partial text is returned as it is.
    while (!AnswerComplete(text) && poll(&p, 1, 5000) > 0) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
    }
    return text;
}

} // namespace

SimProcess::SimProcess(const std::vector<std::string>& extraArgs) {
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    // "any" lets the sensor choose its ports; the numbers come back on its standard output.
    std::vector<std::string> args = {K4_SIM_PATH,      "--port", "any",        "--pty",
                                     "--control-port", "any",    "--no-stdin", "--no-scene"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails; 127 is the child's exit status then.
        _exit(127);
    }
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char line[256];
    // Reads until all three values are nonzero; each line matches at most one pattern, and the
    // others leave their targets as they were.
    while ((!tcpPort_ || !comNumber_ || !controlPort_) && fgets(line, sizeof line, lines)) {
        std::sscanf(line, "tcp 127.0.0.1:%d", &tcpPort_);
        std::sscanf(line, "pty /dev/pts/%*d COM%d", &comNumber_);
        std::sscanf(line, "control 127.0.0.1:%d", &controlPort_);
    }
    // Closing the stream also closes the read end of the pipe.
    fclose(lines);
    // End of output before all three values appeared, e.g. when execv failed, throws.
    if (!tcpPort_ || !comNumber_ || !controlPort_)
        throw std::runtime_error("the virtual sensor did not start");
    controlFd_ = ConnectLoopback(controlPort_);
}

SimProcess::~SimProcess() {
    if (controlFd_ >= 0)
        close(controlFd_);
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waited for so the exit status can be checked and no zombie is left.
    waitpid(pid_, &status, 0);
    // A sanitizer report in the sensor shows only in how it ended.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the virtual sensor ended badly: status " << status;
}

std::string SimProcess::Command(const std::string& line) {
    std::string text = line + "\n";
    // A short write throws rather than sending half a command.
    if (write(controlFd_, text.data(), text.size()) != ssize_t(text.size()))
        throw std::runtime_error("control port write failed");
    return ReadAnswer(controlFd_);
}

std::ostream& operator<<(std::ostream& out, const LoggedRequest& l) {
    return out << "order " << l.order << " arg " << l.argument << " len " << l.length;
}

std::vector<LoggedRequest> LoggedRequests(SimProcess& sensor) {
    std::string text = sensor.Command("log");
    std::vector<LoggedRequest> requests;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        LoggedRequest l{};
        // The time is required by the pattern but not kept; lines that do not match all four
        // fields, such as the closing "ok", are skipped.
        double time;
        if (std::sscanf(text.c_str() + start, "%lf order=%d arg=%d len=%d", &time, &l.order,
                        &l.argument, &l.length) == 4)
            requests.push_back(l);
    }
    return requests;
}

void ConnectToSim(const SimProcess& sensor, Link kind, SensorLink& link) {
    if (kind == Link::Tcp) {
        // ConnectionKind 1 selects TCP and 0 the serial line, each followed by the matching Init
        // call.
        link.ConnectionKind = 1;
        link.ServerName = "127.0.0.1";
        link.ServerPort = sensor.tcpPort();
        link.InitTCP_IP();
    } else {
        link.ConnectionKind = 0;
        // Uses the COM number the sensor printed for its pty.
        link.ComPort = uint16_t(sensor.comNumber());
        link.BaudIndex = 4;
        link.InitRS232();
    }
}

void ShowSimOnConnectionPage(const SimProcess& sensor, Link kind) {
    // Fills the same values into the connection page's controls, then lets InitConnectPanel set
    // the page up from them.
    SetCtrlVal(Panels().ConnectionPage, CONN_KIND, kind == Link::Tcp ? 1 : 0);
    SetCtrlVal(Panels().ConnectionPage, CONN_SERVER, std::string("127.0.0.1"));
    SetCtrlVal(Panels().ConnectionPage, CONN_PORTNUMBER, std::to_string(sensor.tcpPort()));
    SetCtrlVal(Panels().ConnectionPage, CONN_COMPORT, sensor.comNumber());
    SetCtrlVal(Panels().ConnectionPage, CONN_BAUD, 4);
    InitConnectPanel();
}

// Starts empty; no sensor exists until one is assigned.
SimProcess* SimSuite::sensor_ = nullptr;

// Gives parameterised tests readable suffixes "Tcp" or "Pty"; any value other than Tcp is named
// "Pty".
std::string LinkName(const ::testing::TestParamInfo<Link>& info) {
    return info.param == Link::Tcp ? "Tcp" : "Pty";
}
