// Operations of later work that the shell already calls. Each is replaced
// by its owner's real one, one by one.
#include "comm/connect.h"
#include "live/live.h"
#include "params/params.h"
#include "recorder/recorder.h"
#include "shell/hwinfo.h"

int16_t RecordMode;        // filled by the recorder work

// filled by the recorder work
void InitRecordPanel() {}
// filled by the recorder work
void CalcRecTime() {}

// filled by the hardware-information work
int CBF_ButtonGenHwInfoFile(int, int, Ev event, void*, int, int) {
    Help(event, "Save Hardware Initial File to disk. \nSend this file to your supplier for "
                "assistance.");
    return 0;
}
