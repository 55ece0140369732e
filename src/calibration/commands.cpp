/*
 * Shared callback helpers: a numeric box read as int, and help-or-commit dispatch that always
 * returns 0.
 */
#include "calibration/commands.h"

int BoxValue(int panel, int ctrl) {
    int value = 0;
    GetCtrlVal(panel, ctrl, &value);
    return value;
}

int Command(Ev event, const char* help, int (*operation)()) {
    if (!Help(event, help) && event == Ev::Commit)
        operation();
    return 0;
}

int HelpOnly(Ev event, const char* text) {
    Help(event, text);
    return 0;
}
