/*
 * Writes the hardware information file. GenerateHWInfoFile reads the RAM parameter set and the
 * calibration into the panels, then reads the hardware data, asks for a file and writes the panel
 * values, calibration and data together with the firmware id. Any failed read stops the run before
 * a file is chosen.
 */
#include "connection/hwinfo.h"
#include "app/files.h"
#include "app/panels.h"
#include "app/status.h"
#include "calibration/calibration.h"
#include "connection/connect.h"
#include "link/com232.h"
#include "link/para_link.h"
#include "params/params.h"
#include "ui/ids.h"

namespace {

void Report(const std::string& text) {
    ReportStatus(text);
}

// The panels take the RAM set whichever memory is selected.
void GetRamPara() {
    // ParaMemory is restored after the read, so the user's memory choice survives.
    uint16_t selected = ParaPanels().ParaMemory;
    ParaPanels().ParaMemory = MemoryRam;
    GetPara();
    ParaPanels().ParaMemory = selected;
}

} // namespace

// A failed write leaves any old file as it was and is said.
void GenerateHWInfoFile() {
    SensorLink& link = ToolLink();
    // GetPara and GetCF report failure by clearing LinkOk, so it is set first and checked after
    // each call.
    link.LinkOk = 1;
    GetRamPara();
    if (link.LinkOk == 0)
        return;
    GetCF();
    if (link.LinkOk == 0)
        return;
    std::string data;
    if (ReadHardwareInfo(link, &data) != 1)
        return;
    int chosen = SelectIniFile(&ToolSettings().HardwareFilePath, "HardwareInitialFile.ini",
                               "HardwareInitialFile", FileMode::Save);
    if (chosen != FileSelectExisting && chosen != FileSelectNew) {
        Report("ATTENTION!   NO FILE WAS SELECTED!\n\n");
        return;
    }
    // Values and calibration are taken from the panels that were just filled from the sensor.
    GetPanelValues();
    TakeCalibrationFromPanels();
    if (WriteHardwareInfoFile(ToolSettings().HardwareFilePath, link.FirmwareId, data))
        Report("HARDWARE INI FILE HAS BEEN SAVED TO:\n" + ToolSettings().HardwareFilePath + "\n\n");
    else
        Report("ATTENTION!   HARDWARE INI FILE COULD NOT BE SAVED TO:\n" +
               ToolSettings().HardwareFilePath + "\n\n");
}

int CBF_ButtonGenHwInfoFile(int, int, Ev event, void*, int, int) {
    if (Help(event, "Save Hardware Initial File to disk. \nSend this file to your supplier for "
                    "assistance.") ||
        event != Ev::Commit)
        return 0;
    GenerateHWInfoFile();
    return 0;
}
