// Operations of later work that the shell already calls. Each is replaced
// by its owner's real one, one by one.
#include "live/live.h"
#include "params/params.h"
#include "recorder/recorder.h"
#include "shell/hwinfo.h"

int16_t TeachToleranceOff; // filled by the teach-table work
int16_t RecordMode;        // filled by the recorder work

// filled by the graph work
void InitGraphs() {}
// filled by the live-data work; returns at once until the GO loop exists
void GetData() {}

// filled by the recorder work
void InitRecordPanel() {}
// filled by the recorder work
void CalcRecTime() {}

// filled by the hardware-information work
int CBF_ButtonGenHwInfoFile(int, int, Ev, void*, int, int) {
    return 0;
}
