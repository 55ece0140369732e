// The virtual sensor as a child process for end-to-end tests: TCP on a free
// port, a pseudo-terminal and a control port, no demo scene unless asked.
#pragma once
#include <string>
#include <vector>

// One request the sensor logged: order, argument and payload length.
struct LoggedRequest {
    int order, argument, length;
    bool operator==(const LoggedRequest&) const = default;
};

class SimProcess {
  public:
    explicit SimProcess(const std::vector<std::string>& extraArgs = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    int tcpPort() const { return tcpPort_; }
    int comNumber() const { return comNumber_; }
    // Sends one control command and returns what the sensor answered.
    std::string Command(const std::string& line);
    // The requests logged since the last "log clear".
    std::vector<LoggedRequest> Requests();

  private:
    int pid_ = -1;
    int tcpPort_ = 0;
    int controlPort_ = 0;
    int comNumber_ = 0;
    int controlFd_ = -1;
};
