// The working copy of the parameter set: panels to record and back, and its
// transfer to and from the sensor's RAM or EEPROM.
#include "link/com232.h"
#include "link/para_link.h"
#include "live/live.h"
#include "params/displays.h"
#include "params/params.h"
#include "params/rules.h"
#include "shell/shell.h"
#include "ui/ids.h"

namespace {

// A control, or a cell of a grid (row and column from 1); the correction
// cells show the stored value divided by 128.
struct Place {
    int* panel;
    int ctrl;
    int row = 0;
    int col = 0;
    bool scaled = false;
};

// In record order, beside ParaBlockOrder.
const Place Places[ParaCount] = {
    {&ParameterPage, PARA_POWER},
    {&ParameterPage, PARA_POWERMODE},
    {&ParameterPage, PARA_AVERAGE},
    {&ParameterPage, PARA_EVALMODE},
    {&GroupHoldPage, GH_HOLDTABLE, 1, 1},
    {&ParameterPage, PARA_INTLIM},
    {&ParameterPage, PARA_MAXVECNO},
    {&ParameterPage, PARA_DIGOUTMODE},
    {&ParameterPage, PARA_TRIGGER},
    {&ParameterPage, PARA_EXTEACH},
    {&ParameterPage, PARA_CALCMODE},
    {&ParameterPage, PARA_DYNWINLO},
    {&ParameterPage, PARA_DYNWINHI},
    {&GroupHoldPage, GH_COLORGROUP},
    {&ParameterPage, PARA_LEDMODE},
    {&ParameterPage, PARA_GAIN},
    {&ParameterPage, PARA_INTEGRAL},
    {&DoubleParaPanel, DP_PARATABLE, 1, 1},
    {&DoubleParaPanel, DP_PARATABLE, 1, 2},
    {&DoubleParaPanel, DP_PARATABLE, 1, 3},
    {&DoubleParaPanel, DP_PARATABLE, 2, 1},
    {&DoubleParaPanel, DP_PARATABLE, 2, 2},
    {&DoubleParaPanel, DP_PARATABLE, 2, 3},
    {&DoubleParaPanel, DP_CORRTABLE, 1, 1, true},
    {&DoubleParaPanel, DP_CORRTABLE, 1, 2, true},
    {&DoubleParaPanel, DP_CORRTABLE, 1, 3, true},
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

uint16_t CellValue(int panel, int ctrl, int row, int col) {
    int value = 0;
    GetTableCellVal(panel, ctrl, row, col, &value);
    return uint16_t(value);
}

} // namespace

uint16_t FetchPara(ParaField field) {
    return ParameterRecord.*field = ReadPlace(PlaceOf(field));
}

void ShowPara(ParaField field, int value) {
    WritePlace(PlaceOf(field), uint16_t(value));
}

void GetPanelValues() {
    for (int i = 0; i < ParaCount; ++i)
        ParameterRecord.*ParaBlockOrder[i] = ReadPlace(Places[i]);
    for (int r = 0; r < TeachRows; ++r) {
        TeachRow& row = TeachTable[r];
        for (int c = 0; c < TeachCells; ++c)
            row.cell[c] = CellValue(TeachTablePage, TT_TABLE, r + 1, c + 1);
        row.group = CellValue(GroupHoldPage, GH_GROUPTABLE, r + 1, 1);
        row.hold = CellValue(GroupHoldPage, GH_HOLDTABLE, r + 2, 1);
    }
}

// EXTERN TEACH goes first so that the TRIGGER choices it allows exist
// before TRIGGER is set. That rule refreshes TRIGGER from the panel, so the
// set to show is kept aside.
void SetPanelValues() {
    const ParaBlock loaded = ParameterRecord;
    ShowPara(&ParaBlock::ExternTeach, loaded.ExternTeach);
    InitExteach();
    ParameterRecord = loaded;
    for (int i = 0; i < ParaCount; ++i)
        WritePlace(Places[i], loaded.*ParaBlockOrder[i]);
    for (int r = 0; r < TeachRows; ++r) {
        const TeachRow& row = TeachTable[r];
        SetTableCellVal(GroupHoldPage, GH_GROUPTABLE, r + 1, 1, int(row.group));
        SetTableCellVal(GroupHoldPage, GH_HOLDTABLE, r + 2, 1, int(row.hold));
        for (int c = 0; c < TeachCells; ++c)
            SetTableCellVal(TeachTablePage, TT_TABLE, r + 1, c + 1, int(row.cell[c]));
    }
}

// Blocks already written stay written when a later one fails; the EEPROM is
// written only after all three went through. Set and memory are taken once,
// so that all blocks go to the same place.
int SendPara() {
    SendPending = 0;
    const uint16_t set = ParaSetIndex, memory = ParaMemory;
    GetPanelValues();
    return WriteParaSet(ToolLink(), set, memory);
}

// The working copy and the panels change only after all three blocks
// arrived, so a failed GET leaves the edited set as it was.
int GetPara() {
    GetPending = 0;
    const uint16_t set = ParaSetIndex, memory = ParaMemory;
    if (ReadParaSet(ToolLink(), set, memory) != 1)
        return -1;
    SetPanelValues();
    InitPanelCtrlAttr();
    InitGraphs();
    ShowGraph();
    return 1;
}
