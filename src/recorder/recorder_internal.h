// What the page and the recording loops of the recorder share.
#pragma once
#include <string>

inline const char* const MakeSureText =
    " Make sure, that the file is not opened by any other program. \n Otherwise it can not be "
    "saved.";

// RecordMode from the mode selector.
void ReadRecordMode();
// Lines that could not be written are counted from here on.
void StartCountingUnwritten();
// Says what could not be written, with the path and the reason.
void ReportUnwritten(const std::string& what);
// "File has been saved!" when every line was written, else how many were not;
// then the gaps the sensor was away, if any.
void ReportRecordEnd();
// Gaps of the recording in progress: forgotten at its start, each noted (and shown
// in the status box) when the sensor is back.
void StartCountingGaps();
void NoteRecordGap(double from, double to);
// A recorded frame is shown like a live one, drawn on GraphPanel and written.
void ShowRecordedFrame();
