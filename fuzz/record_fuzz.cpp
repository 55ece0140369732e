// Feeds arbitrary bytes to the record-file reader and checks what a viewer
// relies on: runs in order, inside the lines read and covering them; one
// value per line and signal; statistics within their minimum and maximum.
#include "core/record_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordData d = ParseRecordFile(std::string_view(reinterpret_cast<const char*>(data), size));
    size_t next = 0;
    for (const RecordRun& run : d.runs) {
        if (run.first != next || run.end <= run.first)
            std::abort();
        next = run.end;
    }
    if (next != d.Lines())
        std::abort();
    for (const std::vector<int16_t>& values : d.values)
        if (values.size() != d.Lines())
            std::abort();
    size_t line = 0;
    for (const RecordProblem& p : d.problems) {
        if (p.line <= line)
            std::abort();
        line = p.line;
    }
    RecordSpanStats s = StatsOverSpan(d, INT64_MIN, INT64_MAX);
    if (s.lines != d.Lines())
        std::abort();
    for (const SignalStats& v : s.signal)
        if (s.lines > 0 && (v.mean < v.min || v.mean > v.max || v.stdDev < 0))
            std::abort();
    return 0;
}
