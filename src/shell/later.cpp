// Operations of later work that the shell already calls. Each is replaced
// by its owner's real one, one by one.
#include "comm/connect.h"
#include "live/live.h"
#include "params/params.h"
#include "shell/hwinfo.h"

// filled by the hardware-information work
int CBF_ButtonGenHwInfoFile(int, int, Ev event, void*, int, int) {
    Help(event, "Save Hardware Initial File to disk. \nSend this file to your supplier for "
                "assistance.");
    return 0;
}
