/*
 * Writes the hardware information file as a sensor operation. The job reads the RAM parameter set,
 * the calibration factors and the hardware-info record, and turns the record into hex text. After
 * the user picks a file, it fills the shared IniHandle with the firmware id, that data,
 * calibration factors, offsets, parameters and teach vector. WriteAndDisposeIniHandle then writes
 * and releases the document. LinkOk is checked after each exchange, and the first failure ends the
 * job before any file is chosen.
 */
#include "shell/hwinfo.h"
#include "calibration/calibration.h"
#include "comm/com232.h"
#include "comm/connect.h"
#include "comm/protocol.h"
#include "params/param_file.h"
#include "params/params.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "ui/ids.h"

namespace {

const char* const FileType = "Hardware Initial File";
const char* const HardwareScopeVersion = "KANDELO4 QVX Scope V1.1.3";
const char* const Channels[3] = {"RED", "GREEN", "BLUE"};

constexpr uint16_t MemoryRam = 1;
// One hex word is made from each pair of reply bytes.
constexpr int InfoWords = proto::HardwareInfoLength / 2;

void Report(const std::string& text) {
    SetCtrlVal(ConnectionPage, CONN_STATUSBOX, text);
}

// The panels take the RAM set whichever memory is selected.
void GetRamPara() {
    // The user's memory selection is saved and put back after the read, so forcing RAM does not
    // change it.
    uint16_t selected = ParaMemory;
    ParaMemory = MemoryRam;
    GetPara();
    ParaMemory = selected;
}

void PutChannels(const char* section, const uint16_t values[3]) {
    for (int c = 0; c < 3; ++c)
        Ini_PutInt(IniHandle, section, Channels[c], int32_t(values[c]));
}

void BuildDocument(const std::string& data) {
    IniHandle = Ini_New();
    Ini_PutString(IniHandle, IniGeneralInfo, IniFileTypeKey, FileType);
    Ini_PutString(IniHandle, IniGeneralInfo, IniScopeVersionKey, HardwareScopeVersion);
    Ini_PutString(IniHandle, IniGeneralInfo, "FIRMWARE VERSION:", FirmwareId.c_str());
    Ini_PutString(IniHandle, "HARDWARE INFO", "DATA", data.c_str());
    PutChannels("CALIBRATION FACTOR", CalibrationFactors);
    PutChannels("OFFSET", OffsetValues);
    AppendParaToIniHandle();
    AppendTechVecToIniHandle();
}

} // namespace

std::string HardwareInfoText(const uint8_t* payload, int length) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(4 * InfoWords);
    for (int k = 0; k < InfoWords; ++k) {
        // Bytes past length count as 0, so a short reply is padded with zeros. The low byte comes
        // first, and each word gives four upper-case hex digits. For example, bytes 0x34 and 0x12
        // give "1234".
        unsigned low = 2 * k < length ? payload[2 * k] : 0;
        unsigned high = 2 * k + 1 < length ? payload[2 * k + 1] : 0;
        unsigned word = low | high << 8;
        for (int shift = 12; shift >= 0; shift -= 4)
            text += Hex[(word >> shift) & 0xF];
    }
    return text;
}

// A failed write leaves any old file as it was and is said.
void GenerateHWInfoFile() {
    // Set to 1 first so that an earlier failure does not stop this run.
    LinkOk = 1;
    GetRamPara();
    if (LinkOk == 0)
        return;
    GetCF();
    if (LinkOk == 0)
        return;
    SendRequest(proto::OrderHardwareInfo, proto::HardwareInfoEnable, 0);
    if (LinkOk == 0)
        return;
    std::string data = HardwareInfoText(ReceiveBuffer + proto::HeaderSize, RespLength);
    int chosen = SelectIniFile(&HardwareFilePath, "HardwareInitialFile.ini", "HardwareInitialFile",
                               FileMode::Save);
    // Any other dialog result ends the job with a message and writes no file.
    if (chosen != FileSelectExisting && chosen != FileSelectNew) {
        Report("ATTENTION!   NO FILE WAS SELECTED!\n\n");
        return;
    }
    GetPanelValues();
    TakeCalibrationFromPanels();
    BuildDocument(data);
    if (WriteAndDisposeIniHandle(HardwareFilePath))
        Report("HARDWARE INI FILE HAS BEEN SAVED TO:\n" + HardwareFilePath + "\n\n");
    else
        Report("ATTENTION!   HARDWARE INI FILE COULD NOT BE SAVED TO:\n" + HardwareFilePath +
               "\n\n");
}

int CBF_ButtonGenHwInfoFile(int, int, Ev event, void*, int, int) {
    if (Help(event, "Save Hardware Initial File to disk. \nSend this file to your supplier for "
                    "assistance.") ||
        event != Ev::Commit)
        return 0;
    // Runs under the operation name that the sensor command table also uses for this button.
    RunSensorOperation("HARDWARE INFORMATION FILE", GenerateHWInfoFile);
    return 0;
}
