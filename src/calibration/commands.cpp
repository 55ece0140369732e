#include "calibration/commands.h"
#include "app/panels.h"
#include "app/shell_services.h"
#include "link/operation.h"

int BoxValue(int panel, int ctrl) {
    int value = 0;
    GetCtrlVal(panel, ctrl, &value);
    return value;
}

int GuardedCommand(Ev event, const char* help, const char* name, int (*operation)()) {
    if (Help(event, help) || event != Ev::Commit)
        return 0;
    SensorOperation op(name);
    if (op)
        RunDimmed(operation);
    return 0;
}

int HelpOnly(Ev event, const char* text) {
    Help(event, text);
    return 0;
}
