// The working copy of the parameter set: panels to record and back, and its
// transfer to and from the sensor's RAM or EEPROM.
#include "app/panels.h"
#include "app/status.h"
#include "link/com232.h"
#include "link/operation.h"
#include "link/para_link.h"
#include "params/displays.h"
#include "params/params.h"
#include "params/rules.h"
#include "ui/ids.h"

#include <string>

ParaPanelState& ParaPanels() {
    static ParaPanelState state;
    return state;
}

namespace {

// A control, or a cell of a grid (row and column from 1); the correction
// cells show the stored value divided by 128.
struct Place {
    const int* panel;
    int ctrl;
    int row = 0;
    int col = 0;
    bool scaled = false;
};

// In record order, beside ParaBlockOrder.
const Place Places[ParaCount] = {
    {&Panels().ParameterPage, PARA_POWER},
    {&Panels().ParameterPage, PARA_POWERMODE},
    {&Panels().ParameterPage, PARA_AVERAGE},
    {&Panels().ParameterPage, PARA_EVALMODE},
    {&Panels().GroupHoldPage, GH_HOLDTABLE, 1, 1},
    {&Panels().ParameterPage, PARA_INTLIM},
    {&Panels().ParameterPage, PARA_MAXVECNO},
    {&Panels().ParameterPage, PARA_DIGOUTMODE},
    {&Panels().ParameterPage, PARA_TRIGGER},
    {&Panels().ParameterPage, PARA_EXTEACH},
    {&Panels().ParameterPage, PARA_CALCMODE},
    {&Panels().ParameterPage, PARA_DYNWINLO},
    {&Panels().ParameterPage, PARA_DYNWINHI},
    {&Panels().GroupHoldPage, GH_COLORGROUP},
    {&Panels().ParameterPage, PARA_LEDMODE},
    {&Panels().ParameterPage, PARA_GAIN},
    {&Panels().ParameterPage, PARA_INTEGRAL},
    {&Panels().DoubleParaPanel, DP_PARATABLE, 1, 1},
    {&Panels().DoubleParaPanel, DP_PARATABLE, 1, 2},
    {&Panels().DoubleParaPanel, DP_PARATABLE, 1, 3},
    {&Panels().DoubleParaPanel, DP_PARATABLE, 2, 1},
    {&Panels().DoubleParaPanel, DP_PARATABLE, 2, 2},
    {&Panels().DoubleParaPanel, DP_PARATABLE, 2, 3},
    {&Panels().DoubleParaPanel, DP_CORRTABLE, 1, 1, true},
    {&Panels().DoubleParaPanel, DP_CORRTABLE, 1, 2, true},
    {&Panels().DoubleParaPanel, DP_CORRTABLE, 1, 3, true},
};

const Place& PlaceOf(ParaField field) {
    int i = 0;
    while (i < ParaCount - 1 && ParaBlockOrder[i] != field)
        ++i;
    return Places[i];
}

uint16_t ReadPlace(const Place& p) {
    if (p.scaled) {
        double factor = 0;
        GetTableCellVal(*p.panel, p.ctrl, p.row, p.col, &factor);
        return CorrectionToStored(factor);
    }
    int value = 0;
    if (p.row > 0)
        GetTableCellVal(*p.panel, p.ctrl, p.row, p.col, &value);
    else
        GetCtrlVal(*p.panel, p.ctrl, &value);
    return uint16_t(value);
}

void WritePlace(const Place& p, uint16_t value) {
    if (p.scaled)
        SetTableCellVal(*p.panel, p.ctrl, p.row, p.col, CorrectionFromStored(value));
    else if (p.row > 0)
        SetTableCellVal(*p.panel, p.ctrl, p.row, p.col, int(value));
    else
        SetCtrlVal(*p.panel, p.ctrl, int(value));
}

std::string SetName(uint16_t set) {
    return "SET " + std::to_string(set);
}

std::string SentText(uint16_t set, uint16_t memory, int resets) {
    std::string text = "SEND: " + SetName(set) + " WRITTEN TO RAM";
    if (memory == MemoryEeprom)
        text += ", RAM STORED IN EEPROM";
    if (resets > 0)
        text += " (" + std::to_string(resets) + " VALUES SET TO DEFAULT BY THE SENSOR)";
    return text + "\n\n";
}

std::string ReadText(uint16_t set, uint16_t memory) {
    if (memory == MemoryEeprom)
        return "GET: EEPROM LOADED INTO RAM, " + SetName(set) + " READ\n\n";
    return "GET: " + SetName(set) + " READ FROM RAM\n\n";
}

uint16_t CellValue(int panel, int ctrl, int row, int col) {
    int value = 0;
    GetTableCellVal(panel, ctrl, row, col, &value);
    return uint16_t(value);
}

} // namespace

uint16_t FetchPara(ParaField field) {
    return WorkingSet().ParameterRecord.*field = ReadPlace(PlaceOf(field));
}

void ShowPara(ParaField field, int value) {
    WritePlace(PlaceOf(field), uint16_t(value));
}

void GetPanelValues() {
    for (int i = 0; i < ParaCount; ++i)
        WorkingSet().ParameterRecord.*ParaBlockOrder[i] = ReadPlace(Places[i]);
    for (int r = 0; r < TeachRows; ++r) {
        TeachRow& row = WorkingSet().TeachTable[r];
        for (int c = 0; c < TeachCells; ++c)
            row.cell[c] = CellValue(Panels().TeachTablePage, TT_TABLE, r + 1, c + 1);
        row.group = CellValue(Panels().GroupHoldPage, GH_GROUPTABLE, r + 1, 1);
        row.hold = CellValue(Panels().GroupHoldPage, GH_HOLDTABLE, r + 2, 1);
    }
}

// EXTERN TEACH goes first so that the TRIGGER choices it allows exist
// before TRIGGER is set. That rule refreshes TRIGGER from the panel, so the
// set to show is kept aside.
void SetPanelValues() {
    const ParaBlock loaded = WorkingSet().ParameterRecord;
    ShowPara(&ParaBlock::ExternTeach, loaded.ExternTeach);
    InitExteach();
    WorkingSet().ParameterRecord = loaded;
    for (int i = 0; i < ParaCount; ++i)
        WritePlace(Places[i], loaded.*ParaBlockOrder[i]);
    for (int r = 0; r < TeachRows; ++r) {
        const TeachRow& row = WorkingSet().TeachTable[r];
        SetTableCellVal(Panels().GroupHoldPage, GH_GROUPTABLE, r + 1, 1, int(row.group));
        SetTableCellVal(Panels().GroupHoldPage, GH_HOLDTABLE, r + 2, 1, int(row.hold));
        for (int c = 0; c < TeachCells; ++c)
            SetTableCellVal(Panels().TeachTablePage, TT_TABLE, r + 1, c + 1, int(row.cell[c]));
    }
}

// Blocks already written stay written when a later one fails; the EEPROM is
// written only after all three went through. Set and memory are taken once,
// so that all blocks go to the same place.
int SendPara() {
    Loop().SendPending = 0;
    const uint16_t set = ParaPanels().ParaSetIndex, memory = ParaPanels().ParaMemory;
    GetPanelValues();
    return WriteParaSet(ToolLink(), set, memory);
}

// The working copy and the panels change only after all three blocks
// arrived, so a failed GET leaves the edited set as it was.
int GetPara() {
    Loop().GetPending = 0;
    const uint16_t set = ParaPanels().ParaSetIndex, memory = ParaPanels().ParaMemory;
    if (ReadParaSet(ToolLink(), set, memory) != 1)
        return -1;
    SetPanelValues();
    InitPanelCtrlAttr();
    InitGraphs();
    ShowGraph();
    return 1;
}

int SendParaCommand() {
    const uint16_t set = ParaPanels().ParaSetIndex, memory = ParaPanels().ParaMemory;
    if (SendPara() != 1)
        return -1;
    ReportStatus(SentText(set, memory, WorkingSet().PlausibilityResets));
    return 1;
}

int GetParaCommand() {
    const uint16_t set = ParaPanels().ParaSetIndex, memory = ParaPanels().ParaMemory;
    if (GetPara() != 1)
        return -1;
    ReportStatus(ReadText(set, memory));
    return 1;
}
