#include "calibration/commands.h"
#include "comm/operation.h"
#include "shell/shell.h"

uint16_t PayloadWord(const uint8_t* bytes, int index) {
    return uint16_t(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

void PutPayloadWord(uint8_t* bytes, int index, uint16_t value) {
    bytes[2 * index] = uint8_t(value);
    bytes[2 * index + 1] = uint8_t(value >> 8);
}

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
