// A recording from the field as the live measurement.
#include "core/record_reader.h"
#include "sim/internal.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

// Longer pauses (the recorder stopped, another run) are replayed as one second.
constexpr RecordClock LongestPause = 60;

// The file has whole seconds: the lines of one second come evenly spread over it.
void PaceLines(Replay& r, const std::vector<RecordClock>& clock) {
    std::vector<double> second(clock.size(), 0);
    for (size_t i = 1; i < clock.size(); ++i) {
        RecordClock step = clock[i] - clock[i - 1];
        second[i] = second[i - 1] + double(step < 0 || step > LongestPause ? 1 : step);
    }
    r.at.assign(clock.size(), 0);
    for (size_t first = 0, end = 0; first < clock.size(); first = end) {
        for (end = first; end < clock.size() && second[end] == second[first];)
            ++end;
        for (size_t i = first; i < end; ++i)
            r.at[i] = second[i] + double(i - first) / double(end - first);
    }
    r.period = second.back() + 1;
}

} // namespace

std::string SimReplay(Sim& s, const std::string& path, double speed, double now) {
    RecordData data = ReadRecordFile(path);
    if (data.verdict == RecordVerdict::Unopened)
        return path + ": " + data.openError;
    if (data.verdict != RecordVerdict::Read)
        return path + ": not a record file";
    if (data.Lines() == 0)
        return path + ": no data line";
    Replay r;
    r.lines.resize(data.Lines());
    for (size_t line = 0; line < data.Lines(); ++line)
        for (int signal = 0; signal < recfmt::Signals; ++signal)
            r.lines[line][size_t(signal)] = data.values[size_t(signal)][line];
    PaceLines(r, data.clock);
    r.speed = speed;
    r.origin = now;
    s.replay = std::move(r);
    return "";
}

void SimReplayOff(Sim& s) {
    s.replay = Replay{};
}

namespace {

const std::array<int16_t, recfmt::Signals>& ReplayedLine(const Sim& s) {
    const Replay& r = s.replay;
    double phase = std::fmod((s.now - r.origin) * r.speed, r.period);
    auto next = std::upper_bound(r.at.begin(), r.at.end(), std::max(phase, 0.0));
    return r.lines[size_t(std::max<long>(0, next - r.at.begin() - 1))];
}

} // namespace

// The raw values the file has not are the calibrated ones taken back through the
// calibration factors; the outputs stay off.
ScanResult ReplayScan(Sim& s) {
    const std::array<int16_t, recfmt::Signals>& v = ReplayedLine(s);
    ScanResult r{};
    for (int c = 0; c < 3; ++c) {
        r.reading.cal[c] = v[size_t(c)];
        r.reading.coord[c] = v[size_t(3 + c)];
        int factor = std::max<int>(1, s.calib.factor[c]);
        r.reading.raw[c] = std::clamp(int(v[size_t(c)]) * 1024 / factor, 0, 4095);
    }
    r.reading.realIntensity = v[5];
    UpdateExtremes(s.ext, r.reading);
    r.eval = {v[6], v[7], v[8], 0};
    r.triggered = v[9] != 0;
    r.temperature = v[10];
    return r;
}

} // namespace sim
