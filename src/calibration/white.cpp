// White calibration: the factors of CalibrationPage, read, sent, computed
// from 100 data frames or by the sensor itself.
#include "app/panels.h"
#include "calibration/calibration.h"
#include "calibration/commands.h"
#include "core/frame.h"
#include "core/protocol.h"
#include "link/com232.h"
#include "link/operation.h"
#include "link/serial.h"
#include "live/live.h"
#include "params/params.h"
#include "ui/ids.h"

#include <cstring>
#include <string>

namespace {

const char* const SendCFHelp =
    "Calibration factors for RED,GREEN and BLUE will be send to the EEPROM of the sensor.";
const char* const GetCFHelp =
    "Calibration factors for RED,GREEN and BLUE will be read from the sensor.";
const char* const CalcCFHelp = "Calculate the calibration factors for RED, GREEN and BLUE. ";
const char* const SelfCalHelp =
    " Sensor calculates the calibration factors for RED, GREEN and BLUE. ";
const char* const FactorHelp = "Edit Box for the calibration factor.\nDefault value is 1024. "
                               "\nMinimum value is 0. \nMaximum value is 4096.";
const char* const SetValueHelp = "Choose the setvalue for RED,GREEN and BLUE. ";
const char* const MaxDeltaHelp = "Choose the maximum DELTA value of RED,GREEN and BLUE. ";
const char* const BarsRawHelp = "Displays the RAW values of RED, GREEN and BLUE.";
const char* const RawDeltaHelp =
    "Displays the DELTA of the RAW values: the peak to peak value \nbetween the lowest and the "
    "highest of RED, GREEN and BLUE.";
const char* const BarsHelp = "Displays the calibrated values of RED, GREEN and BLUE. \nFormula: "
                             "CALIBRATED DATA = (RAW DATA * CF) / 1024 ";

const char* const WhiteTargetText =
    "Make sure, that the sensor shines on a WHITE target! \nSelect a proper POWER value that the "
    "RAW DATAS are within the dynamic range.  \nRepeat as long as the intensity for the RAW "
    "DATAS is NOT OK.";
const char* const DeltaTooHighText =
    "The maximum delta of the raw data values RED,GREEN and BLUE is to high. \nCalibration is "
    "not possible. \nVerify, that the sensor shines on a WHITE target! \nIncrease MAXIMUM DELTA "
    "OF RAW DATAS! ";
const char* const OutOfRangeText =
    "One of the calibration factor is out of range. \nCalibration is not possible. \nVerify, "
    "that the senor shines on a WHITE target! \nChoose a proper POWER value. ";
const char* const PassedText = "Calibration successful! \nCalibration factors were sent to the "
                               "EEPROM of the sensor. \nGO mode will be activated. ";
const char* const NotSentText = "The calibration factors were calculated, \nbut could not be "
                                "sent to the sensor.";

// The calculate button turns red on frames 0, 10, 20 and so on, and grey on frames 5, 15, 25 and
// so on.
constexpr int FlashRed = 0xFF0000;
constexpr int FlashGrey = 0xE0E0E0;
constexpr int FlashEvery = 5;

// Writes the shared factors into the three boxes, which SendCF later reads back.
void ShowFactors() {
    for (int c = 0; c < 3; ++c)
        SetCtrlVal(Panels().CalibrationPage, CAL_CFRED + c,
                   int(SensorFactors().CalibrationFactors[c]));
}

// While the calculation takes its frames, the button flashes red and grey.
void Flash(int frame) {
    if (frame % FlashEvery == 0)
        SetCtrlBackColor(Panels().CalibrationPage, CAL_CALCCF,
                         frame / FlashEvery % 2 == 0 ? FlashRed : FlashGrey);
}

void ReportStoppedCalculation(int frame) {
    // The frame number shown is 1-based: a failure in the first exchange reports frame 1.
    MessagePopup("ATTENTION!", "Data frame " + std::to_string(frame + 1) + " of " +
                                   std::to_string(CalibrationFrames) +
                                   " was not received. \nThe calculation has been stopped; "
                                   "\nno calibration factors were sent to the sensor.");
}

// Steps 2 to 6 of the calculation; false when the operator did not confirm.
bool TakeFrames(RawAverages* averages, bool* frameLost) {
    SensorLink& link = ToolLink();
    // The continuous transfer is switched off before this function's own exchanges.
    Loop().TransferActive = 0;
    // On RS232 both queues are emptied, so bytes left from earlier traffic are not taken as a
    // reply.
    if (link.ConnectionKind == ConnRS232) {
        FlushInQ(link.ComPort);
        FlushOutQ(link.ComPort);
    }
    if (!ConfirmPopup("CONFIRM CALCULATION!",
                      "Are you sure, that you have selected the right calibration parameters? ")) {
        MessagePopup("INFO!", "Please insert the right values and press \n CALCULATE "
                              "CALIBRATION FACTORS again.");
        return false;
    }
    RawSums sums;
    for (int frame = 0; frame < CalibrationFrames; ++frame) {
        Flash(frame);
        link.FillTxBuf(proto::OrderDataFrame, 0, 0);
        if (link.DataExchange(proto::HeaderSize) != 1) {
            // Averages over fewer frames would scale every factor up.
            SetCtrlBackColor(Panels().CalibrationPage, CAL_CALCCF, FlashGrey);
            ReportStoppedCalculation(frame);
            *frameLost = true;
            return false;
        }
        // Each frame is decoded into the shared measurement frame, shown on the page, and added to
        // the sums together with the current raw delta.
        DecodeDataFrame(link.ReceiveBuffer + proto::HeaderSize, &LiveData().MeasurementFrame);
        SetPanelCalibData();
        AddToSums(&sums, LiveData().MeasurementFrame, LiveData().RawDelta);
    }
    *averages = AveragesOf(sums);
    return true;
}

bool ConfirmWhiteTarget() {
    return ConfirmPopup("SEND POWER", WhiteTargetText) == 1;
}

// The calculation ends in the continuous transfer, the GO loop, whatever its
// outcome, unless the link failed. Success is announced only once the
// sensor has taken the factors.
int CalculateAndRun() {
    // -1 stops here. With 0 the boxes still hold their former or hand-edited factors, and those
    // are sent before GO starts. With 1 the new factors are sent and announced only after the
    // send.
    int calculated = CalcCF();
    if (calculated == -1)
        return 1;
    if (SendCF() != 1) {
        if (calculated == 1)
            MessagePopup("ATTENTION!", NotSentText);
        return 1;
    }
    if (calculated == 1)
        MessagePopup("CALIBRATION PASSED!", PassedText);
    GetData();
    return 1;
}

} // namespace

int GetCF() {
    // ReadCalibration fills SensorFactors; the offset boxes and then the factor boxes are updated
    // from it.
    if (ReadCalibration(ToolLink()) != 1)
        return -1;
    for (int c = 0; c < 3; ++c)
        SetCtrlVal(Panels().OffsetPage, OFF_RED + c, int(SensorFactors().OffsetValues[c]));
    ShowFactors();
    return 1;
}

// Copies both pages' boxes into SensorFactors without sending anything.
void TakeCalibrationFromPanels() {
    for (int c = 0; c < 3; ++c) {
        SensorFactors().CalibrationFactors[c] =
            uint16_t(BoxValue(Panels().CalibrationPage, CAL_CFRED + c));
        SensorFactors().OffsetValues[c] = uint16_t(BoxValue(Panels().OffsetPage, OFF_RED + c));
    }
}

int SendCF() {
    SensorLink& link = ToolLink();
    for (int c = 0; c < 3; ++c) {
        // The factors are taken from the boxes, so a value computed by SetCF or
        // StartSelfCalibration reaches the sensor only through what the boxes show.
        SensorFactors().CalibrationFactors[c] =
            uint16_t(BoxValue(Panels().CalibrationPage, CAL_CFRED + c));
        PutU16(link.TxPayload() + 2 * c, SensorFactors().CalibrationFactors[c]);
    }
    link.FillTxBuf(proto::OrderWriteCalib, 0, 6);
    if (link.DataExchange(proto::HeaderSize + 6) != 1)
        return -1;
    ReportRamPlausibility(link);
    return 1;
}

int CalcCF() {
    // frameLost separates a lost frame (-1) from a missing confirmation (0).
    RawAverages averages{};
    bool frameLost = false;
    if (TakeFrames(&averages, &frameLost))
        return SetCF(averages);
    return frameLost ? -1 : 0;
}

int SetCF(const RawAverages& averages) {
    uint16_t setValue = uint16_t(BoxValue(Panels().CalibrationPage, CAL_SETVALUE));
    uint16_t maxDelta = uint16_t(BoxValue(Panels().CalibrationPage, CAL_MAXDELTA));
    // ComputeFactors writes into the shared factors. On a refusal ShowFactors is skipped, so the
    // boxes, and therefore SendCF, keep their former values.
    switch (ComputeFactors(averages, setValue, maxDelta, SensorFactors().CalibrationFactors)) {
    case FactorResult::DeltaTooHigh:
        MessagePopup("ATTENTION!", DeltaTooHighText);
        return 0;
    case FactorResult::OutOfRange:
        MessagePopup("ATTENTION!", OutOfRangeText);
        return 0;
    case FactorResult::Passed:
        break;
    }
    ShowFactors();
    return 1;
}

int StartSelfCalibration() {
    SensorLink& link = ToolLink();
    // LinkOk is reset so the check after the exchange reflects only this order.
    link.LinkOk = 1;
    link.FillTxBuf(proto::OrderSelfCalib, 0, 0);
    if (link.DataExchange(proto::HeaderSize) != 1 || link.LinkOk != 1 ||
        CheckReplyLength(link, SelfCalibrationReplyBytes) != 1)
        return -1;
    // The reply holds five 16-bit values: three factors at payload bytes 0, 2 and 4, then the set
    // value at 6 and the maximum delta at 8.
    const uint8_t* payload = link.ReceiveBuffer + proto::HeaderSize;
    for (int c = 0; c < 3; ++c)
        SensorFactors().CalibrationFactors[c] = GetU16(payload + 2 * c);
    ShowFactors();
    SetCtrlVal(Panels().CalibrationPage, CAL_SETVALUE, int(GetU16(payload + 2 * 3)));
    SetCtrlVal(Panels().CalibrationPage, CAL_MAXDELTA, int(GetU16(payload + 2 * 4)));
    MessagePopup("ATTENTION!", "Confirm calibration factors with SEND CF.");
    return 1;
}

int CBF_ButtonSendCF(int, int, Ev event, void*, int, int) {
    return Command(event, SendCFHelp, SendCF);
}

int CBF_ButtonGetCF(int, int, Ev event, void*, int, int) {
    return Command(event, GetCFHelp, GetCF);
}

int CBF_ButtonCalcCF(int, int, Ev event, void*, int, int) {
    // The white-target question is asked only on commit and only when the event was not taken as
    // help.
    if (!Help(event, CalcCFHelp) && event == Ev::Commit && ConfirmWhiteTarget())
        CalculateAndRun();
    return 0;
}

int CBF_ButtonStartSelfCalibration(int, int, Ev event, void*, int, int) {
    if (Help(event, SelfCalHelp) || event != Ev::Commit)
        return 0;
    if (ConfirmWhiteTarget())
        StartSelfCalibration();
    return 0;
}

int CBF_EditCFR(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, FactorHelp);
}

int CBF_EditCFG(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, FactorHelp);
}

int CBF_EditCFB(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, FactorHelp);
}

int CBF_EditSetValue(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, SetValueHelp);
}

int CBF_EditMaxDelta(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, MaxDeltaHelp);
}

int CBF_DispBarsRAW(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, BarsRawHelp);
}

int CBF_DispRawDelta(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, RawDeltaHelp);
}

int CBF_DispBars(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, BarsHelp);
}
