// A record file plotted over its clock inside a frame control (Ctl::Decoration)
// of a panel: stacked axes of signal groups, a date and time axis, zoom and
// pan, two cursors. The file is read on a worker thread that touches nothing
// but its own result; the result is taken over on the user-interface thread.
#pragma once
#include "core/record_reader.h"

#include <string>
#include <vector>

// What the frame's callback is told (Ev::ValueChanged, eventData1);
// eventData2 is the part read in thousandths for RecordLoadProgress.
enum : int { RecordLoadProgress = 1, RecordLoadDone = 2, RecordCursorsMoved = 3 };

// Puts a record view into the frame control; it fills the frame and follows it.
void MakeRecordView(int panel, int ctrl);

// Starts reading a file; false while another reading runs. The view keeps
// what it shows until a reading ends with a record file.
bool LoadRecordFile(int panel, int ctrl, const std::string& path);
void CancelRecordLoad(int panel, int ctrl);
bool RecordLoadRunning(int panel, int ctrl);

// The last reading that ended: its file and verdict (Read, Empty,
// NotRecordFile, Unopened or Cancelled) and why a file did not open.
struct RecordLoadOutcome {
    std::string path;
    RecordVerdict verdict = RecordVerdict::Empty;
    std::string openError;
};
RecordLoadOutcome LastRecordLoad(int panel, int ctrl);
// The record shown, empty before the first file read.
const RecordData& ShownRecord(int panel, int ctrl);

// The signals shown, one axis per group from top to bottom; colours by signal.
struct RecordAxisGroup {
    std::string label;
    std::vector<int> members;
};
void ShowRecordSignals(int panel, int ctrl, const std::vector<RecordAxisGroup>& axes,
                       const std::vector<int>& colors);

// The whole record in view, every axis fitted, the cursors at a third and
// two thirds.
void FitRecordView(int panel, int ctrl);
// On: a left drag zooms into the dragged box instead of moving the view
// (<Ctrl> does the same while held).
void SetRecordBoxZoom(int panel, int ctrl, bool on);
// The time range in view, seconds of the record clock.
void SetRecordViewRange(int panel, int ctrl, double from, double to);
void GetRecordViewRange(int panel, int ctrl, double* from, double* to);
// Placing the cursors tells the frame's callback as a user's placing does.
void SetRecordCursors(int panel, int ctrl, double a, double b);
void GetRecordCursors(int panel, int ctrl, double* a, double* b);
// A PNG of the view through a temporary file; "" or what went wrong.
std::string SaveRecordViewPng(int panel, int ctrl, const std::string& path);
// The points drawn for a signal now (NaN values break the line), empty when
// the signal is not shown.
std::vector<std::pair<double, double>> RecordViewPoints(int panel, int ctrl, int signal);
