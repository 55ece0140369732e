// publish from one process: N virtual sensors (one kandelo4-qvx-sim --sensors N) to a
// local mosquitto, watched by a subscriber here. Per run: frames per second received,
// the companion's CPU (share of a core, per message) and the time from the sensor's
// reply (the frame's time) to the subscriber's receipt, median and 99th percentile.
// Beside it the bare exchange rate of one link to the same virtual sensor.
#include "link/com232.h"
#include "link/events.h"
#include "link/operation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <mosquitto.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// The window both the message count and the publisher's CPU are divided by.
constexpr double MeasureSeconds = 8;

// Binding to port 0 lets the kernel pick a free loopback port, which getsockname reads back before
// the socket is closed.
int FreePort() {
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

// Seconds of CPU the process has used, from /proc.
double ProcessCpu(qint64 pid) {
    // Parsing starts after the last ')' so a command name holding spaces or parentheses cannot
    // shift the fields; skipping ") " makes the first field read field 3. Fields 14 and 15 are
    // user and system ticks: 250 + 50 ticks at 100 per second give 3.0 s. An unreadable file gives
    // 0.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stod(field);
        if (i == 15)
            stime = std::stod(field);
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double ResidentMiB(qint64 pid) {
    long pages = 0, resident = 0;
    // The second statm field is resident pages: 2560 pages of 4096 bytes give 10 MiB.
    std::ifstream("/proc/" + std::to_string(pid) + "/statm") >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Setup {
    QTemporaryDir dir;
    QProcess broker, sensors;
    int brokerPort = FreePort();
    std::vector<int> ports;

    explicit Setup(int count) {
        const passwd* user = getpwuid(getuid());
        // The broker runs as the current user (root if the lookup fails), listens only on loopback
        // at brokerPort and takes anonymous clients.
        std::ofstream(dir.path().toStdString() + "/m.conf")
            << "user " << (user ? user->pw_name : "root") << "\nlistener " << brokerPort
            << " 127.0.0.1\nallow_anonymous true\nmax_queued_messages 0\n";
        broker.start("mosquitto", {"-c", dir.path() + "/m.conf"});
        broker.waitForStarted(10000);
        sensors.start(K4_SIM_PATH,
                      {"--sensors", QString::number(count), "--port", "any", "--no-stdin"});
        std::string lines;
        while (int(ports.size()) < count && sensors.waitForReadyRead(10000))
            for (lines += sensors.readAllStandardOutput().toStdString(); !lines.empty();) {
                size_t eol = lines.find('\n');
                if (eol == std::string::npos)
                    break;
                int port = 0;
                if (std::sscanf(lines.c_str(), "tcp 127.0.0.1:%d", &port) == 1)
                    ports.push_back(port);
                lines.erase(0, eol + 1);
            }
        QThread::msleep(300); // the broker's listener
    }
    // Sensors stop before the broker, each given up to 10 s.
    ~Setup() {
        sensors.terminate();
        sensors.waitForFinished(10000);
        broker.terminate();
        broker.waitForFinished(10000);
    }
    std::string SensorsFile() {
        std::string path = dir.path().toStdString() + "/line.sensors";
        std::ofstream out(path);
        for (int port : ports)
            out << "tcp:127.0.0.1:" << port << "\n";
        return path;
    }
};

// Receipt times of frames, against the time each frame says it was read.
class Watcher {
  public:
    explicit Watcher(int port) {
        // The watcher passes itself as user data so the static callbacks can reach its fields;
        // subscribing in the connect callback repeats the subscription on each connect.
        mosq_ = mosquitto_new(nullptr, true, this);
        mosquitto_connect_callback_set(mosq_, [](mosquitto* m, void*, int) {
            mosquitto_subscribe(m, nullptr, "kandelo4-qvx/+/frame", 0);
        });
        // This callback runs on the thread mosquitto_loop_start creates, so delays_ is only
        // touched under the mutex.
        mosquitto_message_callback_set(mosq_, [](mosquitto*, void* self,
                                                 const mosquitto_message* m) {
            // The receipt time is read before parsing, so parse time is not part of the delay; a
            // frame stamped 12:00:00.120 that arrives at 12:00:00.135 adds 15 ms.
            qint64 now = QDateTime::currentMSecsSinceEpoch();
            QJsonObject frame = QJsonDocument::fromJson(
                                    QByteArray(static_cast<const char*>(m->payload), m->payloadlen))
                                    .object();
            qint64 sent = QDateTime::fromString(frame["time"].toString(), Qt::ISODateWithMs)
                              .toMSecsSinceEpoch();
            auto* w = static_cast<Watcher*>(self);
            std::lock_guard lock(w->mutex_);
            w->delays_.push_back(double(now - sent));
        });
        mosquitto_connect(mosq_, "127.0.0.1", port, 30);
        mosquitto_loop_start(mosq_);
    }
    ~Watcher() {
        mosquitto_disconnect(mosq_);
        mosquitto_loop_stop(mosq_, false);
        mosquitto_destroy(mosq_);
    }
    // Returns the delays gathered so far and leaves the list empty, so a call marks the start of a
    // new window.
    std::vector<double> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(delays_, {});
    }

  private:
    mosquitto* mosq_;
    std::mutex mutex_;
    std::vector<double> delays_;
};

// Gives -1 for no data; otherwise k = min(size - 1, floor(q x size)), so 200 values give index 100
// for the median and 198 for q 0.99. The copy is partly sorted, leaving the caller's vector as it
// was.
double Quantile(std::vector<double> v, double q) {
    if (v.empty())
        return -1;
    size_t k = std::min(v.size() - 1, size_t(q * double(v.size())));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k];
}

// The bare exchange: one link asking for frames as fast as the sensor answers.
double BareRate(int port) {
    SensorOperation operation("PUBLISH BENCH");
    SensorLink link;
    link.ConnectionKind = ConnTCP;
    link.ServerName = "127.0.0.1";
    link.ServerPort = port;
    link.InitTCP_IP();
    long n = 0;
    double start = Timer();
    // The count stops at the first failed exchange or after 3 s, and is divided by the time that
    // actually passed.
    while (Timer() - start < 3 && link.ExchangeWithoutPayload(8, 0) == 1)
        ++n;
    return double(n) / (Timer() - start);
}

void Publish(benchmark::State& state, const char* interval) {
    int count = int(state.range(0));
    Setup setup(count);
    Watcher watcher(setup.brokerPort);
    QProcess publisher;
    publisher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    for (auto _ : state) {
        publisher.start(K4_CLI_PATH,
                        {"publish", "--sensors", QString::fromStdString(setup.SensorsFile()),
                         "--broker", "mqtt://127.0.0.1:" + QString::number(setup.brokerPort),
                         "--interval", interval, "--qos", "1"});
        publisher.waitForStarted(10000);
        // The settling time grows with the sensor count: 3 s for 1, 5 s for 100, 7 s for 200.
        QThread::sleep(3 + count / 50); // every sensor connected and publishing
        // Delays from the settling time are thrown away.
        watcher.Take();
        double cpu = ProcessCpu(publisher.processId());
        QThread::msleep(unsigned(MeasureSeconds * 1000));
        double used = ProcessCpu(publisher.processId()) - cpu;
        state.counters["resident_mib"] = ResidentMiB(publisher.processId());
        std::vector<double> delays = watcher.Take();
        publisher.terminate();
        publisher.waitForFinished(30000);
        // Counts every frame from every sensor that reached the subscriber in the window.
        double perSecond = double(delays.size()) / MeasureSeconds;
        state.counters["frames_per_s"] = perSecond;
        state.counters["cpu_of_core"] = used / MeasureSeconds;
        state.counters["cpu_us_per_msg"] = delays.empty() ? -1 : used / double(delays.size()) * 1e6;
        state.counters["delay_ms_median"] = Quantile(delays, 0.5);
        state.counters["delay_ms_p99"] = Quantile(delays, 0.99);
        // Measured only with one sensor, after the publisher has ended, so nothing else talks to
        // that sensor.
        if (count == 1)
            state.counters["bare_per_s"] = BareRate(setup.ports[0]);
    }
}

void BM_PublishTenPerSecond(benchmark::State& state) {
    Publish(state, "0.1");
}
BENCHMARK(BM_PublishTenPerSecond)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_PublishEveryFrame(benchmark::State& state) {
    Publish(state, "0");
}
BENCHMARK(BM_PublishEveryFrame)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    InitCommandLineRunTime(argc, argv);
    // The library is set up before any Watcher is made and cleaned up after the last one is gone.
    mosquitto_lib_init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    mosquitto_lib_cleanup();
    return 0;
}
