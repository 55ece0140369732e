// The virtual sensor as a child process for end-to-end tests: TCP on a free
// port, a pseudo-terminal and a control port, no demo scene unless asked.
#pragma once
#include "link/com232.h"
#include "tool_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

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

  private:
    int pid_ = -1;
    int tcpPort_ = 0;
    int controlPort_ = 0;
    int comNumber_ = 0;
    int controlFd_ = -1;
};

// One request as the sensor's log shows it.
struct LoggedRequest {
    int order, argument, length;
    bool operator==(const LoggedRequest&) const = default;
};
std::ostream& operator<<(std::ostream& out, const LoggedRequest& l);
// The requests the sensor received since the last "log clear".
std::vector<LoggedRequest> LoggedRequests(SimProcess& sensor);

enum class Link { Tcp, Pty };
// Opens a link (the tool's unless given) to the sensor: its TCP port or its
// pseudo-terminal.
void ConnectToSim(const SimProcess& sensor, Link kind, SensorLink& link = ToolLink());
// Puts the sensor's TCP port or pseudo-terminal on the connection page, as a user
// types them before TRY TO CONNECT.
void ShowSimOnConnectionPage(const SimProcess& sensor, Link kind);

// Tests that share one virtual sensor per suite, run once per link.
class SimSuite : public ToolFixture, public ::testing::WithParamInterface<Link> {
  protected:
    static void SetUpTestSuite() { sensor_ = new SimProcess(); }
    static void TearDownTestSuite() {
        delete sensor_;
        sensor_ = nullptr;
    }
    static SimProcess* sensor_;
};

// "Tcp" or "Pty", for the names of the instantiated tests.
std::string LinkName(const ::testing::TestParamInfo<Link>& info);
