/*
 * Produces and writes the text of a record file: a header with title, optional panel id and
 * TAB-separated column titles, then one line per data frame. Both are built from the recfmt
 * tables, so the reader can compare the same strings. Writes go through stdio in binary mode,
 * either appending or through a temporary file renamed over the target, and report failures as
 * strerror text. Two helpers do the timing arithmetic of a recording.
 */
#include "core/record_file.h"
#include "core/text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

const char* const recfmt::ColumnTitles[Columns] = {"DATE",  "TIME",    "RED",   "GREEN",   "BLUE",
                                                   "X s",   "Y i",     "INT M", "delta C", "COLOR",
                                                   "GROUP", "TRIGGER", "TEMP"};

// Member pointers let RecordFileLine walk the frame fields in column order. Their order must match
// ColumnTitles from index 2 on.
int16_t DataFrame::*const recfmt::SignalFields[Signals] = {
    &DataFrame::Red,   &DataFrame::Green,   &DataFrame::Blue,   &DataFrame::X,
    &DataFrame::Y,     &DataFrame::Int,     &DataFrame::DeltaC, &DataFrame::Color,
    &DataFrame::Group, &DataFrame::Trigger, &DataFrame::Temp};

namespace {

std::string Formatted(const char* format, const std::tm& when) {
    char text[16];
    // strftime returns 0 when the text would not fit in 16 bytes, so the result is then empty
    // rather than cut short.
    return std::string(text, std::strftime(text, sizeof text, format, &when));
}

// Writes and closes; "" or the reason of the first failure.
std::string WriteAndClose(std::FILE* file, const std::string& bytes) {
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // errno is saved before fclose, which may overwrite it, so a failed fwrite reports its own
    // reason.
    int writeError = errno;
    bool closed = std::fclose(file) == 0;
    if (written && closed)
        return "";
    return std::strerror(written ? errno : writeError);
}

} // namespace

std::string RecordFileHeader(const std::string& panelId) {
    using namespace recfmt;
    // The header opens with a lone LF before the title; the reader skips empty lines.
    std::string header = "\n" + std::string(Title) + Program + LineEnd;
    if (!panelId.empty())
        header += PanelId + panelId + LineEnd;
    header += LineEnd;
    for (int c = 0; c < Columns; ++c) {
        header += ColumnTitles[c];
        // A TAB goes between titles and CR LF after the last one.
        header += c + 1 < Columns ? std::string(1, Separator) : LineEnd;
    }
    return header;
}

std::string RecordGapText(double from, double to) {
    // Both ends are converted to whole-second time_t, while the length is rounded. For example,
    // 10.9 to 20.2 shows 9 s.
    return TimeOfDay(std::time_t(from)) + " - " + TimeOfDay(std::time_t(to)) + " (" +
           std::to_string(std::lround(to - from)) + " s)";
}

std::string RecordFileLine(const DataFrame& frame, const std::tm& when) {
    using namespace recfmt;
    std::string line = Formatted(DateFormat, when) + Separator + Formatted(TimeFormat, when);
    for (int16_t DataFrame::*field : SignalFields)
        line += Separator + std::to_string(frame.*field);
    return line + LineEnd;
}

std::string AppendToFile(const std::string& path, const std::string& bytes) {
    // Binary mode: the line ends are written exactly as given.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return std::strerror(errno);
    return WriteAndClose(file, bytes);
}

std::string ReplaceFile(const std::string& path, const std::string& bytes) {
    // The temporary sits beside the file as path + ".new", so the rename stays within one
    // directory and replaces an existing file.
    std::string temporary = path + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return std::strerror(errno);
    std::string reason = WriteAndClose(file, bytes);
    std::error_code error;
    if (reason.empty())
        std::filesystem::rename(temporary, path, error);
    if (reason.empty() && !error)
        return "";
    // On any failure the temporary is removed and the existing file is left as it was. A write
    // failure's reason wins over a rename error.
    std::remove(temporary.c_str());
    return reason.empty() ? error.message() : reason;
}

RecordTime SplitRecordTime(double interval, unsigned frames) {
    double total = interval * frames;
    RecordTime t{};
    // For example, interval 0.5 × 200000 frames = 100000 s gives 1 day, then 13600 s gives 3 h,
    // then 2800 s gives 46 min, leaving 40 s.
    t.days = uint16_t(std::trunc(total / 86400));
    double rest = total - t.days * 86400.0;
    t.hours = uint16_t(std::trunc(rest / 3600));
    rest -= t.hours * 3600.0;
    t.minutes = uint16_t(std::trunc(rest / 60));
    t.seconds = rest - t.minutes * 60.0;
    return t;
}

double NextRecordTurn(double due, double interval, double turnStart, double now) {
    // For example, due 10, interval 1, turnStart 10.9 and now 11.3 give max(11, 11.3, 11.15) =
    // 11.3, so an overrun turn starts at once.
    return std::max({due + interval, now, turnStart + MinRecordInterval});
}
