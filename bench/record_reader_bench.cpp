// A record file of 1,000,000 lines read back: the time to open it and the
// resident memory its values take, and the statistics over all of it.
#include "core/record_reader.h"
#include "measure.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

constexpr int MillionLines = 1000000;

std::string MillionLinePath() {
    return (std::filesystem::temp_directory_path() / "k4_bench_million.dat").string();
}

// Lines at 0.25 s in four runs of 250,000 (ten-minute pauses), almost three days.
const std::string& MillionLineFile() {
    static const std::string path = [] {
        std::string file = MillionLinePath();
        std::string bytes = RecordFileHeader("BENCH");
        bytes.reserve(size_t(MillionLines) * 64);
        for (int n = 0; n < MillionLines; ++n) {
            DataFrame f{};
            for (int s = 0; s < recfmt::Signals; ++s)
                f.*recfmt::SignalFields[s] = int16_t((n * (s + 3)) % 4000 - 500);
            int second = n / 4 + (n / 250000) * 600;
            std::tm when{};
            when.tm_year = 2026 - 1900;
            when.tm_mon = 4;
            when.tm_mday = 1 + second / 86400;
            when.tm_hour = second / 3600 % 24;
            when.tm_min = second / 60 % 60;
            when.tm_sec = second % 60;
            bytes += RecordFileLine(f, when);
        }
        ReplaceFile(file, bytes);
        return file;
    }();
    return path;
}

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
