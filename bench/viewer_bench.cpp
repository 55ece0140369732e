// The record viewer with 1,000,000 and 10,000,000 lines: opening the file
// (time and the resident memory it adds), one zoom, from the range change
// to the finished drawing of the envelope, and placing the cursors, which
// shows the readings and statistics between them.
#include "bench_record.h"
#include "link/events.h"
#include "measure.h"
#include "platform/record_view.h"
#include "recorder/viewer.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

int Viewer() {
    return Panels().ViewerPanel;
}

void OpenAndWait(const std::string& path) {
    OpenRecordInViewer(path);
    while (RecordLoadRunning(Viewer(), VIEW_PLOT))
        WaitForEvents(Timer() + 0.01);
}

// The record of that many lines in the viewer, the whole of it in view.
void ShowRecord(int lines) {
    if (ShownRecord(Viewer(), VIEW_PLOT).Lines() != size_t(lines))
        OpenAndWait(BenchRecordFile(lines));
    FitRecordView(Viewer(), VIEW_PLOT);
    ProcessSystemEvents();
}

void BM_ViewerOpens(benchmark::State& state) {
    const std::string& path = BenchRecordFile(int(state.range(0)));
    const double before = ResidentMiB(), peakBefore = PeakResidentMiB();
    for (auto _ : state) {
        OpenAndWait(path);
        ProcessSystemEvents(); // the first drawing
        state.counters["rss_growth_mib"] = ResidentMiB() - before;
    }
    state.counters["peak_growth_mib"] = PeakResidentMiB() - peakBefore;
    state.counters["lines"] = double(ShownRecord(Viewer(), VIEW_PLOT).Lines());
    // The one line of RED far above the rest, as drawn over the whole record.
    double drawnMax = 0;
    for (const auto& [t, value] : RecordViewPoints(Viewer(), VIEW_PLOT, 0))
        drawnMax = std::max(drawnMax, value);
    state.counters["spike_drawn"] = drawnMax == SpikeValue;
}
// One pass, so the memory counter sees no pages freed by an earlier one.
BENCHMARK(BM_ViewerOpens)
    ->Arg(MillionLines)
    ->Arg(TenMillionLines)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Zooms between the whole record and its middle half by turns.
void BM_ViewerZoomRedraw(benchmark::State& state) {
    ShowRecord(int(state.range(0)));
    double from = 0, to = 0;
    GetRecordViewRange(Viewer(), VIEW_PLOT, &from, &to);
    const double quarter = (to - from) / 4;
    bool half = false;
    for (auto _ : state) {
        half = !half;
        SetRecordViewRange(Viewer(), VIEW_PLOT, half ? from + quarter : from,
                           half ? to - quarter : to);
        ProcessSystemEvents();
    }
    state.counters["points_drawn"] = double(RecordViewPoints(Viewer(), VIEW_PLOT, 0).size());
}
BENCHMARK(BM_ViewerZoomRedraw)
    ->Arg(MillionLines)
    ->Arg(TenMillionLines)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The cursors at both ends of the record (span 0) or the given seconds
// apart in its middle; the readings and statistics follow at once.
void BM_ViewerCursorStats(benchmark::State& state) {
    ShowRecord(int(state.range(0)));
    double from = 0, to = 0;
    GetRecordViewRange(Viewer(), VIEW_PLOT, &from, &to);
    if (state.range(1) > 0) {
        from = (from + to) / 2;
        to = from + double(state.range(1));
    }
    for (auto _ : state)
        SetRecordCursors(Viewer(), VIEW_PLOT, from, to);
}
BENCHMARK(BM_ViewerCursorStats)
    ->Args({MillionLines, 0})
    ->Args({TenMillionLines, 0})
    ->Args({TenMillionLines, 3600})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ToolEnvironment tool(argc, argv);
    DisplayPanel(Viewer());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveBenchRecords();
    return 0;
}
