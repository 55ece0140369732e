// Record files of a million lines and more for the benchmarks that read one
// back.
#pragma once
#include "core/record_file.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

constexpr int MillionLines = 1000000;
constexpr int TenMillionLines = 10000000;
// One line of each file has RED at this, far above every other value.
constexpr int16_t SpikeValue = 32000;

inline std::string BenchRecordPath(int lines) {
    return (std::filesystem::temp_directory_path() / ("k4_bench_" + std::to_string(lines) + ".dat"))
        .string();
}

// DATE and TIME of a line and the separator after them, as the recorder
// writes them.
inline std::string BenchClockText(std::time_t when) {
    std::tm t{};
    gmtime_r(&when, &t);
    char text[32];
    std::strftime(text, sizeof text, "%m-%d-%Y\t%H:%M:%S\t", &t);
    return text;
}

inline void WriteBenchRecord(const std::string& path, int lines) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::string bytes = RecordFileHeader("BENCH");
    const std::time_t start = 1777593600; // 05-01-2026 00:00:00
    const int runLines = lines / 4;
    std::string clock;
    long clockAt = -1;
    for (int n = 0; n < lines; ++n) {
        const long second = n / 4 + long(n / runLines) * 600;
        if (second != clockAt) {
            clockAt = second;
            clock = BenchClockText(start + second);
        }
        bytes += clock;
        for (int s = 0; s < recfmt::Signals; ++s) {
            const int value =
                s == 0 && n == lines / 2 + 1 ? SpikeValue : (n * (s + 3)) % 4000 - 500;
            char text[8];
            bytes.append(text, std::to_chars(text, text + sizeof text, value).ptr);
            bytes += s + 1 < recfmt::Signals ? recfmt::Separator : '\r';
        }
        bytes += '\n';
        if (bytes.size() > (1 << 22)) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            bytes.clear();
        }
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Lines at 0.25 s in four runs (ten-minute pauses), a million lines almost
// three days, ten million a month; written once per process.
inline const std::string& BenchRecordFile(int lines) {
    static std::map<int, std::string> written;
    auto [at, fresh] = written.try_emplace(lines, BenchRecordPath(lines));
    if (fresh)
        WriteBenchRecord(at->second, lines);
    return at->second;
}

inline void RemoveBenchRecords() {
    for (int lines : {MillionLines, TenMillionLines})
        std::filesystem::remove(BenchRecordPath(lines));
}
