// RecorderPage: the record file, the mode controls and the manual line.
// The recording loops are in record_loops.cpp.
#include "recorder/recorder.h"
#include "app/files.h"
#include "app/panels.h"
#include "app/status.h"
#include "core/record_file.h"
#include "link/com232.h"
#include "link/events.h"
#include "live/live.h"
#include "recorder/recorder_internal.h"
#include "ui/ids.h"

#include <cmath>
#include <filesystem>
#include <vector>

// A function-local static, built on the first call: the page callbacks and the recording loops all
// read and change this one mode, interval and counts.
RecorderState& Recorder() {
    static RecorderState state;
    return state;
}

namespace {

const char* const NoFileText = "No filename was selected! \nRecording will not be done! ";
const char* const ExistingText = "File already exist! \nDo you want to select existing file?";

// Controls shown by mode: bit m set when the control belongs to mode m.
struct ModeControl {
    int id;
    unsigned modes;
};
// Example: REC_STOP has 0b1011, so it shows in modes 0, 1 and 3 and hides in mode 2. REC_RECORDED
// (0b0101) and REC_FRAMECOUNTER (0b1010) share no mode, so at most one of the two shows at a time.
const ModeControl ModeControls[] = {
    {REC_INTERVAL, 0b0011}, {REC_FRAMES, 0b0001},       {REC_DAYS, 0b0001},
    {REC_HOURS, 0b0001},    {REC_MINUTES, 0b0001},      {REC_SECONDS, 0b0001},
    {REC_RECORDED, 0b0101}, {REC_FRAMECOUNTER, 0b1010}, {REC_REMAINING, 0b0001},
    {REC_START, 0b0011},    {REC_STOP, 0b1011},         {REC_STARTTRIG, 0b1000},
    {REC_MANUAL, 0b0100},
};

// The masks use bits 0 to 3. InitRecordPanel leaves the controls as they are for a mode outside
// 0..ModeCount-1.
constexpr int ModeCount = 4;

// Filled by ToFile and WriteFileHeader, and read by ReportRecordEnd and RecordManually. `lines`
// counts failures since the last StartCountingUnwritten. `reason` keeps only the latest failure's
// text.
struct WriteFailures {
    unsigned lines = 0;
    std::string reason;
} Unwritten;

// Closed gaps of the recording in progress, in the order they closed. StartCountingGaps empties
// it.
std::vector<RecordGap> Gaps;

// The lines this recording wrote; a gap runs from the last line before a
// loss to the first line after it, as the file shows it.
struct WrittenLines {
    // Counts only the lines written since StartCountingGaps, not the header or the lines of
    // earlier recordings.
    unsigned count = 0;
    // Whole seconds, because ToFile stores a time_t here.
    double lastAt = 0;
    bool gapOpen = false;
    double gapFrom = 0;
} Written;

// Example: a count of 1 gives "The file holds 1 line."; a count of 0 gives "0 lines."
std::string LinesHeld() {
    return "\nThe file holds " + std::to_string(Written.count) +
           (Written.count == 1 ? " line." : " lines.");
}

// ToFile calls this after every line it writes, so only the first line after OpenRecordGap closes
// the gap, at that line's second.
void CloseGap(double lineAt) {
    if (!Written.gapOpen)
        return;
    Written.gapOpen = false;
    Gaps.push_back({Written.gapFrom, lineAt});
    ReportStatus("RECORDING GAP " + RecordGapText(Written.gapFrom, lineAt) + "\n\n");
}

// With no gaps this returns the empty string, so the end messages carry no gap section.
std::string GapsText() {
    if (Gaps.empty())
        return {};
    std::string text = "\n\nNo lines while the sensor was away:";
    for (const RecordGap& g : Gaps)
        text += "\n" + RecordGapText(g.from, g.to);
    return text;
}

void ShowRecorded() {
    SetCtrlVal(Panels().RecorderPage, REC_RECORDED, int(Recorder().RecordedCount));
}

} // namespace

// The selector's item values are 0 to 3, so narrowing to int16_t keeps them as they are.
void ReadRecordMode() {
    int mode = 0;
    GetCtrlVal(Panels().RecorderPage, REC_MODE, &mode);
    Recorder().RecordMode = int16_t(mode);
}

void StartCountingUnwritten() {
    Unwritten = {};
}

// The status box keeps path and reason; the popup says what was lost.
void ReportUnwritten(const std::string& what) {
    ReportStatus("RECORD FILE NOT WRITTEN: " + ToolSettings().RecordFilePath + " \n" +
                 Unwritten.reason + "\n\n");
    MessagePopup("ATTENTION!", what + " \nThe record file could not be written: \n" +
                                   ToolSettings().RecordFilePath);
}

// "File has been saved!" closes every recording whose lines were all
// written; one cut short by a lost sensor says so beside it, with what the
// file holds. A failed write stopped the recording and is said instead.
void ReportRecordEnd(bool sensorLost) {
    // A failed write makes ShowRecordedFrame return false, which ends the loops. That report then
    // replaces the lost-sensor one, even when both happened.
    if (Unwritten.lines > 0) {
        ReportUnwritten("Recording stopped: a line could not be written!" + LinesHeld() +
                        GapsText());
        return;
    }
    std::string early;
    if (sensorLost)
        early = "\n\nRecording ended early: the connection to the sensor was lost!" + LinesHeld();
    MessagePopup("INFO!", "File has been saved!" + early + GapsText());
}

void StartCountingGaps() {
    Gaps.clear();
    Written = {};
}

// Calling this again while a gap is open recomputes its start. Example: with no line written yet,
// a lostAt of 1000.7 starts the gap at 1000.
void OpenRecordGap(double lostAt) {
    Written.gapOpen = true;
    Written.gapFrom = Written.count > 0 ? Written.lastAt : std::floor(lostAt);
}

// The frame is drawn before it is written, so it is shown even when the write then fails.
bool ShowRecordedFrame() {
    SetPanelGraphData();
    SetPanelData();
    ShowGraph();
    return ToFile();
}

// The dialog opens in the folder of the current record file.
void SelRecFile() {
    std::string directory =
        std::filesystem::path(ToolSettings().RecordFilePath).parent_path().string();
    std::string chosen;
    int result =
        FileSelectPopup(directory, "RecordFile.dat", "*.dat", "FILENAME!", FileMode::Save, &chosen);
    // Zero or a negative result means no file was chosen, and the current path stays.
    if (result <= 0) {
        MessagePopup("ATTENTION!", NoFileText);
        return;
    }
    if (result == FileSelectExisting) {
        // Declining, which is the default choice, keeps the old path and writes nothing.
        if (ConfirmPopup("ATTENTION!", ExistingText, ConfirmDefault::No) != 1)
            return;
        MessagePopup("ATTENTION!", MakeSureText);
    }
    // WriteFileHeader reads RecordFilePath, so the path must be stored before the header is
    // written.
    ToolSettings().RecordFilePath = chosen;
    ResetTextBox(Panels().RecorderPage, REC_FILEPATH, "");
    SetCtrlVal(Panels().RecorderPage, REC_FILEPATH, ToolSettings().RecordFilePath);
    WriteFileHeader();
}

// An existing file starts anew: the header replaces its old content.
void WriteFileHeader() {
    StartCountingUnwritten();
    // A non-empty string from ReplaceFile is taken as the failure's reason.
    Unwritten.reason =
        ReplaceFile(ToolSettings().RecordFilePath, RecordFileHeader(ToolSettings().PanelId));
    if (!Unwritten.reason.empty())
        ReportUnwritten("The header could not be written!");
}

// Appending keeps every line complete in the file before the next request
// and lets another program read the file meanwhile.
bool ToFile() {
    // A single `now` stamps the line and lastAt, so a gap closed here ends at the same second the
    // line shows.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string reason = AppendToFile(ToolSettings().RecordFilePath,
                                      RecordFileLine(LiveData().MeasurementFrame, local));
    // On failure Written is left as it is, so an open gap stays open for the next line that
    // succeeds.
    if (!reason.empty()) {
        ++Unwritten.lines;
        Unwritten.reason = reason;
        return false;
    }
    ++Written.count;
    Written.lastAt = double(now);
    CloseGap(double(now));
    return true;
}

// Reads the interval and the frame count, and starts RECORDED at 0 and REMAINING at the full
// count. An interval below MinRecordInterval is raised to it both in the state and on the control,
// before the total time is split into the four displays.
void CalcRecTime() {
    int frames = 0;
    GetCtrlVal(Panels().RecorderPage, REC_INTERVAL, &Recorder().RecordInterval);
    GetCtrlVal(Panels().RecorderPage, REC_FRAMES, &frames);
    // The FRAMES control allows 1 to 65535, so the value fits uint16_t.
    Recorder().RecordCount = uint16_t(frames);
    SetCtrlVal(Panels().RecorderPage, REC_RECORDED, 0);
    SetCtrlVal(Panels().RecorderPage, REC_REMAINING, int(Recorder().RecordCount));
    if (Recorder().RecordInterval < MinRecordInterval) {
        Recorder().RecordInterval = MinRecordInterval;
        SetCtrlVal(Panels().RecorderPage, REC_INTERVAL, MinRecordInterval);
    }
    RecordTime t = SplitRecordTime(Recorder().RecordInterval, Recorder().RecordCount);
    SetCtrlVal(Panels().RecorderPage, REC_DAYS, int(t.days));
    SetCtrlVal(Panels().RecorderPage, REC_HOURS, int(t.hours));
    SetCtrlVal(Panels().RecorderPage, REC_MINUTES, int(t.minutes));
    SetCtrlVal(Panels().RecorderPage, REC_SECONDS, t.seconds);
}

void InitRecordPanel() {
    ReadRecordMode();
    if (Recorder().RecordMode < 0 || Recorder().RecordMode >= ModeCount)
        return;
    // Here `>>` binds tighter than `&`. Example for mode 2: REC_MANUAL has 0b0100 >> 2 = 1 and
    // shows; REC_START has 0b0011 >> 2 = 0 and hides.
    for (const ModeControl& c : ModeControls)
        SetCtrlVisible(Panels().RecorderPage, c.id, (c.modes >> Recorder().RecordMode & 1u) != 0);
}

// No exchange: the frame the GO loop keeps fresh, or the last one received.
void RecordManually() {
    StartCountingUnwritten();
    SetPanelGraphData();
    ToFile();
    // The count goes up whether or not the line was written; the popup below reports a failure.
    ++Recorder().RecordedCount;
    ShowRecorded();
    if (Unwritten.lines > 0)
        ReportUnwritten("The line could not be written!");
}

// When Help reports that it handled the event, nothing else runs, and only a commit acts. The
// other callbacks follow the same pattern.
int CBF_ButtonSelRecFile(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Select a record file for data save. ") && event == Ev::Commit)
        SelRecFile();
    return 0;
}

int CBF_ButtonStopRecord(int, int, Ev event, void*, int, int) {
    // The loops test TransferActive on each turn and while they wait, so the recording ends at
    // their next test.
    if (!Help(event, "Stop data record.") && event == Ev::Commit)
        Loop().TransferActive = 0;
    return 0;
}

int CBF_ButtonManualRecord(int panel, int control, Ev event, void*, int, int) {
    if (Help(event, "Record one frame manually \nand append to existing file. ") ||
        event != Ev::Commit)
        return 0;
    // The button stays dimmed only for the length of RecordManually.
    SetCtrlDimmed(panel, control, true);
    RecordManually();
    SetCtrlDimmed(panel, control, false);
    return 0;
}

int CBF_EditSelectDataRec(int, int, Ev event, void*, int, int) {
    if (Help(event, "Select how to record data frame. ") || event != Ev::Commit)
        return 0;
    // Any running recording loop ends when the mode changes. Mode 2 then restarts its count, and
    // mode 0 recomputes its totals before the graph and the visible controls are set for the new
    // mode.
    Loop().TransferActive = 0;
    ReadRecordMode();
    if (Recorder().RecordMode == 2) {
        Recorder().RecordedCount = 0;
        ShowRecorded();
    }
    if (Recorder().RecordMode == 0)
        CalcRecTime();
    InitPanelGraph();
    InitRecordPanel();
    return 0;
}

int CBF_EditInterval(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Choose a interval in secondes for recording. \nMinimum interval is 0,25 "
                     "second.") &&
        event == Ev::Commit)
        CalcRecTime();
    return 0;
}

int CBF_EditRecVal(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Choose how many data frames should be recorded. ") && event == Ev::Commit)
        CalcRecTime();
    return 0;
}

int CBF_DispRecFile(int, int, Ev event, void*, int, int) {
    Help(event, "Shows the path of the record file. ");
    return 0;
}

int CBF_DispRecordTime(int, int, Ev event, void*, int, int) {
    Help(event, "Displays the time for recording \nwhen all VALUES will be recorded.");
    return 0;
}

int CBF_DispRecordedValues(int, int, Ev event, void*, int, int) {
    Help(event, "Displays how many values are already recorded.");
    return 0;
}

int CBF_DispRemaining(int, int, Ev event, void*, int, int) {
    Help(event, "Displays how many values remain to be recorded.");
    return 0;
}
