// The graph assistant against the virtual sensor: its frame rate with an
// empty store and with 50,000 to 60,000 points on screen, each beside the GO
// loop's rate in the same run; resident memory while the store fills; and
// one cursor pick over 60,000 recorded points.
#include "link/com232.h"
#include "link/events.h"
#include "live/live.h"
#include "measure.h"
#include "params/params.h"
#include "platform/popup.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "teach/teach.h"
#include "tool_fixture.h"
#include "ui/teach_ids.h"

#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<SimProcess> Connect() {
    auto sim = std::make_unique<SimProcess>();
    sim->Command("target red");
    sim->Command("noise 20");
    ConnectToSim(*sim, Link::Tcp);
    AsOperation(GetPara);
    return sim;
}

// Frames per second of a loop stopped after `frames` frames (or ending
// by itself earlier).
double RateOf(void (*loop)(), uint32_t frames) {
    const uint32_t start = LiveData().FrameCount;
    QTimer stop;
    stop.setInterval(5);
    QObject::connect(&stop, &QTimer::timeout, &stop, [start, frames] {
        if (LiveData().FrameCount - start >= frames)
            Loop().TransferActive = 0;
    });
    stop.start();
    double t0 = Timer();
    AsOperation(loop);
    return double(LiveData().FrameCount - start) / (Timer() - t0);
}

double GoRate(uint32_t frames) {
    // The 3D page comes to the front only in a 3D calculation mode.
    SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, CalcXyInt3D);
    SetTabVis();
    ShowChildPanelDisp(Panels().DataPanel);
    SetActiveTabPage(Panels().DataPanel, DATA_TAB, DATATAB_3D);
    InitGraphs();
    return RateOf(GetData, frames);
}

double RecordRate(uint32_t frames) {
    ShowChildPanelDisp(Panels().TeachRecordPanel);
    return RateOf(GetDataTP2, frames);
}

void ResetRecording() {
    PopupScriptStart();
    PopupAnswerConfirm(1);
    UserEvent(Panels().TeachRecordPanel, TR_RESET, Ev::Commit);
    PopupScriptStop();
}

// A frame shown and stored without a sensor: a noisy cloud around one colour.
void RecordSynthetic(int n) {
    DataFrame f = LiveData().MeasurementFrame;
    uint8_t payload[DataFrameBytes];
    f.X = int16_t(1000 + (n * 7) % 81 - 40);
    f.Y = int16_t(1200 + (n * 13) % 61 - 30);
    f.Int = int16_t(3000 + (n * 29) % 101 - 50);
    EncodeDataFrame(f, payload);
    TakeDataFrame(payload);
    SetTP2Data();
}

void FillTo(int points) {
    for (int n = TeachAssistants().PointCounter; n < points; ++n) {
        RecordSynthetic(n);
        if (n % 500 == 0)
            ProcessSystemEvents();
    }
    ProcessSystemEvents();
}

void BM_RecordRate(benchmark::State& state) {
    constexpr uint32_t Frames = 10000;
    auto sim = Connect();
    for (auto _ : state) {
        ResetRecording();
        double goEmpty = GoRate(Frames);
        double empty = RecordRate(Frames);
        double rssEarly = ResidentMiB();
        FillTo(MaxRecordedPoints - int(Frames));
        double goFull = GoRate(Frames);
        double full = RecordRate(Frames); // ends by itself at 60,000
        state.counters["go_fps_1"] = goEmpty;
        state.counters["record_fps_0_to_10k"] = empty;
        state.counters["ratio_0_to_10k"] = empty / goEmpty;
        state.counters["go_fps_2"] = goFull;
        state.counters["record_fps_50k_to_60k"] = full;
        state.counters["ratio_50k_to_60k"] = full / goFull;
        state.counters["points"] = TeachAssistants().PointCounter;
        state.counters["rss_mib_at_10k_points"] = rssEarly;
        state.counters["rss_mib_at_60k_points"] = ResidentMiB();
    }
    DisconnectTransport();
}
BENCHMARK(BM_RecordRate)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The user leaves the X/Y cursor next to the last of 60,000 points: the snap
// over every dot, the search over every stored point, the three moves.
void BM_CursorPick(benchmark::State& state) {
    ResetRecording();
    ShowChildPanelDisp(Panels().TeachRecordPanel);
    FillTo(MaxRecordedPoints - 1);
    DataFrame f = LiveData().MeasurementFrame;
    f.X = 1100;
    f.Y = 1300;
    f.Int = 3200;
    uint8_t payload[DataFrameBytes];
    EncodeDataFrame(f, payload);
    TakeDataFrame(payload);
    SetTP2Data();
    RefreshGraphsNow();
    int picked = 0;
    for (auto _ : state) {
        UserMoveCursor(Panels().TeachRecordPanel, TR_XY, 1, 1099, 1299);
        GetCtrlVal(Panels().TeachRecordPanel, TR_INT, &picked);
    }
    state.counters["picked_int"] = picked;
    state.counters["points"] = TeachAssistants().PointCounter;
}
BENCHMARK(BM_CursorPick)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    ToolEnvironment tool(argc, argv);
    InitLiveDisplays();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
