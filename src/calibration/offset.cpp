// Offset compensation: the hidden OffsetPage reads, sends and has the sensor
// detect the three offsets.
#include "app/panels.h"
#include "calibration/calibration.h"
#include "calibration/commands.h"
#include "core/frame.h"
#include "core/protocol.h"
#include "link/com232.h"
#include "link/operation.h"
#include "params/params.h"
#include "ui/ids.h"

namespace {

const char* const SendHelp =
    "Offset values for RED,GREEN and BLUE will be send to the EEPROM of the sensor.";
const char* const GetHelp = "Offset values for RED,GREEN and BLUE will be read from the sensor.";
const char* const CalcHelp = "Detect the offset values for RED, GREEN and BLUE. ";
const char* const EditHelp = "Edit Box for the offset values. ";
const char* const CloseHelp = "Close PANEL and return to MAIN PANEL. ";

// Argument 1 selects the offsets for both orders; the calibration factors use 0.
constexpr uint16_t OffsetArgument = 1;

} // namespace

int SendOffset() {
    SensorLink& link = ToolLink();
    for (int c = 0; c < 3; ++c) {
        // The box value is truncated to 16 bits; it is stored in SensorFactors and packed at
        // payload bytes 0, 2 and 4.
        SensorFactors().OffsetValues[c] = uint16_t(BoxValue(Panels().OffsetPage, OFF_RED + c));
        PutU16(link.TxPayload() + 2 * c, SensorFactors().OffsetValues[c]);
    }
    // The 6 payload bytes follow the header, and the exchange length counts both.
    link.FillTxBuf(proto::OrderWriteCalib, OffsetArgument, 6);
    if (link.DataExchange(proto::HeaderSize + 6) != 1)
        return -1;
    ReportRamPlausibility(link);
    return 1;
}

int CalcOffset() {
    SensorLink& link = ToolLink();
    link.FillTxBuf(proto::OrderOffsetCalc, OffsetArgument, 0);
    if (link.DataExchange(proto::HeaderSize) != 1)
        return -1;
    // Reads back what the sensor detected, which refreshes the offset boxes and the factor boxes.
    return GetCF();
}

int CBF_ButtonSendOffset(int, int, Ev event, void*, int, int) {
    return Command(event, SendHelp, SendOffset);
}

int CBF_ButtonGetOffset(int, int, Ev event, void*, int, int) {
    return Command(event, GetHelp, GetCF);
}

int CBF_ButtonCalcOffset(int, int, Ev event, void*, int, int) {
    if (Help(event, CalcHelp) || event != Ev::Commit)
        return 0;
    // The detection runs only after the operator confirms the warning.
    if (ConfirmPopup("CALCULATE OFFSET", "Make sure, that the receiver of the sensor is covered!"))
        CalcOffset();
    return 0;
}

int CBF_EditOffsetRGB(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, EditHelp);
}

// The page shows again only through the password.
int CBF_ButtonCloseOffsetCompensation(int, int, Ev event, void*, int, int) {
    if (Help(event, CloseHelp) || event != Ev::Commit)
        return 0;
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
    // The page is hidden again after switching away from it.
    SetTabPageVisible(Panels().MainPanel, MAIN_TAB, TAB_OFFSET, false);
    return 0;
}
