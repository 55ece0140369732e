// The recorder: resident memory over a long recording, the GraphPanel
// redraw with that many frames, the CPU of a triggered recording waiting
// for its trigger, and how closely a 0.25 s recording keeps its schedule.
#include "link/com232.h"
#include "link/events.h"
#include "live/live.h"
#include "measure.h"
#include "recorder/recorder.h"
#include "shell/sensor_commands.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QTimer>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

namespace {

constexpr int LongRecording = 100000;

// One recorded frame without the exchange: intake, GraphPanel, displays,
// graphs and the line in the file, with the event pass a wait would give.
void RecordOneFrame(int n) {
    DataFrame f{};
    f.Red = int16_t(1000 + n % 500);
    f.Green = int16_t(800 + n % 300);
    f.Blue = int16_t(600 + n % 200);
    f.X = int16_t(1800 + n % 90);
    f.Temp = int16_t(38 + n % 3);
    uint8_t payload[DataFrameBytes];
    EncodeDataFrame(f, payload);
    TakeDataFrame(payload);
    SetPanelGraphData();
    SetPanelData();
    ShowGraph();
    ToFile();
    if (n % 64 == 0)
        ProcessSystemEvents();
}

std::unique_ptr<SimProcess> Connect() {
    SensorLink& link = ToolLink();
    auto sim = std::make_unique<SimProcess>();
    link.ConnectionKind = 1;
    link.ServerName = "127.0.0.1";
    link.ServerPort = sim->tcpPort();
    link.InitTCP_IP();
    return sim;
}

// Ends the running recording once `done` says so, checked every period.
void StopWhen(QTimer* timer, int periodMs, std::function<bool()> done) {
    timer->setInterval(periodMs);
    QObject::connect(timer, &QTimer::timeout, timer, [done] {
        if (done())
            Loop().TransferActive = 0;
    });
    timer->start();
}

void BM_LongRecording(benchmark::State& state) {
    ToolSettings().RecordFilePath =
        (std::filesystem::temp_directory_path() / "k4_bench_record.dat").string();
    std::filesystem::remove(ToolSettings().RecordFilePath);
    ShowChildPanelDisp(Panels().GraphPanel);
    InitPanelGraph();
    for (int n = 0; n < 1000; ++n)
        RecordOneFrame(n);
    double before = ResidentMiB();
    for (auto _ : state)
        for (int n = 0; n < LongRecording; ++n)
            RecordOneFrame(n);
    RefreshGraphsNow();
    state.counters["rss_growth_mib"] = ResidentMiB() - before;
    state.counters["file_mib"] =
        double(std::filesystem::file_size(ToolSettings().RecordFilePath)) / (1024.0 * 1024.0);
    // The redraw of all seven graphs, the visible one and six hidden, after
    // one more frame.
    double slowest = 0, total = 0;
    const int redraws = 20;
    for (int i = 0; i < redraws; ++i) {
        RecordOneFrame(LongRecording + i);
        double t0 = Timer();
        RefreshGraphsNow();
        double ms = (Timer() - t0) * 1000.0;
        slowest = std::max(slowest, ms);
        total += ms;
    }
    state.counters["graph_redraw_ms"] = total / redraws;
    state.counters["graph_redraw_max_ms"] = slowest;
    std::filesystem::remove(ToolSettings().RecordFilePath);
}
BENCHMARK(BM_LongRecording)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// START (triggered) with no trigger for 10 s: the CPU the wait costs.
void BM_IdleTriggeredRecording(benchmark::State& state) {
    auto sim = Connect();
    ToolSettings().RecordFilePath =
        (std::filesystem::temp_directory_path() / "k4_bench_trig.dat").string();
    SetCtrlVal(Panels().RecorderPage, REC_MODE, 3);
    InitRecordPanel();
    double wall0 = 0, cpu0 = 0, wall = 0, cpu = 0;
    for (auto _ : state) {
        QTimer stop;
        StopWhen(&stop, 1000, [&] {
            if (Loop().TransferActive == 1 && wall0 == 0) {
                wall0 = Timer();
                cpu0 = CpuSeconds();
            }
            if (wall0 == 0 || Timer() - wall0 < 10.0)
                return false;
            wall = Timer() - wall0;
            cpu = CpuSeconds() - cpu0;
            return true;
        });
        PopupAnswerConfirm(1);
        FireSensorCommand(Panels().RecorderPage, REC_STARTTRIG);
    }
    state.counters["cpu_percent_of_core"] = cpu / wall * 100.0;
    std::filesystem::remove(ToolSettings().RecordFilePath);
    DisconnectTransport();
}
BENCHMARK(BM_IdleTriggeredRecording)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A continuous recording at 0.25 s for 80 turns; the request times the
// virtual sensor logs against start + k x 0.25 s, and each gap against 0.25 s.
void BM_RecordingSchedule(benchmark::State& state) {
    auto sim = Connect();
    sim->Command("target red");
    ToolSettings().RecordFilePath =
        (std::filesystem::temp_directory_path() / "k4_bench_sched.dat").string();
    SetCtrlVal(Panels().RecorderPage, REC_MODE, 1);
    SetCtrlVal(Panels().RecorderPage, REC_INTERVAL, 0.25);
    InitRecordPanel();
    const int turns = 80;
    sim->Command("log clear");
    for (auto _ : state) {
        QTimer stop;
        uint32_t start = LiveData().FrameCount;
        StopWhen(&stop, 5, [start] { return LiveData().FrameCount - start >= turns; });
        PopupAnswerConfirm(1);
        FireSensorCommand(Panels().RecorderPage, REC_START);
    }
    std::vector<double> times;
    std::stringstream log(sim->Command("log"));
    for (std::string line; std::getline(log, line);) {
        double t = 0;
        int order = 0;
        if (std::sscanf(line.c_str(), "%lf order=%d", &t, &order) == 2 && order == 8)
            times.push_back(t);
    }
    double worst = 0, sum = 0, worstGap = 0;
    for (size_t k = 0; k < times.size(); ++k) {
        double off = std::abs(times[k] - (times[0] + 0.25 * double(k))) * 1000.0;
        worst = std::max(worst, off);
        sum += off;
        if (k > 0)
            worstGap = std::max(worstGap, std::abs(times[k] - times[k - 1] - 0.25) * 1000.0);
    }
    state.counters["worst_gap_error_ms"] = worstGap;
    state.counters["turns"] = double(times.size());
    state.counters["worst_offset_ms"] = worst;
    state.counters["mean_offset_ms"] = times.empty() ? 0 : sum / double(times.size());
    std::filesystem::remove(ToolSettings().RecordFilePath);
    DisconnectTransport();
}
BENCHMARK(BM_RecordingSchedule)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    ToolEnvironment tool(argc, argv);
    InitLiveDisplays();
    PopupScriptStart();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
