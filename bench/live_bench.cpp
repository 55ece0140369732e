// The GO loop against the virtual sensor: frames per second and the tool's
// CPU per frame with every display, LED, history and the highlight updated
// each frame, beside a bare client (the same exchanges on the same link, no
// display work) in the same run: over unpaced TCP and pseudo-terminal and at
// paced serial line rates; resident memory across a long run; and the display
// work of one frame without any I/O.
#include "link/com232.h"
#include "link/events.h"
#include "live/live.h"
#include "measure.h"
#include "params/params.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace {

// 8-byte request and 8 + 42 reply, 10 bits per byte on the line.
constexpr double BitsPerExchange = 58 * 10;

std::unique_ptr<SimProcess> Connect(const std::vector<std::string>& args, Link kind = Link::Tcp) {
    auto sim = std::make_unique<SimProcess>(args);
    sim->Command("target red");
    sim->Command("noise 20");
    ConnectToSim(*sim, kind);
    AsOperation(GetPara);
    // The 3D page comes to the front only in a 3D calculation mode.
    SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, CalcXyInt3D);
    SetTabVis();
    ShowChildPanelDisp(Panels().DataPanel);
    SetActiveTabPage(Panels().DataPanel, DATA_TAB, DATATAB_3D);
    return sim;
}

// GO until `frames` more frames came in; STOP is checked every 5 ms.
void GoFor(uint32_t frames) {
    const uint32_t start = LiveData().FrameCount;
    QTimer stop;
    stop.setInterval(5);
    QObject::connect(&stop, &QTimer::timeout, &stop, [start, frames] {
        if (LiveData().FrameCount - start >= frames)
            Loop().TransferActive = 0;
    });
    stop.start();
    InitGraphs();
    AsOperation(GetData);
}

struct Measure {
    double wall0 = Timer(), cpu0 = CpuSeconds();
    uint32_t frames0 = LiveData().FrameCount;

    void Report(benchmark::State& state, double lineRate) const {
        double frames = double(LiveData().FrameCount - frames0);
        double wall = Timer() - wall0;
        state.counters["frames_per_s"] = frames / wall;
        state.counters["tool_cpu_us_per_frame"] = (CpuSeconds() - cpu0) / frames * 1e6;
        state.counters["frames"] = frames;
        if (lineRate > 0)
            state.counters["of_line_limit"] = frames / wall / (lineRate / BitsPerExchange);
    }
};

std::vector<std::string> PacingArgs(int rate) {
    if (rate == 0)
        return {};
    return {"--line-rate", std::to_string(rate)};
}

// K4_BENCH_DIVIDE=N runs 1/N of the frames, for instruction profiles
// (callgrind) that run far slower than the program.
int FrameDivisor() {
    const char* text = std::getenv("K4_BENCH_DIVIDE");
    int n = text != nullptr ? std::atoi(text) : 1;
    return n >= 1 ? n : 1;
}

// Wall and CPU seconds of a number of exchanges or frames.
struct Spent {
    double wall = 0, cpu = 0, count = 0;
    double Rate() const { return count / wall; }
    double CpuUs() const { return cpu / count * 1e6; }
};

template <typename F> void Add(Spent& spent, F run) {
    double wall0 = Timer(), cpu0 = CpuSeconds();
    spent.count += run();
    spent.wall += Timer() - wall0;
    spent.cpu += CpuSeconds() - cpu0;
}

// A bare client beside the GO loop on the same sensor and link, in
// alternating rounds, so a load that comes and goes meets both alike. The
// line limit applies to a paced sensor.
void BM_GoLoop(benchmark::State& state) {
    SensorLink& link = ToolLink();
    const Link kind = state.range(0) == 0 ? Link::Tcp : Link::Pty;
    const int rate = int(state.range(1));
    const int frames = int(state.range(2)) / FrameDivisor();
    constexpr int Rounds = 4;
    auto sim = Connect(PacingArgs(rate), kind);
    Spent bare, go;
    for (auto _ : state)
        for (int round = 0; round < Rounds; ++round) {
            Add(bare, [&link, frames] {
                return AsOperation([&link, frames] {
                    int done = 0;
                    for (int i = 0; i < frames / Rounds; ++i) {
                        link.FillTxBuf(8, 0, 0);
                        done += link.DataExchange(8) == 1 ? 1 : 0;
                    }
                    return done;
                });
            });
            Add(go, [frames] {
                const uint32_t start = LiveData().FrameCount;
                GoFor(uint32_t(frames / Rounds));
                return LiveData().FrameCount - start;
            });
        }
    state.counters["bare_per_s"] = bare.Rate();
    state.counters["go_per_s"] = go.Rate();
    state.counters["of_bare_rate"] = go.Rate() / bare.Rate();
    state.counters["bare_cpu_us"] = bare.CpuUs();
    state.counters["go_cpu_us"] = go.CpuUs();
    state.counters["cpu_of_bare"] = go.CpuUs() / bare.CpuUs();
    if (rate > 0)
        state.counters["of_line_limit"] = go.Rate() / (rate / BitsPerExchange);
    DisconnectTransport();
}
// Link kind (0 TCP, 1 pseudo-terminal), paced line rate (0 unpaced), frames.
BENCHMARK(BM_GoLoop)
    ->ArgNames({"pty", "rate", "frames"})
    ->Args({0, 0, 100000})
    ->Args({1, 0, 40000})
    ->Args({0, 115200, 2000})
    ->Args({0, 921600, 10000})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// Resident memory after the first 10,000 frames and after 1,000,000.
void BM_GoLoopMemory(benchmark::State& state) {
    auto sim = Connect({});
    GoFor(10000);
    double early = ResidentMiB();
    Measure m;
    for (auto _ : state)
        GoFor(uint32_t(state.range(0)));
    m.Report(state, 0);
    state.counters["rss_mib_at_10k"] = early;
    state.counters["rss_mib_at_end"] = ResidentMiB();
    DisconnectTransport();
}
BENCHMARK(BM_GoLoopMemory)->Arg(1000000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The page in view, with everything start-up leaves to draw drawn.
void ShowDataPage(int page) {
    ShowChildPanelDisp(Panels().DataPanel);
    SetActiveTabPage(Panels().DataPanel, DATA_TAB, page);
    InitGraphs();
    RefreshGraphsNow();
    ProcessSystemEvents();
}

// The n-th of a run of frames whose numbers, point and colour number move.
void ShowMovingFrame(int n) {
    uint8_t payload[DataFrameBytes] = {};
    DataFrame f{};
    f.Red = int16_t(1000 + n % 50);
    f.X = int16_t(800 + n % 40);
    f.Color = int16_t(n / 100 % 3 == 0 ? 255 : n / 100 % 3);
    EncodeDataFrame(f, payload);
    TakeDataFrame(payload);
    ShowMeasurementFrame();
}

// CPU microseconds per step on a data page, each step a moving frame and
// then `pass`.
template <typename Pass> double CpuUsPerMovingFrame(benchmark::State& state, Pass pass) {
    ShowDataPage(int(state.range(0)));
    double cpu0 = CpuSeconds();
    int n = 0;
    for (auto _ : state) {
        ShowMovingFrame(n);
        pass();
        n = (n + 1) % 30000;
    }
    return (CpuSeconds() - cpu0) / double(state.iterations()) * 1e6;
}

// One frame's display work without I/O, with the event pass an exchange
// wait would give (repaints, the replot clock).
void BM_FrameDisplay(benchmark::State& state) {
    state.counters["cpu_us_per_frame"] = CpuUsPerMovingFrame(state, ProcessSystemEvents);
}
BENCHMARK(BM_FrameDisplay)->DenseRange(0, 3)->UseRealTime()->MinTime(2.0);

// The CPU of one replot tick while GO runs, with its repaints: a frame, then
// a wait longer than the clock's interval, whose start draws what is due.
void BM_ReplotTick(benchmark::State& state) {
    state.counters["cpu_us_per_tick"] = CpuUsPerMovingFrame(state, [] {
        for (double end = Timer() + 0.02; Timer() < end;)
            WaitForEvents(end);
    });
}
BENCHMARK(BM_ReplotTick)->DenseRange(0, 3)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    ToolEnvironment tool(argc, argv);
    InitLiveDisplays();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
