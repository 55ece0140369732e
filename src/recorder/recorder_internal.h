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
// "File has been saved!", beside it why a recording ended early and how many
// lines the file holds; or that a line could not be written; then the gaps.
void ReportRecordEnd(bool sensorLost);
// Lines and gaps of the recording in progress: forgotten at its start. A gap
// opens when the sensor is back and closes (shown in the status box) at the
// next line written; it starts at the last line written, or at `lostAt`.
void StartCountingGaps();
void OpenRecordGap(double lostAt);
// A recorded frame is shown like a live one, drawn on GraphPanel and written;
// false when the line could not be written.
bool ShowRecordedFrame();
