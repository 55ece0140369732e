#include "core/record_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool Digits(std::string_view text, size_t at, size_t count, int* value) {
    *value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        *value = *value * 10 + (text[i] - '0');
    }
    return true;
}

// Days since 01-01-1970 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string ColumnTitleLine() {
    std::string line;
    for (int c = 0; c < recfmt::Columns; ++c)
        line += (c == 0 ? "" : std::string(1, recfmt::Separator)) + recfmt::ColumnTitles[c];
    return line;
}

bool StartsWith(std::string_view text, const char* prefix) {
    return text.substr(0, std::strlen(prefix)) == prefix;
}

// Takes the file line by line; the runs of a header are split at its end,
// when the usual step of its lines is known.
class Parser {
  public:
    explicit Parser(const RecordReadOptions& options, RecordData* data)
        : options_(options), data_(*data), titles_(ColumnTitleLine()) {}

    // A line without its LF; ended is false for a last line without one.
    // False once the file turned out not to be a record file.
    bool Line(std::string_view text, bool ended) {
        ++number_;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        if (text.empty())
            return true;
        if (!seenHeader_ && !StartsWith(text, recfmt::Title)) {
            data_.verdict = RecordVerdict::NotRecordFile;
            return false;
        }
        data_.verdict = RecordVerdict::Read;
        if (!ended)
            Problem("incomplete line (no line end)");
        else if (StartsWith(text, recfmt::Title))
            Header();
        else if (wantTitles_ && StartsWith(text, recfmt::PanelId))
            panelId_ = std::string(text.substr(std::strlen(recfmt::PanelId)));
        else if (wantTitles_)
            Titles(text);
        else
            Data(text);
        return true;
    }

    void Finish() { EndBlock(); }

  private:
    void Problem(std::string reason) { data_.problems.push_back({number_, std::move(reason)}); }

    void Header() {
        EndBlock();
        seenHeader_ = true;
        wantTitles_ = true;
        panelId_.clear();
    }

    void Titles(std::string_view text) {
        wantTitles_ = false;
        if (text != titles_)
            Problem("not the column titles of a record file");
    }

    void Data(std::string_view text) {
        std::string_view fields[recfmt::Columns];
        int count = 0;
        for (size_t start = 0;; ++count) {
            size_t tab = text.find(recfmt::Separator, start);
            if (count < recfmt::Columns)
                fields[count] = text.substr(start, tab - start);
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        ++count;
        if (count != recfmt::Columns)
            return Problem(std::to_string(recfmt::Columns) + " fields expected, " +
                           std::to_string(count) + " found");
        RecordClock clock = 0;
        if (!ParseRecordClock(fields[0], fields[1], &clock))
            return Problem("not a date and time: " + std::string(fields[0]) + " " +
                           std::string(fields[1]));
        int16_t values[recfmt::Signals];
        for (int s = 0; s < recfmt::Signals; ++s) {
            std::string_view f = fields[2 + s];
            auto [end, error] = std::from_chars(f.data(), f.data() + f.size(), values[s]);
            if (error != std::errc() || end != f.data() + f.size() || f.empty())
                return Problem("not a value in " + std::string(recfmt::ColumnTitles[2 + s]) + ": " +
                               std::string(f));
        }
        data_.clock.push_back(clock);
        for (int s = 0; s < recfmt::Signals; ++s)
            data_.values[s].push_back(values[s]);
    }

    // The lines since the last header become runs.
    void EndBlock() {
        size_t end = data_.Lines();
        if (end == blockStart_)
            return;
        const std::vector<RecordClock>& t = data_.clock;
        std::vector<RecordClock> steps;
        steps.reserve(end - blockStart_);
        for (size_t i = blockStart_ + 1; i < end; ++i)
            if (t[i] >= t[i - 1])
                steps.push_back(t[i] - t[i - 1]);
        double usual = 0;
        if (!steps.empty()) {
            auto middle = steps.begin() + std::ptrdiff_t(steps.size() / 2);
            std::nth_element(steps.begin(), middle, steps.end());
            usual = double(*middle);
        }
        double gap = std::max(options_.gapFactor * usual, double(options_.minGapSeconds));
        size_t first = blockStart_;
        for (size_t i = blockStart_ + 1; i <= end; ++i)
            if (i == end || t[i] < t[i - 1] || double(t[i] - t[i - 1]) > gap) {
                data_.runs.push_back({first, i, panelId_});
                first = i;
            }
        blockStart_ = end;
    }

    const RecordReadOptions& options_;
    RecordData& data_;
    const std::string titles_;
    size_t number_ = 0;
    size_t blockStart_ = 0;
    bool seenHeader_ = false;
    bool wantTitles_ = false;
    std::string panelId_;
};

bool GoOn(const RecordReadOptions& options, double part, RecordData* data) {
    if (!options.progress || options.progress(part))
        return true;
    data->verdict = RecordVerdict::Cancelled;
    return false;
}

// How often progress is told: every this many bytes.
constexpr size_t ProgressStep = 1 << 20;

} // namespace

bool ParseRecordClock(std::string_view date, std::string_view time, RecordClock* clock) {
    int month, day, year, hour, minute, second;
    if (date.size() != 10 || time.size() != 8 || date[2] != '-' || date[5] != '-' ||
        time[2] != ':' || time[5] != ':' || !Digits(date, 0, 2, &month) ||
        !Digits(date, 3, 2, &day) || !Digits(date, 6, 4, &year) || !Digits(time, 0, 2, &hour) ||
        !Digits(time, 3, 2, &minute) || !Digits(time, 6, 2, &second))
        return false;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return false;
    *clock = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

std::string RecordClockText(RecordClock clock) {
    int64_t days = clock >= 0 ? clock / 86400 : (clock - 86399) / 86400;
    int64_t rest = clock - days * 86400;
    // Civil date from days since 01-01-1970 (inverse of DaysFromCivil).
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    int64_t y = yoe + era * 400 + (m <= 2);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d", int(m), int(d), int(y),
                  int(rest / 3600), int(rest / 60 % 60), int(rest % 60));
    return text;
}

RecordData ParseRecordFile(std::string_view bytes, const RecordReadOptions& options) {
    RecordData data;
    Parser parser(options, &data);
    size_t told = 0;
    for (size_t start = 0; start < bytes.size();) {
        size_t lf = bytes.find('\n', start);
        bool ended = lf != std::string_view::npos;
        size_t end = ended ? lf : bytes.size();
        if (!parser.Line(bytes.substr(start, end - start), ended))
            return data;
        start = end + 1;
        if (start - told >= ProgressStep) {
            told = start;
            if (!GoOn(options, double(start) / double(bytes.size()), &data))
                break;
        }
    }
    parser.Finish();
    return data;
}

RecordData ReadRecordFile(const std::string& path, const RecordReadOptions& options) {
    RecordData data;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        data.verdict = RecordVerdict::Unopened;
        data.openError = std::strerror(errno);
        return data;
    }
    std::fseek(file, 0, SEEK_END);
    double size = double(std::max(1L, std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    Parser parser(options, &data);
    std::vector<char> piece(ProgressStep);
    std::string partial; // a line cut by the end of a piece
    double done = 0;
    bool recordFile = true;
    while (recordFile) {
        size_t got = std::fread(piece.data(), 1, piece.size(), file);
        if (got == 0)
            break;
        std::string_view bytes(piece.data(), got);
        size_t start = 0;
        for (size_t lf; recordFile && (lf = bytes.find('\n', start)) != bytes.npos;
             start = lf + 1) {
            std::string_view line = bytes.substr(start, lf - start);
            if (!partial.empty()) {
                partial.append(line);
                recordFile = parser.Line(partial, true);
                partial.clear();
            } else {
                recordFile = parser.Line(line, true);
            }
        }
        if (recordFile)
            partial.append(bytes.substr(start));
        done += double(got);
        if (recordFile && !GoOn(options, done / size, &data))
            break;
    }
    if (std::ferror(file) && data.verdict != RecordVerdict::Cancelled) {
        data.verdict = RecordVerdict::Unopened;
        data.openError = std::strerror(errno);
    }
    std::fclose(file);
    if (!recordFile)
        return data;
    if (!partial.empty() && data.verdict != RecordVerdict::Cancelled)
        recordFile = parser.Line(partial, false);
    if (recordFile)
        parser.Finish();
    return data;
}

RecordSpanStats StatsOverSpan(const RecordData& data, RecordClock from, RecordClock to) {
    RecordSpanStats stats;
    const std::vector<RecordClock>& t = data.clock;
    for (RecordClock c : t)
        stats.lines += c >= from && c <= to;
    if (stats.lines == 0)
        return stats;
    for (int s = 0; s < recfmt::Signals; ++s) {
        const std::vector<int16_t>& v = data.values[s];
        SignalStats& out = stats.signal[s];
        double sum = 0;
        out.min = INT16_MAX;
        out.max = INT16_MIN;
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] >= from && t[i] <= to) {
                sum += v[i];
                out.min = std::min(out.min, double(v[i]));
                out.max = std::max(out.max, double(v[i]));
            }
        out.mean = sum / double(stats.lines);
        // Deviations from the mean, not a running sum of squares: no
        // cancellation on long spans.
        double squares = 0;
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] >= from && t[i] <= to)
                squares += (v[i] - out.mean) * (v[i] - out.mean);
        out.stdDev = stats.lines > 1 ? std::sqrt(squares / double(stats.lines - 1)) : 0;
    }
    return stats;
}
