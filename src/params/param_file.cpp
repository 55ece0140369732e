// SEND and GET with FILE: the parameter set in a parameter file.
#include "params/param_file.h"
#include "app/files.h"
#include "app/status.h"
#include "params/displays.h"
#include "params/params.h"
#include "params/rules.h"
#include "platform/ui.h"

#include <string>

namespace {

const char* const Attention = "ATTENTION!";
const char* const NoFileText = "No file was selected!";
const char* const NotParameterFileText =
    "Selected file is not a parameter file! \nDo you want to proceed anyway?";
const char* const NothingReadText = "No parameter where read!";
const char* const TooLargeText = "Selected file is too large to read! \nNo parameter where read!";
const char* const WriteFailedText = "Parameter file could not be written!";
const char* const ParaReport =
    "Following parameter could not be read \nand where set to default value:\n\n";
const char* const TeachReport =
    "Following teach vectors could not be read \nand where set to default value:\n\n";

void ReportIfAny(const std::string& header, const std::string& lines) {
    if (!lines.empty())
        MessagePopup("Attention!", header + lines);
}

// Path from the parameter-file dialog; false when none was chosen.
bool ChooseFile(FileMode mode, bool mustExist) {
    int chosen =
        SelectIniFile(&ToolSettings().ParameterFilePath, "Parameter.ini", "Parameter", mode);
    if (chosen == FileSelectExisting || (chosen == FileSelectNew && !mustExist))
        return true;
    MessagePopup(Attention, NoFileText);
    return false;
}

void ShowLoadedSet() {
    SetPanelValues();
    InitPanelCtrlAttr();
    InitGraphs();
    ShowGraph();
}

} // namespace

void AcquireParaFromIniHandle() {
    ReportIfAny(ParaReport, AcquireParaRecord());
}

void AcquireTechVecFromIniHandle() {
    ReportIfAny(TeachReport, AcquireTechVecRecord());
}

// A failed write leaves any old file as it was and is reported, so the
// operator never takes an unsaved set for a saved one.
int SendParaToFile() {
    if (!ChooseFile(FileMode::Save, false))
        return -1;
    GetPanelValues();
    if (WriteParameterFile(ToolSettings().ParameterFilePath) == IniOk) {
        ReportStatus("SEND: PARAMETER SET SAVED TO FILE:\n" + ToolSettings().ParameterFilePath +
                     "\n\n");
        return 1;
    }
    MessagePopup(Attention, WriteFailedText);
    return -1;
}

// The working copy is taken from the panels first: a refused load then
// writes back to the panels exactly what they showed. A file beyond what
// the reader takes is no parameter file anyone wrote; the panels stay.
int ReadParaFromFile() {
    if (!ChooseFile(FileMode::Load, true))
        return -1;
    IniHandle = Ini_New();
    if (Ini_ReadFromFile(IniHandle, ToolSettings().ParameterFilePath.c_str()) == IniErrTooLarge) {
        DisposeIniHandle();
        MessagePopup(Attention, TooLargeText);
        return -1;
    }
    GetPanelValues();
    bool proceed = AcceptFileKind(ParameterFileType, NotParameterFileText);
    if (proceed) {
        AcquireParaFromIniHandle();
        AcquireTechVecFromIniHandle();
    } else {
        MessagePopup(Attention, NothingReadText);
    }
    DisposeIniHandle();
    ShowLoadedSet();
    if (!proceed)
        return -1;
    ReportStatus("GET: PARAMETER SET LOADED FROM FILE:\n" + ToolSettings().ParameterFilePath +
                 "\n\n");
    return 1;
}
