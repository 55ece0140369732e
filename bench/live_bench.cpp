// The GO loop against the virtual sensor: frames per second and the tool's
// CPU per frame with every display, LED, history and the highlight updated
// each frame, over a paced serial line rate and unpaced TCP, beside the bare
// exchange rate; resident memory across a long run; and the display work of
// one frame without any I/O.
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
#include <ctime>
#include <memory>
#include <unistd.h>

namespace {

// 8-byte request and 8 + 42 + 1 reply, 10 bits per byte on the line.
constexpr double BitsPerExchange = 58 * 10;

std::unique_ptr<SimProcess> Connect(const std::vector<std::string>& args) {
    SensorLink& link = ToolLink();
    auto sim = std::make_unique<SimProcess>(args);
    sim->Command("target red");
    sim->Command("noise 20");
    link.ConnectionKind = 1;
    link.ServerName = "127.0.0.1";
    link.ServerPort = sim->tcpPort();
    link.InitTCP_IP();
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

// The bare exchange rate and, right after it on the same sensor, the GO loop
// with every display; the line limit applies to a paced sensor.
void BM_GoLoop(benchmark::State& state) {
    SensorLink& link = ToolLink();
    const int rate = int(state.range(0));
    const int frames = int(state.range(1));
    auto sim = Connect(PacingArgs(rate));
    Measure bare;
    AsOperation([frames, &link] {
        for (int i = 0; i < frames / 2; ++i) {
            link.FillTxBuf(8, 0, 0);
            link.DataExchange(8);
        }
    });
    double bareRate = (frames / 2) / (Timer() - bare.wall0);
    Measure go;
    for (auto _ : state)
        GoFor(uint32_t(frames));
    go.Report(state, rate);
    state.counters["bare_exchanges_per_s"] = bareRate;
    state.counters["of_bare_rate"] = state.counters["frames_per_s"] / bareRate;
    DisconnectTransport();
}
BENCHMARK(BM_GoLoop)
    ->Args({115200, 2000})
    ->Args({921600, 10000})
    ->Args({0, 100000})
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

// One frame's display work without I/O, with the event pass an exchange
// wait would give (repaints, the replot clock).
void BM_FrameDisplay(benchmark::State& state) {
    ShowChildPanelDisp(Panels().DataPanel);
    SetActiveTabPage(Panels().DataPanel, DATA_TAB, int(state.range(0)));
    InitGraphs();
    uint8_t payload[DataFrameBytes] = {};
    DataFrame f{};
    double cpu0 = CpuSeconds();
    int16_t n = 0;
    for (auto _ : state) {
        f.Red = int16_t(1000 + n % 50);
        f.X = int16_t(800 + n % 40);
        f.Color = int16_t(n / 100 % 3 == 0 ? 255 : n / 100 % 3);
        EncodeDataFrame(f, payload);
        TakeDataFrame(payload);
        SetPanelCalibData();
        SetPanelData();
        ShowGraph();
        ProcessSystemEvents();
        n = int16_t((n + 1) % 30000);
    }
    state.counters["cpu_us_per_frame"] = (CpuSeconds() - cpu0) / double(state.iterations()) * 1e6;
}
BENCHMARK(BM_FrameDisplay)->DenseRange(0, 3)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    ToolEnvironment tool(argc, argv);
    InitLiveDisplays();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
