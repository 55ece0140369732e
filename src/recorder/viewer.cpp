/*
 * Runs the record viewer: it loads a record file into the plot control, reports how the load
 * ended, and shows the chosen signal groups with two cursors whose readings and statistics fill
 * text boxes. OpenRecordInViewer starts a load. The plot then reports progress and completion
 * through CBF_ViewerPlot, and ShowLoadOutcome fills the status, problem list and cursor readings.
 * No record is kept here: every read goes through Data(), which asks the plot control for the
 * record it shows. Exports ask for a file through a popup and, once a name is chosen, write a PNG
 * of the plot or a CSV of the lines between the cursors.
 */
#include "recorder/viewer.h"

#include "app/files.h"
#include "app/panels.h"
#include "core/record_file.h"
#include "core/record_reader.h"
#include "platform/file_select.h"
#include "platform/record_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// Problems listed on the panel; a file with more says how many it left out.
constexpr size_t ListedProblems = 500;

// Handed to ShowRecordSignals together with the axis groups.
const std::vector<int> SignalColors = {0xFF0000, 0x00A000, 0x0000FF, 0xA000A0, 0x008080, 0x000000,
                                       0x806000, 0x804000, 0x406080, 0x808080, 0xC06000};

int Viewer() {
    return Panels().ViewerPanel;
}

// Asks the plot control on each call, so it always returns the record now shown.
const RecordData& Data() {
    return ShownRecord(Viewer(), VIEW_PLOT);
}

void Status(const std::string& text) {
    SetCtrlVal(Viewer(), VIEW_STATUS, text);
}

// Signal s takes column title 2 + s; titles 0 and 1 belong to no signal number.
std::string SignalName(int signal) {
    return recfmt::ColumnTitles[2 + signal];
}

bool GroupShown(const ViewerGroup& group) {
    int on = 0;
    GetCtrlVal(Viewer(), group.toggle, &on);
    return on != 0;
}

// Ordered by group and then by member, and both the statistics rows and the CSV columns follow
// this order.
std::vector<int> ShownSignals() {
    std::vector<int> signals;
    for (const ViewerGroup& group : ViewerGroups)
        if (GroupShown(group))
            for (int s = group.first; s < group.first + group.count; ++s)
                signals.push_back(s);
    return signals;
}

// Builds one axis per shown group, holding that group's signals; hidden groups get no axis.
void ShowGroups() {
    std::vector<RecordAxisGroup> axes;
    for (const ViewerGroup& group : ViewerGroups) {
        if (!GroupShown(group))
            continue;
        RecordAxisGroup axis{group.axisLabel, {}};
        for (int s = group.first; s < group.first + group.count; ++s)
            axis.members.push_back(s);
        axes.push_back(axis);
    }
    ShowRecordSignals(Viewer(), VIEW_PLOT, axes, SignalColors);
}

// The cursors as whole seconds of the record clock, earlier one first: the
// lines between them are those StatsOverSpan takes.
void CursorSpan(RecordClock* from, RecordClock* to) {
    double a = 0, b = 0;
    GetRecordCursors(Viewer(), VIEW_PLOT, &a, &b);
    *from = RecordClock(std::ceil(std::min(a, b)));
    *to = RecordClock(std::floor(std::max(a, b)));
}

std::string Number(double value, int decimals) {
    char text[32];
    // The precision is passed as the `*` argument; text longer than 31 characters is cut.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Hours do not wrap at 24. Example: 3725 gives "01:02:05 (3725 s)", and 90000 gives "25:00:00
// (90000 s)".
std::string Duration(RecordClock seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld (%lld s)", (long long)(seconds / 3600),
                  (long long)(seconds / 60 % 60), (long long)(seconds % 60), (long long)seconds);
    return text;
}

void ShowCursorReadings() {
    // With no lines both boxes are cleared, so readings from an earlier record do not remain.
    if (Data().Lines() == 0) {
        SetCtrlVal(Viewer(), VIEW_CURSORS, "");
        ResetTextBox(Viewer(), VIEW_STATS, "");
        return;
    }
    double a = 0, b = 0;
    GetRecordCursors(Viewer(), VIEW_PLOT, &a, &b);
    RecordClock from = 0, to = 0;
    CursorSpan(&from, &to);
    const size_t lines = StatsOverSpan(Data(), from, to).lines;
    // A and B are shown rounded to the nearest second, while the line count uses CursorSpan's
    // inward rounding. Example: a cursor at 7.6 shows as 8, and so does the count's lower bound.
    SetCtrlVal(Viewer(), VIEW_CURSORS,
               "A " + RecordClockText(RecordClock(std::llround(a))) + "    B " +
                   RecordClockText(RecordClock(std::llround(b))) + "    B - A " +
                   Duration(RecordClock(std::llround(std::abs(b - a)))) + ", " +
                   std::to_string(lines) + (lines == 1 ? " line" : " lines") + " between");
    ResetTextBox(Viewer(), VIEW_STATS, ViewerStatsText());
}

// Example: 503 problems list the first 500, then "... and 3 more".
std::string ProblemsText(const RecordData& data) {
    std::string text;
    for (size_t i = 0; i < std::min(data.problems.size(), ListedProblems); ++i)
        text +=
            "line " + std::to_string(data.problems[i].line) + ": " + data.problems[i].reason + "\n";
    if (data.problems.size() > ListedProblems)
        text += "... and " + std::to_string(data.problems.size() - ListedProblems) + " more\n";
    return text;
}

// While loading, only CANCEL can be used; OPEN and both exports are dimmed, and the reverse once
// loading ends.
void Loading(bool on) {
    SetCtrlDimmed(Viewer(), VIEW_CANCEL, !on);
    SetCtrlDimmed(Viewer(), VIEW_OPEN, on);
    for (int button : {VIEW_EXPORTPNG, VIEW_EXPORTCSV})
        SetCtrlDimmed(Viewer(), button, on);
}

void ShowLoadOutcome() {
    // Every verdict ends the loading state first.
    Loading(false);
    const RecordLoadOutcome outcome = LastRecordLoad(Viewer(), VIEW_PLOT);
    const std::string& path = outcome.path;
    switch (outcome.verdict) {
    case RecordVerdict::Read: {
        const RecordData& d = Data();
        // Progress is counted in thousandths, so 1000 is full. The return below skips the reset to
        // 0 that the other verdicts get.
        SetCtrlVal(Viewer(), VIEW_PROGRESS, 1000);
        std::string text = path + ": " + std::to_string(d.Lines()) + " lines in " +
                           std::to_string(d.runs.size()) + (d.runs.size() == 1 ? " run" : " runs");
        if (!d.problems.empty())
            text += ", " + std::to_string(d.problems.size()) + " not read";
        Status(d.Lines() == 0 ? path + ": a record file without data lines" : text);
        ResetTextBox(Viewer(), VIEW_PROBLEMS, ProblemsText(d));
        ShowCursorReadings();
        return;
    }
    case RecordVerdict::Empty:
        Status(path + " is empty: no record to show");
        break;
    case RecordVerdict::NotRecordFile:
        Status(path + " is not a record file of " + recfmt::Program);
        break;
    case RecordVerdict::Unopened:
        Status(path + " cannot be opened: " + outcome.openError);
        break;
    case RecordVerdict::Cancelled:
        Status("Loading cancelled: " + path);
        break;
    }
    SetCtrlVal(Viewer(), VIEW_PROGRESS, 0);
}

std::string StartDirectory() {
    const RecordLoadOutcome last = LastRecordLoad(Viewer(), VIEW_PLOT);
    // Falls back to the record file's path when nothing has been loaded yet.
    const std::string& path = last.path.empty() ? ToolSettings().RecordFilePath : last.path;
    return std::filesystem::path(path).parent_path().string();
}

// The name of the loaded file with another ending, for an export.
std::string ExportName(const char* ending) {
    const std::string stem =
        std::filesystem::path(LastRecordLoad(Viewer(), VIEW_PLOT).path).stem().string();
    // Example: a loaded "run.dat" gives "run-span.csv"; with nothing loaded the name is
    // "record-span.csv".
    return (stem.empty() ? std::string("record") : stem) + ending;
}

// Asks for the file and writes it, saying how that went.
void Export(const char* ending, const char* filter, const char* kind,
            std::string (*write)(const std::string& path)) {
    FileSelectPopupThen(StartDirectory(), ExportName(ending), filter, std::string("EXPORT ") + kind,
                        FileMode::Save, [kind, write](int result, const std::string& path) {
                            if (result <= 0)
                                return;
                            const std::string why = write(path);
                            Status(why.empty()
                                       ? std::string(kind) + " saved: " + path
                                       : std::string(kind) + " NOT saved: " + path + ": " + why);
                        });
}

} // namespace

// The plot view must exist before ShowGroups puts signals on it.
void InitViewer() {
    MakeRecordView(Viewer(), VIEW_PLOT);
    ShowGroups();
    Loading(false);
}

bool OpenRecordInViewer(const std::string& path) {
    // The panel is shown first, so a refused load still brings it up with the reason.
    DisplayPanel(Viewer());
    // False while another load runs; nothing is started then.
    if (!LoadRecordFile(Viewer(), VIEW_PLOT, path)) {
        Status("A file is loading; CANCEL it before opening another.");
        return false;
    }
    Loading(true);
    SetCtrlVal(Viewer(), VIEW_PROGRESS, 0);
    Status("Loading " + path);
    return true;
}

// Builds tab-separated rows for the shown signals. AT A and AT B take the line nearest each
// cursor, or "-" when that index is outside the values, such as in an empty record. Mean, min, max
// and SD appear only when the cursor span holds at least one line.
std::string ViewerStatsText() {
    RecordClock from = 0, to = 0;
    CursorSpan(&from, &to);
    double a = 0, b = 0;
    GetRecordCursors(Viewer(), VIEW_PLOT, &a, &b);
    const RecordSpanStats stats = StatsOverSpan(Data(), from, to);
    const size_t atA = LineNearest(Data(), a), atB = LineNearest(Data(), b);
    std::string text = "SIGNAL\tAT A\tAT B\tMEAN\tMIN\tMAX\tSD\n";
    for (int s : ShownSignals()) {
        const auto& values = Data().values[size_t(s)];
        text += SignalName(s) + "\t" + (atA < values.size() ? std::to_string(values[atA]) : "-") +
                "\t" + (atB < values.size() ? std::to_string(values[atB]) : "-");
        const SignalStats& st = stats.signal[size_t(s)];
        if (stats.lines > 0)
            text += "\t" + Number(st.mean, 2) + "\t" + Number(st.min, 0) + "\t" +
                    Number(st.max, 0) + "\t" + Number(st.stdDev, 2);
        text += "\n";
    }
    return text;
}

// Writes only the lines whose clock lies within from..to, both ends included. Each space in the
// clock text becomes a field separator.
std::string ViewerSpanCsv() {
    RecordClock from = 0, to = 0;
    CursorSpan(&from, &to);
    const std::vector<int> signals = ShownSignals();
    std::string csv = "DATE;TIME";
    for (int s : signals)
        csv += ";" + SignalName(s);
    csv += recfmt::LineEnd;
    const RecordData& d = Data();
    for (size_t i = 0; i < d.Lines(); ++i) {
        if (d.clock[i] < from || d.clock[i] > to)
            continue;
        std::string when = RecordClockText(d.clock[i]);
        std::replace(when.begin(), when.end(), ' ', ';');
        csv += when;
        for (int s : signals)
            csv += ";" + std::to_string(d.values[size_t(s)][i]);
        csv += recfmt::LineEnd;
    }
    return csv;
}

int CBF_ButtonOpenRecord(int, int, Ev event, void*, int, int) {
    if (Help(event, "Opens a record file in the RECORD VIEWER: its signals over time, zoom, "
                    "cursors, statistics and exports. Works beside a running recording.") ||
        event != Ev::Commit)
        return 0;
    // While a load runs, the panel is only brought to the front and no new file is asked for.
    if (RecordLoadRunning(Viewer(), VIEW_PLOT)) {
        DisplayPanel(Viewer());
        return 0;
    }
    FileSelectPopupThen(StartDirectory(), "", "*.dat", "OPEN RECORD", FileMode::Load,
                        [](int result, const std::string& path) {
                            if (result > 0)
                                OpenRecordInViewer(path);
                        });
    return 0;
}

int CBF_VIEWERP(int panel, int, Ev event, void*, int, int) {
    if (event == Ev::Close) {
        // Any running load is cancelled before the panel is hidden; the panel is hidden, not
        // discarded.
        CancelRecordLoad(panel, VIEW_PLOT);
        HidePanel(panel);
    }
    return 0;
}

int CBF_ViewerOpen(int panel, int control, Ev event, void* data, int d1, int d2) {
    if (Help(event, "Opens another record file."))
        return 0;
    // After its own help text, this does the same as the record page's OPEN RECORD button.
    return CBF_ButtonOpenRecord(panel, control, event, data, d1, d2);
}

int CBF_ViewerCancel(int panel, int, Ev event, void*, int, int) {
    if (!Help(event, "Stops loading the file; the view keeps what it showed.") &&
        event == Ev::Commit)
        CancelRecordLoad(panel, VIEW_PLOT);
    return 0;
}

int CBF_ViewerGroup(int, int, Ev event, void*, int, int) {
    if (Help(event, "Shows or hides the signals of this group; each group has an axis of its "
                    "own.") ||
        event != Ev::ValueChanged)
        return 0;
    // Statistics list only shown signals, so the readings are rebuilt along with the axes.
    ShowGroups();
    ShowCursorReadings();
    return 0;
}

int CBF_ViewerFitAll(int panel, int, Ev event, void*, int, int) {
    if (Help(event, "Shows the whole record and puts the cursors at a third and two thirds.") ||
        event != Ev::Commit)
        return 0;
    FitRecordView(panel, VIEW_PLOT);
    ShowCursorReadings();
    return 0;
}

int CBF_ViewerBoxZoom(int panel, int control, Ev event, void*, int, int) {
    if (Help(event, "On: a drag with the left mouse button zooms into the box drawn (<Ctrl> "
                    "with a drag does the same). The wheel zooms the time, a drag moves it.") ||
        event != Ev::ValueChanged)
        return 0;
    int on = 0;
    GetCtrlVal(panel, control, &on);
    SetRecordBoxZoom(panel, VIEW_PLOT, on != 0);
    return 0;
}

int CBF_ViewerExportPng(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Saves a picture of the plot as it is shown (PNG).") && event == Ev::Commit)
        Export(".png", "*.png", "PNG", [](const std::string& path) {
            return SaveRecordViewPng(Viewer(), VIEW_PLOT, path);
        });
    return 0;
}

int CBF_ViewerExportCsv(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Saves the lines between the cursors of the shown signals as CSV: "
                     "';' between the fields, a header line of the column titles.") &&
        event == Ev::Commit)
        Export("-span.csv", "*.csv", "CSV",
               [](const std::string& path) { return ReplaceFile(path, ViewerSpanCsv()); });
    return 0;
}

// The plot reports on ValueChanged. eventData1 (`what`) tells what happened, and eventData2
// carries the load progress in thousandths.
int CBF_ViewerPlot(int, int, Ev event, void*, int what, int permille) {
    if (Help(event, "Wheel: zoom the time. Drag: move it. Click or drag a cursor line: place "
                    "cursor A (red) or B (blue), whichever is nearer.") ||
        event != Ev::ValueChanged)
        return 0;
    if (what == RecordLoadProgress)
        SetCtrlVal(Viewer(), VIEW_PROGRESS, permille);
    else if (what == RecordLoadDone)
        ShowLoadOutcome();
    else if (what == RecordCursorsMoved)
        ShowCursorReadings();
    return 0;
}
