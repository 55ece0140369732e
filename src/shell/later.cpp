// Operations of later work that the shell already calls. Each is replaced
// by its owner's real one, one by one.
#include "comm/connect.h"
#include "live/live.h"
#include "params/params.h"
#include "recorder/recorder.h"

int16_t RecordMode;        // filled by the recorder work

// filled by the recorder work
void InitRecordPanel() {}
// filled by the recorder work
void CalcRecTime() {}
