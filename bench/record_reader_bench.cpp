// A record file of 1,000,000 lines read back: the time to open it and the
// resident memory its values take, and the statistics over all of it.
#include "core/record_reader.h"
#include "measure.h"
#include "million_record.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

void BM_OpenMillionLines(benchmark::State& state) {
    const std::string& path = MillionLineFile();
    double before = ResidentMiB();
    size_t lines = 0, runs = 0;
    for (auto _ : state) {
        RecordData data = ReadRecordFile(path);
        lines = data.Lines();
        runs = data.runs.size();
        state.counters["rss_growth_mib"] = ResidentMiB() - before;
    }
    state.counters["lines"] = double(lines);
    state.counters["runs"] = double(runs);
    state.counters["file_mib"] = double(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}
// One pass, so the memory counter sees no pages freed by an earlier one.
BENCHMARK(BM_OpenMillionLines)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StatsOverMillionLines(benchmark::State& state) {
    RecordData data = ReadRecordFile(MillionLineFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(StatsOverSpan(data, INT64_MIN, INT64_MAX));
}
BENCHMARK(BM_StatsOverMillionLines)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(MillionLinePath());
    return 0;
}
