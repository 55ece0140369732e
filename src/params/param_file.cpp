// SEND and GET with FILE: the parameter set in a parameter file.
#include "params/param_file.h"
#include "live/live.h"
#include "params/displays.h"
#include "params/params.h"
#include "params/rules.h"
#include "platform/ui.h"
#include "shell/settings.h"

#include <string>

namespace {

const char* const FileType = "Parameter File";
const char* const SectionParameter = "PARAMETER";
const char* const TeachSectionPrefix = "TEACH VECTOR ";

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

struct ParaKey {
    const char* key;
    uint16_t fileDefault;
    const char* reportName = nullptr; // when the report names it otherwise
};

// In record order, beside ParaBlockOrder.
const ParaKey ParaKeys[ParaCount] = {
    {"POWER", 500},
    {"POWER MODE", 0},
    {"AVERAGE", 1},
    {"EVALUATION MODE", 1},
    {"HOLD FAIL", 10},
    {"INTLIM", 0},
    {"MAX VEC NO", 1},
    {"DIGITAL OUTMODE", 0},
    {"TRIGGER", 0},
    {"EXTERN TEACH", 0, "EXTEACH"},
    {"CALCULATION MODE", 0},
    {"DYNWIN LO", 3200},
    {"DYNWIN HI", 3300},
    {"COLOR GROUP", 0},
    {"LED MODE", 0},
    {"GAIN", 5},
    {"INTEGRAL", 1},
    {"DOUBLE PARA POWER1", 600},
    {"DOUBLE PARA GAIN1", 6},
    {"DOUBLE PARA INTEGRAL1", 1},
    {"DOUBLE PARA POWER2", 600},
    {"DOUBLE PARA GAIN2", 6},
    {"DOUBLE PARA INTEGRAL2", 1},
    {"CORRECTION VALUE X", 128},
    {"CORRECTION VALUE Y", 128},
    {"CORRECTION VALUE Z", 128},
};

constexpr uint16_t CellDefault = 1;
constexpr uint16_t GroupDefault = 0;
constexpr uint16_t HoldDefault = 10;

std::string TeachSection(int row) {
    return TeachSectionPrefix + std::to_string(row);
}

std::string CellKey(int cell) {
    return "CELL " + std::to_string(cell);
}

void PutNumber(const std::string& section, const std::string& key, uint16_t value) {
    Ini_PutInt(IniHandle, section.c_str(), key.c_str(), int32_t(value));
}

// The low 16 bits of a valid integer, so -1 reads as 65535; false when the
// key is missing or holds no valid integer.
bool GetNumber(const std::string& section, const std::string& key, uint16_t* value) {
    int32_t read = 0;
    if (Ini_GetInt(IniHandle, section.c_str(), key.c_str(), &read) <= 0)
        return false;
    *value = uint16_t(read);
    return true;
}

// Counts the miss of a value that fell back to its default.
void GetOrDefault(const std::string& section, const std::string& key, uint16_t fallback,
                  uint16_t* value, bool* missed) {
    if (!GetNumber(section, key, value)) {
        *value = fallback;
        *missed = true;
    }
}

void ReportIfAny(const std::string& header, const std::string& lines) {
    if (!lines.empty())
        MessagePopup("Attention!", header + lines);
}

// Path from the parameter-file dialog; false when none was chosen.
bool ChooseFile(FileMode mode, bool mustExist) {
    int chosen = SelectIniFile(&ParameterFilePath, "Parameter.ini", "Parameter", mode);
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

void AppendParaToIniHandle() {
    for (int i = 0; i < ParaCount; ++i)
        PutNumber(SectionParameter, ParaKeys[i].key, ParameterRecord.*ParaBlockOrder[i]);
}

void AppendTechVecToIniHandle() {
    for (int r = 0; r < TeachRows; ++r) {
        std::string section = TeachSection(r);
        const TeachRow& row = TeachTable[r];
        for (int c = 0; c < TeachCells; ++c)
            PutNumber(section, CellKey(c), row.cell[c]);
        PutNumber(section, "GROUP", row.group);
        PutNumber(section, "HOLD", row.hold);
    }
}

void AcquireParaFromIniHandle() {
    std::string lines;
    for (int i = 0; i < ParaCount; ++i) {
        bool missed = false;
        GetOrDefault(SectionParameter, ParaKeys[i].key, ParaKeys[i].fileDefault,
                     &(ParameterRecord.*ParaBlockOrder[i]), &missed);
        if (missed)
            lines +=
                std::string(ParaKeys[i].reportName ? ParaKeys[i].reportName : ParaKeys[i].key) +
                "\n";
    }
    ReportIfAny(ParaReport, lines);
}

void AcquireTechVecFromIniHandle() {
    std::string lines;
    for (int r = 0; r < TeachRows; ++r) {
        std::string section = TeachSection(r);
        TeachRow& row = TeachTable[r];
        bool missed = false;
        for (int c = 0; c < TeachCells; ++c)
            GetOrDefault(section, CellKey(c), CellDefault, &row.cell[c], &missed);
        GetOrDefault(section, "GROUP", GroupDefault, &row.group, &missed);
        GetOrDefault(section, "HOLD", HoldDefault, &row.hold, &missed);
        if (missed)
            lines += section + "\n";
    }
    ReportIfAny(TeachReport, lines);
}

// A failed write leaves any old file as it was and is reported, so the
// operator never takes an unsaved set for a saved one.
int SendParaToFile() {
    if (!ChooseFile(FileMode::Save, false))
        return -1;
    GetPanelValues();
    IniHandle = Ini_New();
    PutGeneralInfo(FileType);
    AppendParaToIniHandle();
    AppendTechVecToIniHandle();
    if (WriteAndDisposeIniHandle(ParameterFilePath))
        return 1;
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
    if (Ini_ReadFromFile(IniHandle, ParameterFilePath.c_str()) == IniErrTooLarge) {
        DisposeIniHandle();
        MessagePopup(Attention, TooLargeText);
        return -1;
    }
    GetPanelValues();
    bool proceed = AcceptFileKind(FileType, NotParameterFileText);
    if (proceed) {
        AcquireParaFromIniHandle();
        AcquireTechVecFromIniHandle();
    } else {
        MessagePopup(Attention, NothingReadText);
    }
    DisposeIniHandle();
    ShowLoadedSet();
    return proceed ? 1 : -1;
}
