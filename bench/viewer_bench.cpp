// The record viewer with 1,000,000 lines: opening the file (time and the
// resident memory it adds) and one zoom, from the range change to the
// finished drawing of the thinned points.
#include "link/events.h"
#include "measure.h"
#include "million_record.h"
#include "platform/record_view.h"
#include "recorder/viewer.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

int Viewer() {
    return Panels().ViewerPanel;
}

void OpenAndWait(const std::string& path) {
    OpenRecordInViewer(path);
    while (RecordLoadRunning(Viewer(), VIEW_PLOT))
        WaitForEvents(Timer() + 0.01);
}

void BM_ViewerOpensMillionLines(benchmark::State& state) {
    const std::string& path = MillionLineFile();
    const double before = ResidentMiB();
    for (auto _ : state) {
        OpenAndWait(path);
        ProcessSystemEvents(); // the first drawing
        state.counters["rss_growth_mib"] = ResidentMiB() - before;
    }
    state.counters["lines"] = double(ShownRecord(Viewer(), VIEW_PLOT).Lines());
}
// One pass, so the memory counter sees no pages freed by an earlier one.
BENCHMARK(BM_ViewerOpensMillionLines)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Zooms between the whole record and its middle half by turns.
void BM_ViewerZoomRedraw(benchmark::State& state) {
    if (ShownRecord(Viewer(), VIEW_PLOT).Lines() == 0)
        OpenAndWait(MillionLineFile());
    FitRecordView(Viewer(), VIEW_PLOT);
    ProcessSystemEvents();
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
BENCHMARK(BM_ViewerZoomRedraw)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ToolEnvironment tool(argc, argv);
    DisplayPanel(Viewer());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(MillionLinePath());
    return 0;
}
