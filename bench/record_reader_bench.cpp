// Record files of 1,000,000 and 10,000,000 lines read back as the
// companion's `stats` does: the time to open one and the resident memory
// its values take, then the statistics over all of it and over an hour.
#include "bench_record.h"
#include "core/record_reader.h"
#include "measure.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

void BM_OpenRecord(benchmark::State& state) {
    const std::string& path = BenchRecordFile(int(state.range(0)));
    const double before = ResidentMiB(), peakBefore = PeakResidentMiB();
    size_t lines = 0, runs = 0;
    for (auto _ : state) {
        RecordData data = ReadRecordFile(path);
        lines = data.Lines();
        runs = data.runs.size();
        state.counters["rss_growth_mib"] = ResidentMiB() - before;
    }
    state.counters["peak_growth_mib"] = PeakResidentMiB() - peakBefore;
    state.counters["lines"] = double(lines);
    state.counters["runs"] = double(runs);
    state.counters["file_mib"] = double(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}
// One pass, so the memory counter sees no pages freed by an earlier one.
BENCHMARK(BM_OpenRecord)
    ->Arg(MillionLines)
    ->Arg(TenMillionLines)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Over the whole record (span 0) or over the given seconds from its middle.
void BM_StatsOverSpan(benchmark::State& state) {
    const RecordData data = ReadRecordFile(BenchRecordFile(int(state.range(0))));
    RecordClock from = INT64_MIN, to = INT64_MAX;
    if (state.range(1) > 0) {
        from = data.clock[data.Lines() / 2];
        to = from + state.range(1) - 1;
    }
    size_t lines = 0;
    for (auto _ : state)
        lines = StatsOverSpan(data, from, to).lines;
    state.counters["lines_in_span"] = double(lines);
}
BENCHMARK(BM_StatsOverSpan)
    ->Args({MillionLines, 0})
    ->Args({TenMillionLines, 0})
    ->Args({TenMillionLines, 3600})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveBenchRecords();
    return 0;
}
