/*
 * Turns the tool's command line into a CliOptions value, or into false with a one-line reason.
 * ParseCliArgs checks the command against a fixed set, then walks the remaining words. --json
 * (diff) and --on-change (publish) are flags. Any other word starting with "--" takes the next
 * word as its value and goes to Option, or to PublishOption for publish. The first bare word
 * becomes FILE. Checks that span several options run after the loop. Small helpers validate
 * integers, seconds, record clocks, TCP addresses, baud rates, broker URLs and topic levels, and
 * each reports failure through Fail.
 */
#include "cli/cli.h"
#include "core/protocol.h"
#include "core/record_reader.h"
#include "link/para_link.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

// The help text for every command and option. --reconnect is listed as accepted by every command,
// and both Option and PublishOption accept it.
const char* const CliUsage =
    "Usage: kandelo4-qvx-cli COMMAND [ARGUMENTS] [LINK]\n"
    "\n"
    "Commands:\n"
    "  identify                 firmware, sensor name and serial number, and whether the\n"
    "                           firmware is one the tool accepts\n"
    "  get FILE [SET] [MEMORY]  the sensor's parameter set into a parameter file\n"
    "  send FILE [SET] [MEMORY] a parameter file into the sensor; the file must be a complete\n"
    "                           parameter file of this version\n"
    "  diff FILE [SET] [MEMORY] [--json]\n"
    "                           the file against the sensor's set: one line per differing\n"
    "                           value as [SECTION] KEY: file -> sensor\n"
    "  diff --against eeprom [SET] [--json]\n"
    "                           the set in RAM against the same set in EEPROM:\n"
    "                           [SECTION] KEY: ram -> eeprom\n"
    "                           The sensor reads its EEPROM only by loading it into RAM,\n"
    "                           so a diff that reads it reads both sets of RAM first and\n"
    "                           writes them back; if that fails, it says that the\n"
    "                           sensor's RAM now holds the EEPROM sets.\n"
    "                           --json: one JSON object: set, first and second (FILE, RAM\n"
    "                           or EEPROM), differences: section, key, first, second, and\n"
    "                           for the teach table row and column (0..5 CELL, 6 GROUP,\n"
    "                           7 HOLD)\n"
    "  record FILE --frames N [--interval SECONDS] [--reconnect SECONDS]\n"
    "                           N data frames (0: until Ctrl-C) into a record file; Ctrl-C\n"
    "                           keeps every line written. A lost sensor is sought again for\n"
    "                           up to --reconnect seconds (default 0: the recording ends);\n"
    "                           the same sensor only (firmware and serial number), and the\n"
    "                           file goes on; the gaps are listed at the end\n"
    "  hwinfo FILE              the hardware information file\n"
    "  report FILE.pdf [--comment TEXT]\n"
    "                           the commissioning report as a PDF file: date and time, the\n"
    "                           comment, identity, connection, both sets from RAM with\n"
    "                           whether RAM and EEPROM agree (the differences if not), the\n"
    "                           teach rows in use, calibration and table attributes. It\n"
    "                           reads the EEPROM as diff --against eeprom does\n"
    "  stats FILE [--from TIME] [--to TIME]\n"
    "                           mean, minimum, maximum and standard deviation (n - 1) of\n"
    "                           each column of a record file, over the lines from TIME to\n"
    "                           TIME (both included; default: all), TIME as the file writes\n"
    "                           it: \"MM-DD-YYYY HH:MM:SS\". Lines that cannot be read are\n"
    "                           named on stderr and left out. No sensor needed\n"
    "  publish --sensor [NAME=]tcp:HOST:PORT|[NAME=]com:N[:BAUD] ... | --sensors FILE\n"
    "          --broker mqtt://HOST[:PORT]|mqtts://HOST[:PORT] [--cafile FILE]\n"
    "          [--cert FILE --key FILE] [--client-id ID] [--username NAME]\n"
    "          [--password-file FILE] [--topic PREFIX] [--qos 0|1] [--interval SECONDS]\n"
    "          [--on-change] [--queue N] [--reconnect SECONDS]\n"
    "                           the sensors' data frames to an MQTT broker until SIGINT or\n"
    "                           SIGTERM: PREFIX/NAME/frame, /state (retained: online,\n"
    "                           reconnecting, offline; the broker's last will says\n"
    "                           offline), /identity (retained) and /event. NAME defaults to\n"
    "                           the serial number; FILE holds one --sensor text a line (#\n"
    "                           comments). PREFIX defaults to kandelo4-qvx, --qos to 1.\n"
    "                           --interval 0 (default): every frame; else one frame each\n"
    "                           interval. --on-change: a frame when row, group or outputs\n"
    "                           change, and one each --interval. Up to --queue messages\n"
    "                           (default 100000) per sensor wait while the broker is away;\n"
    "                           beyond, the oldest go and their count is an event. A lost\n"
    "                           sensor is sought for --reconnect seconds (here default\n"
    "                           60). The password comes from --password-file or the\n"
    "                           environment variable KANDELO4_QVX_MQTT_PASSWORD\n"
    "\n"
    "  SET:    --set 0|1 (default 0)      MEMORY: --memory ram|eeprom (default ram)\n"
    "  LINK:   --tcp HOST:PORT, or --com N [--baud RATE] (COM1..32 = /dev/ttyS0..31,\n"
    "          COM100+k = /dev/ttyUSBk, COM200+k = /dev/ttyACMk, COM300+k = /dev/pts/k;\n"
    "          RATE 9600..921600, default 115200). Without them, the connection settings of\n"
    "          the tool's PanelSettings.cfg (beside the programs in a writable folder\n"
    "          outside /usr and /opt, else ~/.config/kandelo4-qvx-scope/).\n"
    "\n"
    "Exit codes: 0 success; 2 bad arguments; 3 no answer or link failure; 4 firmware not\n"
    "accepted; 5 file missing, unreadable, refused, not written or not a record file;\n"
    "6 the sensor reset values to defaults; 7 the broker not reached or refusing (address,\n"
    "credentials, TLS). diff: 0 equal, 1 different, 2 any trouble. publish: 3 when every\n"
    "sensor has ended (not reached or lost for good).\n"
    "  --reconnect SECONDS is accepted by every command; only record and publish use it.\n"
    "  --help, --version\n";

namespace {

// ParseCliArgs refuses any first argument that is not in this set.
const std::set<std::string> Commands = {"identify", "get",   "send",   "diff",   "record",
                                        "hwinfo",   "stats", "report", "publish"};
// Option accepts --set and --memory only for these commands; for any other command they fall
// through to "bad option or value".
const std::set<std::string> WithSet = {"get", "send", "diff"};

// Stores the reason and returns false, so a caller can fail in one statement with return
// Fail(...).
bool Fail(std::string* reason, const std::string& text) {
    *reason = text;
    return false;
}

// Accepts only a non-empty text that strtol reads to its end and that lies in lo..hi. For example,
// "12x" stops at 'x' and is refused, and "" is refused even though strtol yields 0. *value is
// written even when the result is false.
bool Integer(const std::string& text, long lo, long hi, long* value) {
    char* end = nullptr;
    *value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && *value >= lo && *value <= hi;
}

// Same rule as Integer with strtod, limited to 0..86400 seconds. "nan" parses but fails both
// comparisons, so it is refused.
bool Seconds(const std::string& text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && *value >= 0 && *value <= 86400;
}

// "MM-DD-YYYY HH:MM:SS".
bool Clock(const std::string& text, int64_t* clock) {
    // The date is the first 10 characters and the time the 8 after the space at index 10.
    // ParseRecordClock judges both, and *clock is written only on success.
    RecordClock c = 0;
    if (text.size() != 19 || text[10] != ' ' ||
        !ParseRecordClock(std::string_view(text).substr(0, 10), std::string_view(text).substr(11),
                          &c))
        return false;
    *clock = c;
    return true;
}

// Splits at the last colon, so "host:502" gives host "host" and port 502, and "a:b:502" gives host
// "a:b". A colon at position 0 means an empty host and is refused. host and port change only on
// success.
bool TcpAddress(const std::string& text, CliOptions* o) {
    size_t colon = text.rfind(':');
    long port = 0;
    if (colon == std::string::npos || colon == 0 ||
        !Integer(text.substr(colon + 1), 1, 65535, &port))
        return false;
    o->host = text.substr(0, colon);
    o->port = int(port);
    return true;
}

// Stores the position of the rate in proto::BaudRates, not the rate itself. A number within
// 1..10000000 that is not in that table is refused.
bool BaudIndexOf(const std::string& text, int* index) {
    long rate = 0;
    if (!Integer(text, 1, 10000000, &rate))
        return false;
    for (int i = 0; i < proto::BaudRateCount; ++i)
        if (proto::BaudRates[i] == rate) {
            *index = i;
            return true;
        }
    return false;
}

// A topic level taken from outside: no wildcard, no level of its own, nothing hidden.
bool TopicPart(const std::string& text, bool slashes) {
    // The allowed characters exclude MQTT's '+' and '#' wildcards. With slashes false the text is
    // one level only, and with slashes true it cannot begin or end with '/'. More than 100
    // characters is refused.
    if (text.empty() || text.size() > 100 || text.front() == '/' || text.back() == '/')
        return false;
    return std::all_of(text.begin(), text.end(), [slashes](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
               (slashes && c == '/');
    });
}

bool PublishArgsComplete(const CliOptions& o, std::string* reason) {
    if (!o.file.empty())
        return Fail(reason, "unexpected argument: " + o.file);
    if (o.sensors.empty() == o.sensorsFile.empty())
        return Fail(reason, "publish needs either --sensor or --sensors FILE");
    if (o.broker.host.empty())
        return Fail(reason, "publish needs --broker mqtt://HOST[:PORT]");
    if (o.broker.certfile.empty() != o.broker.keyfile.empty())
        return Fail(reason, "--cert and --key go together");
    if (!o.broker.tls && !(o.broker.cafile + o.broker.certfile).empty())
        return Fail(reason, "--cafile, --cert and --key need an mqtts:// broker");
    return true;
}

// "mqtt://HOST[:PORT]" or "mqtts://HOST[:PORT]" (1883 and 8883 by default).
bool BrokerAddress(const std::string& text, BrokerSpec* b) {
    // rfind(prefix, 0) == 0 tests "starts with". tls is written before the text is known to be
    // valid.
    const std::string plain = "mqtt://", tls = "mqtts://";
    b->tls = text.rfind(tls, 0) == 0;
    if (!b->tls && text.rfind(plain, 0) != 0)
        return false;
    std::string rest = text.substr(b->tls ? tls.size() : plain.size());
    size_t colon = rest.rfind(':');
    long port = b->tls ? 8883 : 1883;
    if (colon != std::string::npos && !Integer(rest.substr(colon + 1), 1, 65535, &port))
        return false;
    b->host = rest.substr(0, colon);
    b->port = int(port);
    // A host holding '/' would mean a path after the address, so it is refused.
    return !b->host.empty() && b->host.find('/') == std::string::npos;
}

// Each name is tried in turn together with its value check. A known name whose value fails falls
// through to the final else, so the reason names only the option. --sensor is the one case where
// ParseSensorSpec's reason is passed on.
bool PublishOption(const std::string& name, const std::string& value, CliOptions* o,
                   std::string* reason) {
    long n = 0;
    SensorSpec sensor;
    if (name == "--sensor" && ParseSensorSpec(value, &sensor, reason))
        o->sensors.push_back(sensor);
    else if (name == "--sensor")
        return Fail(reason, "bad --sensor " + value + ": " + *reason);
    else if (name == "--sensors")
        o->sensorsFile = value;
    else if (name == "--broker" && BrokerAddress(value, &o->broker))
        ;
    else if (name == "--cafile")
        o->broker.cafile = value;
    else if (name == "--cert")
        o->broker.certfile = value;
    else if (name == "--key")
        o->broker.keyfile = value;
    else if (name == "--client-id" && !value.empty())
        o->broker.clientId = value;
    else if (name == "--username")
        o->broker.username = value;
    else if (name == "--password-file")
        o->broker.passwordFile = value;
    else if (name == "--topic" && TopicPart(value, true))
        o->topic = value;
    else if (name == "--qos" && Integer(value, 0, 1, &n))
        o->qos = int(n);
    else if (name == "--interval" && Seconds(value, &o->interval))
        ;
    else if (name == "--queue" && Integer(value, 1, 10000000, &n))
        o->queue = n;
    else if (name == "--reconnect" && Seconds(value, &o->reconnect))
        o->reconnectGiven = true;
    else if (name == "--tcp" || name == "--com" || name == "--baud")
        return Fail(reason, name + " does not go with publish: give --sensor");
    else if (name == "--password")
        return Fail(reason, "no password on the command line: give --password-file or "
                            "KANDELO4_QVX_MQTT_PASSWORD");
    else // the value is not shown: it may be a secret given to the wrong option
        return Fail(reason, "bad option or value: " + name);
    return true;
}

bool Option(const std::string& name, const std::string& value, CliOptions* o, std::string* reason) {
    if (o->command == "publish")
        return PublishOption(name, value, o, reason);
    long n = 0;
    bool withSet = WithSet.count(o->command) != 0;
    bool recording = o->command == "record";
    // The current command gates names: --frames and --interval only for record, --from and --to
    // only for stats, --comment only for report, and --against only for diff with the value
    // eeprom. Link options and --reconnect are open to every command.
    if (name == "--set" && withSet && Integer(value, 0, 1, &n))
        o->set = uint16_t(n);
    else if (name == "--memory" && withSet && (value == "ram" || value == "eeprom"))
        o->memory = value == "ram" ? MemoryRam : MemoryEeprom, o->memoryGiven = true;
    else if (name == "--against" && o->command == "diff" && value == "eeprom")
        o->againstEeprom = true;
    else if (name == "--tcp" && TcpAddress(value, o))
        o->tcp = true;
    else if (name == "--com" && Integer(value, 1, 65535, &n))
        o->com = true, o->comNumber = int(n);
    else if (name == "--baud" && BaudIndexOf(value, &o->baudIndex))
        ;
    else if (name == "--frames" && recording && Integer(value, 0, 100000000, &n))
        o->frames = n;
    else if (name == "--interval" && recording && Seconds(value, &o->interval))
        ;
    else if (name == "--reconnect" && Seconds(value, &o->reconnect))
        ;
    else if (name == "--from" && o->command == "stats" && Clock(value, &o->from))
        ;
    else if (name == "--to" && o->command == "stats" && Clock(value, &o->to))
        ;
    else if (name == "--comment" && o->command == "report")
        o->comment = value;
    else
        return Fail(reason, "bad option or value: " + name + " " + value);
    return true;
}

} // namespace

// Clears *spec first, so fields from an earlier spec never remain. The optional NAME is cut at the
// first '=' and must be a single topic level. For example, "a=com:3:9600" gives name "a", COM
// number 3 and the table index of 9600. *reason is left untouched on success.
bool ParseSensorSpec(const std::string& text, SensorSpec* spec, std::string* reason) {
    *spec = {};
    std::string link = text;
    if (size_t equals = text.find('='); equals != std::string::npos) {
        spec->name = text.substr(0, equals);
        link = text.substr(equals + 1);
        if (!TopicPart(spec->name, false))
            return Fail(reason, "a NAME is letters, digits, '-', '_' or '.'");
    }
    // A scratch CliOptions, used only so TcpAddress can be reused for the tcp: form.
    CliOptions address;
    long n = 0;
    if (link.rfind("tcp:", 0) == 0 && TcpAddress(link.substr(4), &address)) {
        spec->host = address.host;
        spec->port = address.port;
        return true;
    }
    // A "tcp:" text whose address is refused also reaches this point, but it does not start with
    // "com:", so it ends in the final failure.
    if (link.rfind("com:", 0) == 0) {
        std::string rest = link.substr(4);
        size_t colon = rest.find(':');
        // tcp is cleared before the COM text is checked; on failure the function returns false
        // anyway.
        spec->tcp = false;
        // Without a colon, substr(0, npos) is the whole rest and no baud is set. With a colon, the
        // part after it must be a rate from the table.
        if (Integer(rest.substr(0, colon), 1, 65535, &n) &&
            (colon == std::string::npos || BaudIndexOf(rest.substr(colon + 1), &spec->baudIndex))) {
            spec->comNumber = int(n);
            return true;
        }
    }
    return Fail(reason, "expected [NAME=]tcp:HOST:PORT or [NAME=]com:N[:BAUD]");
}

bool ParseCliArgs(int argc, char** argv, CliOptions* o, std::string* reason) {
    if (argc < 2)
        return Fail(reason, "no command given");
    o->command = argv[1];
    if (Commands.count(o->command) == 0)
        return Fail(reason, "unknown command: " + o->command);
    // Words are read left to right. An option given twice keeps its last value, except --sensor,
    // which appends.
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--json" && o->command == "diff") {
            o->json = true;
        } else if (a == "--on-change" && o->command == "publish") {
            o->onChange = true;
        } else if (a.rfind("--", 0) == 0) {
            if (i + 1 >= argc)
                return Fail(reason, a + " needs a value");
            // ++i consumes the value even if it starts with "--", so "--comment --x" sets the
            // comment to "--x".
            if (!Option(a, argv[++i], o, reason))
                return false;
        } else if (o->file.empty() && o->command != "identify") {
            o->file = a;
        } else {
            return Fail(reason, "unexpected argument: " + a);
        }
    }
    // --against eeprom compares RAM with EEPROM inside the sensor, so a FILE has no role.
    if (o->againstEeprom && !o->file.empty())
        return Fail(reason, "diff --against eeprom takes no FILE");
    if (o->againstEeprom && o->memoryGiven)
        return Fail(reason, "--memory does not go with --against eeprom");
    // publish returns here with its own completeness rules, so the FILE, link and --frames checks
    // below never apply to it.
    if (o->command == "publish")
        return PublishArgsComplete(*o, reason);
    if (o->command != "identify" && o->file.empty() && !o->againstEeprom)
        return Fail(reason, o->command + " needs a FILE");
    if (o->tcp && o->com)
        return Fail(reason, "give either --tcp or --com");
    if (o->baudIndex >= 0 && !o->com)
        return Fail(reason, "--baud goes with --com");
    // Compares the two stored clocks, whether they came from --from and --to or were left at their
    // initial values.
    if (o->from > o->to)
        return Fail(reason, "--from is later than --to");
    // --frames stores only 0 or more, so a negative value here means --frames never set it.
    if (o->command == "record" && o->frames < 0)
        return Fail(reason, "record needs --frames N");
    return true;
}
