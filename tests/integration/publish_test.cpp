// The companion's publish against real virtual sensors and a real mosquitto broker
// started here on a free port, watched by a subscriber on the same client library.
#include "core/data_frame.h"
#include "core/protocol.h"
#include "link/com232.h"
#include "tool_fixture.h"

#include "sim_process.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <mosquitto.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace {

using Clock = std::chrono::steady_clock;

// Checks until pred holds or seconds have passed.
bool Eventually(const std::function<bool()>& pred, double seconds) {
    // The deadline accepts fractional seconds. pred is evaluated before any time check, so a
    // condition that is already true succeeds even with 0 seconds.
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        // Once the deadline has passed, the function returns false without evaluating pred again.
        if (Clock::now() > end)
            return false;
        // Polls every 20 ms.
        QThread::msleep(20);
    }
    return true;
}

// A loopback port nobody listens on: bound once, then released.
int FreePort() {
    // Binding port 0 lets the kernel choose an unused loopback port, and getsockname reads back
    // the chosen number. The socket is closed before returning, so the broker or a test can bind
    // that port.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), length);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    close(fd);
    return ntohs(a.sin_port);
}

// True when a TCP connect to the loopback port succeeds, meaning something listens there; Start
// uses it to wait until the broker is ready.
bool Accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

void Write(const std::string& path, const std::string& text) {
    // The temporary stream truncates the file and is flushed and closed when the statement ends,
    // so the file is complete before the next line runs.
    std::ofstream(path) << text;
}

// mosquitto with its own configuration, persistence and port in a temporary folder.
class Broker {
  public:
    // The port is chosen before the configuration is written, because the listener line needs it.
    explicit Broker(const std::string& extra = "") : port_(FreePort()) {
        const passwd* user = getpwuid(getuid());
        // Runs mosquitto as the current user and persists to the temporary folder, so a restart
        // keeps sessions and queued messages. max_queued_messages 0 removes the per-client queue
        // limit. allow_anonymous true is appended only when extra does not set it, so a caller's
        // allow_anonymous false is the only such line.
        Write(Path("mosquitto.conf"),
              "user " + std::string(user ? user->pw_name : "root") +
                  "\npersistence true\npersistence_location " + Path("") +
                  "\nmax_queued_messages 0\nlistener " + std::to_string(port_) + " 127.0.0.1\n" +
                  extra +
                  (extra.find("allow_anonymous") == std::string::npos ? "allow_anonymous true\n"
                                                                      : ""));
        // An ASSERT failing inside Start only returns from Start; the test goes on and fails later
        // on its own checks.
        Start();
    }
    ~Broker() { Stop(); }

    // Channels are merged, so the failure message below shows mosquitto's own output.
    void Start() {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start("mosquitto", {"-c", QString::fromStdString(Path("mosquitto.conf"))});
        ASSERT_TRUE(process_.waitForStarted(10000)) << "mosquitto did not start";
        // A started process may not listen yet, so this waits up to 10 s until the port accepts
        // connections.
        ASSERT_TRUE(Eventually([this] { return Accepts(port_); }, 10))
            << "mosquitto does not listen: " << process_.readAll().toStdString();
    }
    // Returns early when the broker has already stopped, so the destructor after an explicit Stop
    // does nothing. terminate sends SIGTERM, letting mosquitto shut down in order.
    void Stop() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        EXPECT_TRUE(process_.waitForFinished(10000)) << "mosquitto did not end";
    }
    // Path("") yields the folder with a trailing slash, which is the form used for
    // persistence_location.
    std::string Path(const std::string& name) const {
        return dir_.path().toStdString() + "/" + name;
    }
    int port() const { return port_; }
    std::string Url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }

  private:
    // Declared before port_ and process_, so the folder already exists when the constructor body
    // writes the configuration into it.
    QTemporaryDir dir_;
    int port_;
    QProcess process_;
};

struct Message {
    std::string topic, payload;
    bool retain;
    // Parses the payload as a JSON object; a plain payload such as "offline" gives an empty
    // object.
    QJsonObject Json() const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
    }
};

// Everything under kandelo4-qvx/# as it arrives. A named subscriber keeps its
// session at the broker, so what comes while it is away is kept for it.
class Subscriber {
  public:
    // Without an id the client gets a generated id and a clean session. With an id, clean_session
    // is false, so the broker keeps the subscription and queues QoS 1 messages for it while it is
    // away.
    explicit Subscriber(int port, const char* id = nullptr) {
        mosquitto_lib_init();
        mosq_ = mosquitto_new(id, id == nullptr, this);
        // Subscribes at QoS 1 on every successful connect, including reconnects after a broker
        // restart, so the subscription is never lost.
        mosquitto_connect_callback_set(mosq_, [](mosquitto* m, void*, int rc) {
            if (rc == 0)
                mosquitto_subscribe(m, nullptr, "kandelo4-qvx/#", 1);
        });
        // Runs on mosquitto's network thread, so messages are appended under the mutex that
        // Messages also takes.
        mosquitto_message_callback_set(mosq_, [](mosquitto*, void* self,
                                                 const mosquitto_message* m) {
            auto* s = static_cast<Subscriber*>(self);
            std::lock_guard lock(s->mutex_);
            s->messages_.push_back(
                {m->topic, std::string(static_cast<const char*>(m->payload), size_t(m->payloadlen)),
                 m->retain});
        });
        // Retries every second without backoff, so the subscriber is back soon after the broker
        // returns.
        mosquitto_reconnect_delay_set(mosq_, 1, 1, false);
        // Keepalive is 10 s. A failed first connect is reported, and the reconnect delay above
        // still applies once the loop runs.
        EXPECT_EQ(mosquitto_connect(mosq_, "127.0.0.1", port, 10), MOSQ_ERR_SUCCESS);
        // Starts the background thread that drives the network loop and the callbacks.
        mosquitto_loop_start(mosq_);
    }
    // Disconnects before stopping the loop. loop_stop with force false waits for the thread to
    // end, so no callback touches the object after it is destroyed.
    ~Subscriber() {
        mosquitto_disconnect(mosq_);
        mosquitto_loop_stop(mosq_, false);
        mosquitto_destroy(mosq_);
        mosquitto_lib_cleanup();
    }
    // Returns a copy taken under the lock, so callers can iterate while new messages arrive.
    std::vector<Message> Messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    // Matches the topic exactly and keeps arrival order.
    std::vector<Message> On(const std::string& topic) {
        std::vector<Message> found;
        for (const Message& m : Messages())
            if (m.topic == topic)
                found.push_back(m);
        return found;
    }
    // True once any message on the topic carries exactly this payload, including messages received
    // before the call.
    bool WaitFor(const std::string& topic, const std::string& payload, double seconds) {
        return Eventually(
            [&] {
                for (const Message& m : On(topic))
                    if (m.payload == payload)
                        return true;
                return false;
            },
            seconds);
    }
    // Counts every message on the topic so far, so callers add their own base count (as at 594) to
    // wait for new ones.
    bool WaitForCount(const std::string& topic, size_t count, double seconds) {
        return Eventually([&] { return On(topic).size() >= count; }, seconds);
    }

  private:
    mosquitto* mosq_;
    std::mutex mutex_;
    std::vector<Message> messages_;
};

// An empty name leaves out "NAME="; the first test shows such a sensor being published under 4711.
std::string TcpSensor(const std::string& name, const SimProcess& s) {
    return (name.empty() ? "" : name + "=") + "tcp:127.0.0.1:" + std::to_string(s.tcpPort());
}

class Publisher {
  public:
    // Runs the CLI with "publish" as its first argument, followed by args in order.
    explicit Publisher(const std::vector<std::string>& args,
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        QStringList list{"publish"};
        for (const std::string& a : args)
            list << QString::fromStdString(a);
        process_.setProcessEnvironment(env);
        // Reading is set to stderr, where the tool reports its state and errors.
        process_.setReadChannel(QProcess::StandardError);
        process_.start(K4_CLI_PATH, list);
        EXPECT_TRUE(process_.waitForStarted(10000));
    }
    // Kills a publisher that is still running, so a failed ASSERT does not leave a process behind.
    ~Publisher() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    // SIGTERM: the exit code, or -1 when it did not end in time.
    int Stop() {
        process_.terminate();
        return Finish();
    }
    // Waits up to 30 s. It returns the exit code, -1 on timeout, or -2 when the process did not
    // exit normally, for example after a signal.
    int Finish() {
        if (!process_.waitForFinished(30000))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
    }
    void Kill() {
        process_.kill();
        process_.waitForFinished(10000);
    }
    // What it said on stderr since the last call; a running process is given a moment.
    std::string Errors() {
        // Waits up to 50 ms for output from a running process; a finished one only has its buffer
        // drained.
        if (process_.state() == QProcess::Running)
            process_.waitForReadyRead(50);
        return process_.readAllStandardError().toStdString();
    }

  private:
    QProcess process_;
};

// Compares every frame field with the JSON, including the nested raw and coordinates objects. A
// missing key reads as 0.
void ExpectFrameIs(const QJsonObject& j, const DataFrame& f) {
    EXPECT_EQ(j["red"].toInt(), f.Red);
    EXPECT_EQ(j["green"].toInt(), f.Green);
    EXPECT_EQ(j["blue"].toInt(), f.Blue);
    EXPECT_EQ(j["raw"]["red"].toInt(), f.RawRed);
    EXPECT_EQ(j["raw"]["green"].toInt(), f.RawGreen);
    EXPECT_EQ(j["raw"]["blue"].toInt(), f.RawBlue);
    EXPECT_EQ(j["coordinates"]["X"].toInt(), f.X);
    EXPECT_EQ(j["coordinates"]["Y"].toInt(), f.Y);
    EXPECT_EQ(j["coordinates"]["INT"].toInt(), f.Int);
    EXPECT_EQ(j["deltaC"].toInt(), f.DeltaC);
    EXPECT_EQ(j["group"].toInt(), f.Group);
    EXPECT_EQ(j["trigger"].toInt(), f.Trigger);
    EXPECT_EQ(j["temperature"].toInt(), f.Temp);
    EXPECT_EQ(j["doubleParaSet"].toInt(), f.DoubleParaSet);
}

// The frame the sensor sends now, read directly.
DataFrame DirectFrame(const SimProcess& sensor) {
    // Opens its own TCP link to the simulator, requests one data frame and expects the exchange to
    // yield 1. The frame is decoded from the bytes after the protocol header.
    SensorLink link;
    ConnectToSim(sensor, Link::Tcp, link);
    DataFrame frame{};
    EXPECT_EQ(AsOperation([&] { return link.ExchangeWithoutPayload(proto::OrderDataFrame, 0); }),
              1);
    DecodeDataFrame(link.ReceiveBuffer + proto::HeaderSize, &frame);
    return frame;
}

// A missing or non-numeric sequence reads as 0.
long Sequence(const Message& m) {
    return long(m.Json()["sequence"].toInteger());
}

class PublishTest : public ToolFixture {};

TEST_F(PublishTest, FramesCarryTheSensorsValuesWithRetainedIdentityAndState) {
    Broker broker;
    SimProcess first, second;
    // With noise 0 each sensor sends the same frame every time, so one direct read afterwards can
    // stand for every published frame. Different targets make the two sensors' values differ, as
    // checked at 554. Clearing the log starts the request count at zero.
    for (auto [sensor, target] : {std::pair{&first, "red"}, std::pair{&second, "blue"}}) {
        ASSERT_EQ(sensor->Command("noise 0"), "ok\n");
        ASSERT_EQ(sensor->Command(std::string("target ") + target), "ok\n");
        ASSERT_EQ(sensor->Command("log clear"), "ok\n");
    }
    Subscriber sub(broker.port());
    Publisher pub({"--sensor", TcpSensor("one", first), "--sensor", TcpSensor("", second),
                   "--broker", broker.Url(), "--interval", "0.1"});
    // The named sensor publishes under its name, the unnamed one under 4711.
    ASSERT_TRUE(sub.WaitForCount("kandelo4-qvx/one/frame", 5, 20)) << pub.Errors();
    ASSERT_TRUE(sub.WaitForCount("kandelo4-qvx/4711/frame", 5, 20)) << pub.Errors();
    // A clean SIGTERM exit gives code 0, after which the named sensor's state topic must read
    // offline.
    ASSERT_EQ(pub.Stop(), 0) << pub.Errors();
    EXPECT_TRUE(sub.WaitFor("kandelo4-qvx/one/state", "offline", 10));

    // Every request for a frame the sensor logged was published, in order.
    auto frameRequests = [](SimProcess& s) {
        long n = 0;
        for (const LoggedRequest& r : LoggedRequests(s))
            n += r.order == proto::OrderDataFrame ? 1 : 0;
        return n;
    };
    for (auto [sensor, name] : {std::pair{&first, "one"}, std::pair{&second, "4711"}}) {
        std::vector<Message> frames = sub.On(std::string("kandelo4-qvx/") + name + "/frame");
        // Sequence numbers start at 1 and rise by one with no gaps.
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(Sequence(frames[i]), long(i + 1)) << name;
        // Exactly one published frame per logged frame request: no read went unpublished and none
        // was published twice.
        EXPECT_EQ(long(frames.size()), frameRequests(*sensor)) << name;
        DataFrame direct = DirectFrame(*sensor);
        for (const Message& m : frames)
            ExpectFrameIs(m.Json(), direct);
    }
    EXPECT_NE(sub.On("kandelo4-qvx/one/frame")[0].Json()["red"],
              sub.On("kandelo4-qvx/4711/frame")[0].Json()["red"]);

    // A subscriber that joins after the publisher has ended can only receive identity and state if
    // the broker kept them as retained messages.
    Subscriber later(broker.port());
    ASSERT_TRUE(later.WaitForCount("kandelo4-qvx/one/identity", 1, 10));
    Message identity = later.On("kandelo4-qvx/one/identity")[0];
    EXPECT_TRUE(identity.retain);
    EXPECT_EQ(identity.Json()["serialNumber"].toInt(), 4711);
    // Only the first 17 characters of the firmware string are compared.
    EXPECT_EQ(identity.Json()["firmware"].toString().left(17), "KANDELO4 QVX V1.1");
    // The connection field carries the sensor address without the "one=" name.
    EXPECT_EQ(identity.Json()["connection"].toString().toStdString(),
              "tcp:127.0.0.1:" + std::to_string(first.tcpPort()));
    ASSERT_TRUE(later.WaitForCount("kandelo4-qvx/4711/state", 1, 10));
    EXPECT_TRUE(later.On("kandelo4-qvx/4711/state")[0].retain);
    EXPECT_EQ(later.On("kandelo4-qvx/4711/state")[0].payload, "offline");
}

TEST_F(PublishTest, LastWillSaysOfflineWhenTheProcessIsKilled) {
    Broker broker;
    SimProcess sensor;
    Subscriber sub(broker.port());
    Publisher pub({"--sensor", TcpSensor("one", sensor), "--broker", broker.Url()});
    ASSERT_TRUE(sub.WaitFor("kandelo4-qvx/one/state", "online", 20)) << pub.Errors();
    // SIGKILL gives the publisher no chance to send offline itself; the broker must publish the
    // will it left when the connection drops.
    pub.Kill();
    EXPECT_TRUE(sub.WaitFor("kandelo4-qvx/one/state", "offline", 20));
}

// Frames published across a broker restart of 5 s: what the queue held comes
// after, in order; frames beyond the queue are missing exactly as many as the
// dropped event counts.
void BrokerAwayFiveSeconds(const std::string& queue, long* missing, long* dropped) {
    Broker broker;
    SimProcess sensor;
    // The named client's session is persisted by the broker, so after the restart it reconnects to
    // a broker that still has its subscription.
    auto sub = std::make_unique<Subscriber>(broker.port(), "k4-test-historian");
    Publisher pub({"--sensor", TcpSensor("one", sensor), "--broker", broker.Url(), "--interval",
                   "0.05", "--queue", queue});
    // With a 0.05 s interval, about 20 frames are produced per second.
    ASSERT_TRUE(sub->WaitForCount("kandelo4-qvx/one/frame", 10, 20)) << pub.Errors();
    broker.Stop();
    // About 100 frames are produced during these 5 s while the publisher cannot deliver.
    QThread::sleep(5);
    broker.Start();
    size_t before = sub->On("kandelo4-qvx/one/frame").size();
    // Waiting for 120 more frames, beyond the roughly 100 made during the outage, gives the
    // backlog time to drain.
    ASSERT_TRUE(sub->WaitForCount("kandelo4-qvx/one/frame", before + 120, 30)) << pub.Errors();
    ASSERT_EQ(pub.Stop(), 0) << pub.Errors();
    ASSERT_TRUE(sub->WaitFor("kandelo4-qvx/one/state", "offline", 10));
    std::vector<Message> frames = sub->On("kandelo4-qvx/one/frame");
    long last = 0;
    std::set<long> seen;
    for (const Message& m : frames) {
        long s = Sequence(m);
        // Sequences must rise. The only exception is a repeat of one already seen, as QoS 1
        // redelivery can duplicate a message.
        EXPECT_TRUE(s > last || seen.count(s) == 1) << "frame " << s << " after " << last;
        last = std::max(last, s);
        seen.insert(s);
    }
    *missing = last - long(seen.size());
    *dropped = 0;
    // Adds up the counts from every dropped event on the sensor's event topic.
    for (const Message& m : sub->On("kandelo4-qvx/one/event"))
        if (m.Json()["event"] == "dropped")
            *dropped += long(m.Json()["messages"].toInteger());
}

TEST_F(PublishTest, FramesQueuedWhileTheBrokerIsAwayArriveInOrder) {
    long missing = -1, dropped = -1;
    // A queue of 100000 holds the whole outage, so nothing is missing and nothing is dropped.
    BrokerAwayFiveSeconds("100000", &missing, &dropped);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(dropped, 0);
}

TEST_F(PublishTest, AFullQueueDropsTheOldestAndSaysHowMany) {
    long missing = -1, dropped = -1;
    // A queue of 10 overflows during the outage. Equal counts show that every lost frame was
    // reported in a dropped event.
    BrokerAwayFiveSeconds("10", &missing, &dropped);
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(missing, dropped);
}

TEST_F(PublishTest, ADroppedSensorReconnectsWhileTheOtherGoesOn) {
    Broker broker;
    SimProcess first, second;
    Subscriber sub(broker.port());
    Publisher pub({"--sensor", TcpSensor("one", first), "--sensor", TcpSensor("two", second),
                   "--broker", broker.Url(), "--interval", "0.1", "--reconnect", "30"});
    ASSERT_TRUE(sub.WaitForCount("kandelo4-qvx/one/frame", 3, 20)) << pub.Errors();
    ASSERT_TRUE(sub.WaitForCount("kandelo4-qvx/two/frame", 3, 20)) << pub.Errors();
    // After the simulator is told "drop 5", the publisher must report this sensor as reconnecting.
    ASSERT_EQ(first.Command("drop 5"), "ok\n");
    ASSERT_TRUE(sub.WaitFor("kandelo4-qvx/one/state", "reconnecting", 10)) << pub.Errors();
    size_t twoAtLoss = sub.On("kandelo4-qvx/two/frame").size();
    // The first event on this sensor is expected to be the gap report sent once it is back.
    ASSERT_TRUE(sub.WaitForCount("kandelo4-qvx/one/event", 1, 30)) << pub.Errors();
    EXPECT_TRUE(sub.WaitFor("kandelo4-qvx/one/state", "online", 10));
    QJsonObject gap = sub.On("kandelo4-qvx/one/event")[0].Json();
    EXPECT_EQ(gap["event"], "gap");
    EXPECT_GE(gap["seconds"].toDouble(), 4.0);
    EXPECT_FALSE(gap["from"].toString().isEmpty());
    // The other sensor's frames came on through the whole gap, at its pace.
    std::vector<Message> two = sub.On("kandelo4-qvx/two/frame");
    // Thirty frames at the 0.1 s interval is three seconds' worth, so the second sensor kept
    // publishing during the first one's loss.
    EXPECT_GE(two.size() - twoAtLoss, 30u);
    for (size_t i = 1; i < two.size(); ++i) {
        // Consecutive frames of the second sensor must be stamped less than a second apart, so its
        // loop never stalled behind the reconnect.
        auto time = [](const Message& m) {
            return QDateTime::fromString(m.Json()["time"].toString(), Qt::ISODateWithMs);
        };
        EXPECT_LT(time(two[i - 1]).msecsTo(time(two[i])), 1000) << "frame " << i;
    }
    EXPECT_EQ(pub.Stop(), 0);
}

// Each case checks the exit code and a part of the stderr message. The code is 2 for bad
// arguments, 3 for an unreachable sensor and 7 for a broker that refuses or cannot be reached.
TEST_F(PublishTest, FailuresSayWhyAndEndWithTheirCode) {
    QTemporaryDir dir;
    std::string passwd = dir.path().toStdString() + "/passwd";
    std::string wrong = dir.path().toStdString() + "/wrong";
    Write(passwd, "plant:right-secret\n");
    Write(wrong, "wrong-secret\n");
    // mosquitto_passwd -U turns the plain-text password file into hashed form in place, as the
    // broker expects.
    ASSERT_EQ(QProcess::execute("mosquitto_passwd", {"-U", QString::fromStdString(passwd)}), 0);
    Broker broker("allow_anonymous false\npassword_file " + passwd + "\n");
    SimProcess sensor;
    // A fresh free port has no listener, so the connection is refused.
    const std::string absent = "mqtt://127.0.0.1:" + std::to_string(FreePort());
    const std::string noSensor = "one=tcp:127.0.0.1:" + std::to_string(FreePort());
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    const Case cases[] = {
        {{"--sensor", "one=udp:127.0.0.1:1", "--broker", broker.Url()},
         2,
         "bad --sensor one=udp:127.0.0.1:1: expected [NAME=]tcp:HOST:PORT or [NAME=]com:N[:BAUD]"},
        {{"--sensor", "one/two=tcp:127.0.0.1:1", "--broker", broker.Url()}, 2, "a NAME is"},
        {{"--sensor", TcpSensor("one", sensor), "--broker", absent}, 7, "Connection refused"},
        {{"--sensor", TcpSensor("one", sensor), "--broker", broker.Url(), "--username", "plant",
          "--password-file", wrong},
         7,
         "not authorised"},
        {{"--sensor", TcpSensor("one", sensor), "--broker", broker.Url(), "--password",
          "wrong-secret"},
         2,
         "no password on the command line"},
        {{"--sensor", noSensor, "--broker", broker.Url()}, 3, "one: "},
    };
    for (const Case& c : cases) {
        Publisher pub(c.args);
        EXPECT_EQ(pub.Finish(), c.code) << c.args[1];
        std::string errors = pub.Errors();
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        // The wrong secret must never be echoed, even when it was given on the command line.
        EXPECT_EQ(errors.find("wrong-secret"), std::string::npos) << errors;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password is supplied through this environment variable together with --username, which
    // is the accepted way to pass it.
    env.insert("KANDELO4_QVX_MQTT_PASSWORD", "right-secret");
    Publisher right(
        {"--sensor", TcpSensor("one", sensor), "--broker", broker.Url(), "--username", "plant"},
        env);
    std::string said;
    EXPECT_TRUE(Eventually(
        [&] {
            // Errors returns only new output, so it is accumulated until the online report
            // appears.
            said += right.Errors();
            return said.find("one: online") != std::string::npos;
        },
        20))
        << said;
    EXPECT_EQ(right.Stop(), 0);
}

// openssl as the fixture's certificate authority.
bool OpenSsl(const QStringList& args) {
    // True only if openssl finishes within 30 s with exit code 0.
    QProcess p;
    p.start("openssl", args);
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

TEST_F(PublishTest, TlsWithTheFixturesCertificateAndAWrongCaRefused) {
    QTemporaryDir dir;
    auto path = [&dir](const char* name) { return dir.path() + "/" + name; };
    // Generates P-256 EC keys without a passphrase.
    const QStringList key{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // Creates two independent self-signed authorities; only "ca" signs the server certificate.
    for (const char* ca : {"ca", "wrong"})
        ASSERT_TRUE(OpenSsl(QStringList{"req", "-x509"} + key +
                            QStringList{"-keyout", path(ca) + ".key", "-out", path(ca) + ".crt",
                                        "-days", "2", "-subj", QString("/CN=k4-test-") + ca}));
    Write(path("ext").toStdString(), "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    ASSERT_TRUE(OpenSsl(QStringList{"req"} + key +
                        QStringList{"-keyout", path("server.key"), "-out", path("server.csr"),
                                    "-subj", "/CN=localhost"}));
    ASSERT_TRUE(OpenSsl({"x509", "-req", "-in", path("server.csr"), "-CA", path("ca.crt"), "-CAkey",
                         path("ca.key"), "-CAcreateserial", "-out", path("server.crt"), "-days",
                         "2", "-extfile", path("ext")}));
    const int tlsPort = FreePort();
    // Adds a TLS listener beside the plain one; the subscriber keeps using the plain port.
    Broker broker("listener " + std::to_string(tlsPort) + " 127.0.0.1\ncafile " +
                  path("ca.crt").toStdString() + "\ncertfile " + path("server.crt").toStdString() +
                  "\nkeyfile " + path("server.key").toStdString() + "\n");
    SimProcess sensor;
    Subscriber sub(broker.port());
    const std::string url = "mqtts://127.0.0.1:" + std::to_string(tlsPort);
    Publisher wrongCa({"--sensor", TcpSensor("one", sensor), "--broker", url, "--cafile",
                       path("wrong.crt").toStdString()});
    // Trusting the wrong authority fails the handshake. This counts as a broker failure, with exit
    // code 7 and a message naming the broker address.
    EXPECT_EQ(wrongCa.Finish(), 7);
    EXPECT_NE(wrongCa.Errors().find("broker 127.0.0.1:" + std::to_string(tlsPort)),
              std::string::npos);
    Publisher pub({"--sensor", TcpSensor("one", sensor), "--broker", url, "--cafile",
                   path("ca.crt").toStdString()});
    EXPECT_TRUE(sub.WaitFor("kandelo4-qvx/one/state", "online", 20)) << pub.Errors();
    EXPECT_TRUE(sub.WaitForCount("kandelo4-qvx/one/frame", 3, 20)) << pub.Errors();
    EXPECT_EQ(pub.Stop(), 0);
}

} // namespace
