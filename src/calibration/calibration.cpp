/*
 * Reads the sensor's three colour calibration factors and offsets into globals, and moves them
 * between those globals and the calibration and offset pages.
 */
#include "calibration/calibration.h"
#include "comm/com232.h"
#include "comm/frame.h"
#include "comm/protocol.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "ui/ids.h"

// Each factor is 1024 until a sensor read or a panel update replaces it.
uint16_t CalibrationFactors[3] = {1024, 1024, 1024};
uint16_t OffsetValues[3];

namespace {

void ShowCalibration() {
    for (int c = 0; c < 3; ++c) {
        // The control IDs run consecutively from CAL_CFRED and OFF_RED, one per channel.
        SetCtrlVal(CalibrationPage, CAL_CFRED + c, int(CalibrationFactors[c]));
        SetCtrlVal(OffsetPage, OFF_RED + c, int(OffsetValues[c]));
    }
}

uint16_t BoxValue(int panel, int ctrl) {
    int value = 0;
    GetCtrlVal(panel, ctrl, &value);
    // The box value is cut to 16 bits, so 70000 becomes 4464.
    return uint16_t(value);
}

} // namespace

int GetCF() {
    FillTxBuf(proto::OrderReadCalib, 0, 0);
    // Only a result of 1 from DataExchange counts as success; anything else leaves the globals and
    // boxes unchanged.
    if (DataExchange(proto::HeaderSize) != 1)
        return -1;
    // The buffer is cleared before every exchange: a short reply reads as zeros.
    const uint8_t* reply = ReceiveBuffer + proto::HeaderSize;
    // After the header, the factors sit at bytes 0, 2 and 4 and the offsets at bytes 6, 8 and 10;
    // for c = 2 these are bytes 4 and 10.
    for (int c = 0; c < 3; ++c) {
        CalibrationFactors[c] = GetU16(reply + 2 * c);
        OffsetValues[c] = GetU16(reply + 6 + 2 * c);
    }
    ShowCalibration();
    return 1;
}

void TakeCalibrationFromPanels() {
    for (int c = 0; c < 3; ++c) {
        CalibrationFactors[c] = BoxValue(CalibrationPage, CAL_CFRED + c);
        OffsetValues[c] = BoxValue(OffsetPage, OFF_RED + c);
    }
}
