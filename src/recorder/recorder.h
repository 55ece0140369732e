// The recorder: data frames written as lines of the record file, timed,
// continuous, manual or triggered by the sensor (automatic sending).
#pragma once
#include <cstdint>

#include "platform/ui.h"

// The recorder's mode, interval and counts.
struct RecorderState {
    int16_t RecordMode{}; // 0 timed, 1 continuous, 2 manual, 3 triggered
    double RecordInterval = 1.0;
    uint16_t RecordCount = 1;
    uint16_t RecordedCount{};
};
RecorderState& Recorder();

// File selection; a chosen file starts anew with its header.
void SelRecFile();
// The header as the whole new content of RecordFilePath.
void WriteFileHeader();
// Appends MeasurementFrame as one line; false, counted, when it cannot be
// written (the recording stops there).
bool ToFile();
void CalcRecTime();
void InitRecordPanel();
// Modes 0 and 1: from the confirmation to the closing message.
void Record();
void RecordFrame();
void TriggeredRecord();
void StopAutoSend();
void RecordManually();

int CBF_ButtonSelRecFile(int panel, int control, Ev event, void* callbackData, int eventData1,
                         int eventData2);
int CBF_ButtonStartRecord(int panel, int control, Ev event, void* callbackData, int eventData1,
                          int eventData2);
int CBF_ButtonStopRecord(int panel, int control, Ev event, void* callbackData, int eventData1,
                         int eventData2);
int CBF_ButtonStartTrigRec(int panel, int control, Ev event, void* callbackData, int eventData1,
                           int eventData2);
int CBF_ButtonManualRecord(int panel, int control, Ev event, void* callbackData, int eventData1,
                           int eventData2);
int CBF_EditSelectDataRec(int panel, int control, Ev event, void* callbackData, int eventData1,
                          int eventData2);
int CBF_EditInterval(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_EditRecVal(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
int CBF_DispRecFile(int panel, int control, Ev event, void* callbackData, int eventData1,
                    int eventData2);
int CBF_DispRecordTime(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);
int CBF_DispRecordedValues(int panel, int control, Ev event, void* callbackData, int eventData1,
                           int eventData2);
int CBF_DispRemaining(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
