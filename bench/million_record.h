// A record file of 1,000,000 lines for the benchmarks that read one back.
#pragma once
#include "core/record_file.h"

#include <ctime>
#include <filesystem>
#include <string>

constexpr int MillionLines = 1000000;

inline std::string MillionLinePath() {
    return (std::filesystem::temp_directory_path() / "k4_bench_million.dat").string();
}

// Lines at 0.25 s in four runs of 250,000 (ten-minute pauses), almost three
// days; written once per process.
inline const std::string& MillionLineFile() {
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
