// publish: many sensors to an MQTT broker from one process. Each sensor has a
// thread of its own that runs the link layer's exchange and reconnection as
// they are (waits in that thread's event loop) and a broker connection of its
// own, whose last will is the sensor's state.
#include "cli/broker.h"
#include "cli/cli.h"
#include "core/data_frame.h"
#include "core/identify.h"
#include "core/para_labels.h"
#include "core/protocol.h"
#include "core/text.h"
#include "link/com232.h"
#include "link/events.h"
#include "link/operation.h"
#include "link/para_compare.h"
#include "link/para_link.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimeZone>

#include <mosquitto.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

// Environment variable read for the broker password when no password file is given.
const char* const PasswordVariable = "KANDELO4_QVX_MQTT_PASSWORD";
// What a sensor's last messages may take to reach the broker at the end.
constexpr double CloseWait = 3.0;
// An exchange under way ends within its own time-outs (3 s + 3 s).
constexpr unsigned long JoinWaitMs = 15000;
// Reconnect time in seconds used when --reconnect was not given, instead of the option's default
// of 0.
constexpr double PublishReconnectDefault = 60;

// Milliseconds in UTC, e.g. 0.5 s after the epoch gives 1970-01-01T00:00:00.500Z.
std::string IsoTime(double epochSeconds) {
    return QDateTime::fromMSecsSinceEpoch(qint64(epochSeconds * 1000.0), QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"))
        .toStdString();
}

std::string Json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// The com form leaves out the baud rate. This text names a sensor until a name is known and fills
// the identity's connection field.
std::string LinkText(const SensorSpec& s) {
    if (s.tcp)
        return "tcp:" + s.host + ":" + std::to_string(s.port);
    return "com:" + std::to_string(s.comNumber);
}

// The colour coordinates under the names CALCULATION MODE gives them.
struct CoordinateNames {
    QString x, y, intensity;
};

// Takes the teach-table column titles for the mode: x and y are titles 0 and 1, and intensity is
// title 3 below CalcXyInt3D and title 2 from it on.
CoordinateNames NamesFor(uint16_t calculationMode) {
    const TeachTitles& t = TeachColumnTitles(calculationMode, EvalBestHit);
    return {t[0], t[1], calculationMode < CalcXyInt3D ? t[3] : t[2]};
}

// A colour value that NamesRow rejects becomes JSON null.
QJsonValue RowOf(int16_t color) {
    return NamesRow(color) ? QJsonValue(color) : QJsonValue(QJsonValue::Null);
}

// time is the wall clock of the exchange. sequence counts every frame read, published or not, so
// jumps in it show frames left out by on-change.
std::string FramePayload(const DataFrame& f, long sequence, double time,
                         const CoordinateNames& names) {
    return Json(
        {{"time", QString::fromStdString(IsoTime(time))},
         {"sequence", qint64(sequence)},
         {"red", f.Red},
         {"green", f.Green},
         {"blue", f.Blue},
         {"raw", QJsonObject{{"red", f.RawRed}, {"green", f.RawGreen}, {"blue", f.RawBlue}}},
         {"coordinates", QJsonObject{{names.x, f.X}, {names.y, f.Y}, {names.intensity, f.Int}}},
         {"deltaC", f.DeltaC},
         {"row", RowOf(f.Color)},
         {"group", f.Group},
         {"outputs", int(OutputLedBits(f.Color))},
         {"trigger", f.Trigger},
         {"temperature", f.Temp},
         {"doubleParaSet", f.DoubleParaSet}});
}

class Bridge;
// The bridge whose thread this is: the link's reports carry only the link.
thread_local Bridge* CurrentBridge = nullptr;

// One sensor's life in publish: Run connects the sensor, opens its broker connection, posts
// identity and state, then publishes frames until stopped or lost. Stop and Code are called from
// the main thread, and topics take the form topic/name/leaf.
class Bridge {
  public:
    // o_ and password_ refer to RunPublish's objects, which must outlive the bridge.
    Bridge(SensorSpec spec, const CliOptions& o, const std::string& password)
        : spec_(std::move(spec)), o_(o), password_(password) {}

    // On the bridge's own thread until stopped or the sensor is lost for good;
    // the exit code.
    void Run();
    // From any thread: the next wait of the bridge's thread ends the loop.
    void Stop() {
        stopping_ = true;
        // The lambda is queued to context_, so TransferActive is cleared on the bridge's own
        // thread when its event loop next runs.
        QMetaObject::invokeMethod(&context_, [] { Loop().TransferActive = 0; });
    }
    int Code() const { return code_; }
    QObject& Context() { return context_; }

  private:
    int Connect(SensorLink& link);
    int OpenBroker();
    void PublishFrames(SensorLink& link);
    bool Due(const DataFrame& frame, double now);
    // State messages are retained, so a new subscriber sees online, reconnecting or offline at
    // once.
    void State(const char* state) { Post("state", state, true); }
    void Event(QJsonObject event);
    void Post(const char* leaf, std::string payload, bool retain);
    void Say(const std::string& text) const {
        std::fprintf(stderr, "kandelo4-qvx-cli: %s: %s\n", name_.c_str(), OneLine(text).c_str());
    }

    // These callbacks run on the bridge's thread and reach the bridge through CurrentBridge.
    static void OnFailure(const SensorLink& link) { CurrentBridge->Say(link.StatusText); }
    static void OnLost(const SensorLink& link) {
        CurrentBridge->Say(link.StatusText + "; reconnecting");
        CurrentBridge->State("reconnecting");
    }
    static void OnRestored(const SensorLink&) {
        CurrentBridge->Say("back");
        CurrentBridge->State("online");
    }

    const SensorSpec spec_;
    const CliOptions& o_;
    const std::string& password_;
    std::string name_;
    CoordinateNames names_;
    QObject context_; // moved to the bridge's thread: work posted to it runs there
    std::unique_ptr<BrokerLink> broker_;
    // Atomic because Stop and Code are used from the main thread while Run works.
    std::atomic<bool> stopping_{false};
    std::atomic<int> code_{ExitOk};
    long sequence_ = 0;
    // Far in the past, so the first heartbeat check is due at once.
    double lastPublished_ = -1e300;
    DataFrame last_{};
    bool hasLast_ = false;
};

void Bridge::Post(const char* leaf, std::string payload, bool retain) {
    broker_->Post({o_.topic + "/" + name_ + "/" + leaf, std::move(payload), retain});
}

void Bridge::Event(QJsonObject event) {
    // Each event is stamped with the wall clock when it is posted.
    event.insert("time", QString::fromStdString(IsoTime(WallClock())));
    Post("event", Json(event), false);
}

int Bridge::Connect(SensorLink& link) {
    // Until the sensor is read, the link text names it, so early failures are reported as e.g.
    // tcp:HOST:PORT.
    name_ = spec_.name.empty() ? LinkText(spec_) : spec_.name;
    link.ConnectionKind = uint16_t(spec_.tcp ? ConnTCP : ConnRS232);
    link.ServerName = spec_.host;
    link.ServerPort = spec_.port;
    link.ComPort = uint16_t(spec_.comNumber);
    link.BaudIndex = uint16_t(spec_.baudIndex >= 0 ? spec_.baudIndex : proto::DefaultBaudIndex);
    if (spec_.tcp)
        link.InitTCP_IP();
    else
        link.InitRS232();
    ParaSetImage set;
    // Each step runs only if the one before it succeeded. Set 0 is read only for its CALCULATION
    // MODE.
    if (link.OpenStatus < 0 || link.ReadFirmwareId() != 1 || link.ReadNameSerial() != 1 ||
        ReadParaSetImage(link, 0, &set) != 1)
        return ExitLink; // said by the link's report
    if (FirmwareCheck check = CheckFirmwareId(link.FirmwareId); !check.accepted) {
        Say("firmware " + check.found + " is not " + ExpectedFirmware);
        return ExitFirmware;
    }
    // Without a given name the serial number becomes the name, e.g. topic/12345/frame.
    if (spec_.name.empty())
        name_ = std::to_string(link.SerialNumber);
    names_ = NamesFor(set.para.CalculationMode);
    return ExitOk;
}

int Bridge::OpenBroker() {
    // The client id is the given one or kandelo4-qvx-PID, plus -name, so every bridge gets a
    // distinct id.
    std::string clientId = (o_.broker.clientId.empty() ? "kandelo4-qvx-" + std::to_string(getpid())
                                                       : o_.broker.clientId) +
                           "-" + name_;
    broker_ =
        std::make_unique<BrokerLink>(o_.broker, clientId, password_, o_.qos, o_.queue, [this] {
            // The wake-up queues Pump to context_, so the broker connection is pumped on the
            // bridge's thread.
            QMetaObject::invokeMethod(&context_, [this] { broker_->Pump(); });
        });
    broker_->SetDroppedEvent(o_.topic + "/" + name_ + "/event", [](long count) {
        return Json({{"time", QString::fromStdString(IsoTime(WallClock()))},
                     {"event", "dropped"},
                     {"messages", qint64(count)}});
    });
    std::string reason;
    // The last will is a retained "offline" on the state topic.
    if (!broker_->Open({o_.topic + "/" + name_ + "/state", "offline", true}, &reason)) {
        std::fprintf(stderr, "kandelo4-qvx-cli: broker %s:%d: %s\n", o_.broker.host.c_str(),
                     o_.broker.port, OneLine(reason).c_str());
        return ExitBroker;
    }
    return ExitOk;
}

// Every frame, one each interval, or (on change) a frame whose row, group or
// outputs differ from the last one published, with one each interval beside.
bool Bridge::Due(const DataFrame& frame, double now) {
    // last_ holds the last frame read, not the last one published. Outputs are derived from Color,
    // so they change with it.
    bool changed = !hasLast_ || frame.Color != last_.Color || frame.Group != last_.Group;
    bool heartbeat = o_.interval > 0 && now - lastPublished_ >= o_.interval;
    // Without --on-change every frame read is due, and pacing happens in PublishFrames instead.
    return o_.onChange ? changed || heartbeat : true;
}

void Bridge::PublishFrames(SensorLink& link) {
    link.ReconnectSeconds = o_.reconnect;
    LossResumable resumable(link);
    Loop().TransferActive = 1;
    double start = Timer();
    long turn = 0;
    // With --on-change frames are read back to back and interval only sets the heartbeat.
    bool paced = o_.interval > 0 && !o_.onChange;
    while (!stopping_) {
        for (double due = start + double(turn) * o_.interval; paced && Timer() < due && !stopping_;)
            WaitForEvents(due);
        if (stopping_)
            break;
        if (link.ExchangeWithoutPayload(proto::OrderDataFrame, 0) != 1) {
            // A stop during a failed exchange ends cleanly with ExitOk. Otherwise a single Recover
            // decides, and its failure ends the bridge with ExitLink.
            if (stopping_ || link.Recover() != 1) {
                code_ = stopping_ ? ExitOk : ExitLink;
                return;
            }
            Event({{"event", "gap"},
                   {"from", QString::fromStdString(IsoTime(link.GapFrom))},
                   {"to", QString::fromStdString(IsoTime(link.GapTo))},
                   {"seconds", link.GapTo - link.GapFrom}});
            // The schedule restarts after a gap, and continue requests the frame again without
            // counting a turn.
            start = Timer(), turn = 0;
            continue;
        }
        ++turn;
        // The wall clock dates the message, while Timer drives the interval checks.
        double now = WallClock();
        DataFrame frame{};
        DecodeDataFrame(link.ReceiveBuffer + proto::HeaderSize, &frame);
        ++sequence_;
        // Row events are posted for every row change, whether or not the frame itself is due.
        if (hasLast_ && frame.Color != last_.Color)
            Event({{"event", "row"}, {"from", RowOf(last_.Color)}, {"to", RowOf(frame.Color)}});
        if (Due(frame, Timer())) {
            Post("frame", FramePayload(frame, sequence_, now, names_), false);
            lastPublished_ = Timer();
        }
        last_ = frame, hasLast_ = true;
    }
}

void Bridge::Run() {
    // Set first, because link callbacks may fire as soon as Connect runs.
    CurrentBridge = this;
    SensorOperation operation("PUBLISH");
    // Report slots are positional: failures and notices go to OnFailure, then the loss and restore
    // callbacks.
    SensorLink link({OnFailure, OnFailure, nullptr, OnLost, nullptr, OnRestored});
    if (int code = Connect(link); code != ExitOk) {
        code_ = code;
        return;
    }
    if (int code = OpenBroker(); code != ExitOk) {
        code_ = code;
        return;
    }
    // Identity is retained so late subscribers still learn which sensor stands behind the name.
    Post("identity",
         Json({{"firmware", QString::fromStdString(link.FirmwareId)},
               {"sensorName", QString::fromStdString(link.SensorName)},
               {"serialNumber", int(link.SerialNumber)},
               {"connection", QString::fromStdString(LinkText(spec_))}}),
         true);
    State("online");
    std::fprintf(stderr, "kandelo4-qvx-cli: %s: online (%s, serial number %u)\n", name_.c_str(),
                 LinkText(spec_).c_str(), unsigned(link.SerialNumber));
    PublishFrames(link);
    // Reached only when PublishFrames returns. "offline" is posted before Close, which gives
    // queued messages up to CloseWait seconds to leave.
    State("offline");
    broker_->Close(CloseWait);
}

// Drops a # comment and surrounding blanks, e.g. "  a=tcp:h:1  # x" gives "a=tcp:h:1". A blank or
// comment-only line gives "".
std::string Trimmed(std::string line) {
    size_t hash = line.find('#');
    line = line.substr(0, hash);
    size_t first = line.find_first_not_of(" \t\r");
    size_t last = line.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : line.substr(first, last - first + 1);
}

int ReadSensorsFile(CliOptions& o) {
    std::ifstream in(o.sensorsFile);
    if (!in)
        return std::fprintf(stderr, "kandelo4-qvx-cli: %s: cannot be read\n",
                            o.sensorsFile.c_str()),
               ExitFile;
    std::string line, reason;
    // Lines are counted from 1, blank ones included, so reported numbers match the file. Sensors
    // from the file are added after any --sensor entries.
    for (int number = 1; std::getline(in, line); ++number) {
        SensorSpec spec;
        if (std::string text = Trimmed(line); text.empty())
            continue;
        else if (!ParseSensorSpec(text, &spec, &reason))
            return std::fprintf(stderr, "kandelo4-qvx-cli: %s line %d: %s\n", o.sensorsFile.c_str(),
                                number, reason.c_str()),
                   ExitUsage;
        o.sensors.push_back(spec);
    }
    if (o.sensors.empty())
        return std::fprintf(stderr, "kandelo4-qvx-cli: %s names no sensor\n",
                            o.sensorsFile.c_str()),
               ExitUsage;
    return ExitOk;
}

// The first line of the file, else the environment; never an argument.
bool ReadPassword(const CliOptions& o, std::string* password) {
    // An unset variable gives an empty password. A password file that cannot be opened or has no
    // line fails, and a trailing CR is dropped.
    if (o.broker.passwordFile.empty()) {
        const char* value = std::getenv(PasswordVariable);
        *password = value ? value : "";
        return true;
    }
    std::ifstream in(o.broker.passwordFile);
    if (!in || !std::getline(in, *password))
        return false;
    if (!password->empty() && password->back() == '\r')
        password->pop_back();
    return true;
}

// Unnamed sensors are skipped here: they are named later by serial number.
bool UniqueNames(const CliOptions& o) {
    for (size_t i = 0; i < o.sensors.size(); ++i)
        for (size_t j = i + 1; j < o.sensors.size(); ++j)
            if (!o.sensors[i].name.empty() && o.sensors[i].name == o.sensors[j].name) {
                std::fprintf(stderr, "kandelo4-qvx-cli: two sensors named %s\n",
                             o.sensors[i].name.c_str());
                return false;
            }
    return true;
}

} // namespace

// o is a copy, so the sensors read from the file and the reconnect default stay local to this run.
int RunPublish(CliOptions o) {
    if (!o.sensorsFile.empty())
        if (int code = ReadSensorsFile(o); code != ExitOk)
            return code;
    if (!UniqueNames(o))
        return ExitUsage;
    if (!o.reconnectGiven)
        o.reconnect = PublishReconnectDefault;
    std::string password;
    if (!ReadPassword(o, &password)) {
        std::fprintf(stderr, "kandelo4-qvx-cli: %s: cannot be read\n",
                     o.broker.passwordFile.c_str());
        return ExitFile;
    }
    CatchInterrupt();
    // The library is set up once before any bridge and cleaned up only after all bridges are
    // destroyed.
    mosquitto_lib_init();
    std::vector<std::unique_ptr<Bridge>> bridges;
    std::vector<std::unique_ptr<QThread>> threads;
    std::atomic<int> running{0};
    for (const SensorSpec& spec : o.sensors) {
        auto& bridge = bridges.emplace_back(std::make_unique<Bridge>(spec, o, password));
        auto& thread = threads.emplace_back(QThread::create([b = bridge.get()] { b->Run(); }));
        // Moved before start, so work queued to the context runs on the bridge's thread.
        bridge->Context().moveToThread(thread.get());
        // Counted on this thread, which wakes the wait below: it may end the run.
        ++running;
        // finished is delivered to the application object on this thread, so the decrement happens
        // here and can end the wait below.
        QObject::connect(thread.get(), &QThread::finished, QCoreApplication::instance(),
                         [&running] { --running; });
        thread->start();
    }
    auto brokerRefused = [&bridges] {
        for (const auto& b : bridges)
            if (b->Code() == ExitBroker)
                return true;
        return false;
    };
    // Waits in steps of at most a second until Ctrl-C, until every bridge thread has finished, or
    // until any bridge got ExitBroker.
    while (!Interrupted() && running > 0 && !brokerRefused())
        WaitForEvents(Timer() + 1.0);
    for (auto& b : bridges)
        b->Stop();
    // Waits up to 15 s per thread for a running exchange to end.
    for (auto& t : threads)
        t->wait(JoinWaitMs);
    // Order: ExitBroker first, then 0 on Ctrl-C. Otherwise the first bridge code other than 0 and
    // ExitLink wins, e.g. codes [3, 4] give 4, and ExitLink remains if none.
    int code = brokerRefused() ? ExitBroker : Interrupted() ? ExitOk : ExitLink;
    for (const auto& b : bridges)
        if (code == ExitLink && b->Code() != ExitOk)
            code = b->Code();
    // Bridges go before library cleanup, because each one owns a broker connection.
    bridges.clear();
    mosquitto_lib_cleanup();
    return code;
}
