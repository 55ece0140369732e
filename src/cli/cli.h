// kandelo4-qvx-cli: one sensor from the command line, on the tool's exchange,
// parameter transfer and file formats. No display needed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Exit codes; diff answers 0 equal, 1 different, 2 on any trouble.
enum CliExit {
    ExitOk = 0,
    ExitDifferent = 1,
    ExitUsage = 2,
    ExitLink = 3,
    ExitFirmware = 4,
    ExitFile = 5,
    ExitPlausibility = 6,
    ExitBroker = 7,
};

// One sensor of publish: its name ("" until its serial number names it) and link.
struct SensorSpec {
    std::string name;
    bool tcp = true;
    std::string host;
    int port = 0;
    int comNumber = 0;
    int baudIndex = -1;
};

// "NAME=tcp:HOST:PORT" or "NAME=com:N[:BAUD]", "NAME=" optional; false with a reason.
bool ParseSensorSpec(const std::string& text, SensorSpec* spec, std::string* reason);

// Where and how publish reaches the broker; the password is never an argument.
struct BrokerSpec {
    std::string host;
    int port = 0;
    bool tls = false;
    std::string cafile, certfile, keyfile;
    std::string clientId;
    std::string username;
    std::string passwordFile;
};

struct CliOptions {
    std::string command;
    std::string file;
    uint16_t set = 0;
    uint16_t memory = 1; // RAM
    bool memoryGiven = false;
    // diff: the set's RAM against its EEPROM instead of a file against the set.
    bool againstEeprom = false;
    bool json = false;
    // The link: --tcp or --com, else the tool's settings file.
    bool tcp = false;
    bool com = false;
    std::string host;
    int port = 0;
    int comNumber = 0;
    int baudIndex = -1; // -1: the sensor's default rate
    long frames = -1;
    double interval = 0;
    // How long a recording tries to get a lost sensor back (0: it ends at once).
    double reconnect = 0;
    // The span of stats, clocks as the record file writes them (open ends by default).
    int64_t from = INT64_MIN;
    int64_t to = INT64_MAX;
    // The operator's comment in a report.
    std::string comment;
    // publish: the sensors (--sensor, or the lines of --sensors FILE), the broker and topics.
    std::vector<SensorSpec> sensors;
    std::string sensorsFile;
    BrokerSpec broker;
    std::string topic = "kandelo4-qvx";
    int qos = 1;
    bool onChange = false;
    long queue = 100000;
    bool reconnectGiven = false;
};

// Fills options from the arguments; false with a one-line reason otherwise.
bool ParseCliArgs(int argc, char** argv, CliOptions* options, std::string* reason);
extern const char* const CliUsage;

// Runs one command; the reason of a failure is printed on stderr.
int RunCliCommand(const CliOptions& options);
// publish: until SIGINT/SIGTERM, or until every sensor has ended.
int RunPublish(CliOptions options);
