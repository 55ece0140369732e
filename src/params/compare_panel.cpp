/*
 * Builds the definition of the COMPARE panel: for each of the three columns a source ring, a set
 * ring and a file display, then a row of commands, a status line and the comparison table.
 * ComparePanelDef appends each column's three controls in column order before the fixed controls.
 * Positions are given at the panel's defined size. The stretch factors split any extra width into
 * thirds, so each column keeps its share when the panel widens.
 */
#include "params/compare.h"
#include "ui/ids.h"
#include "ui/panels.h"

namespace {

// The panel's defined size; the CLOSE button, the status line and the table are placed and sized
// from it.
constexpr int Width = 760;
constexpr int Height = 540;
// Horizontal distance between column groups: column 2 starts at 8 + 2 * 248 = 504.
constexpr int ColumnStep = 248;
constexpr int SourceTop = 44;
constexpr int FileTop = 90;
constexpr int CommandTop = 122;
constexpr int StatusTop = 172;
constexpr int TableTop = 220;
// Share of the extra width that each column receives.
constexpr double Third = 1.0 / 3;

// Per column: its source, its set and the file it reads; the room beyond
// the defined width is shared by the three columns' sources and files.
std::vector<CtrlDef> SourceControls(int column) {
    const std::string number = std::to_string(column + 1);
    const int left = 8 + column * ColumnStep;
    // Each column takes three ids in a row from CMP_SOURCE1, in this order: source ring, set ring,
    // file display. Column 1 uses CMP_SOURCE1 + 3 up to + 5.
    const int first = CMP_SOURCE1 + 3 * column;
    // Column c moves by c thirds of the extra width. With 300 extra pixels, column 2 moves 200 and
    // its source ring and file display grow 100. Its set ring moves 300, so it stays just beyond
    // the grown source ring with its own width.
    const double move = column * Third;
    return {{.id = first,
             .kind = Ctl::Ring,
             .label = "SOURCE " + number,
             .top = SourceTop,
             .left = left,
             .width = 140,
             .callback = CBF_RingCompareSource,
             .items = {{"NONE", SourceNone},
                       {"SENSOR RAM", SourceRam},
                       {"SENSOR EEPROM", SourceEeprom},
                       {"FILE", SourceFile}},
             .stretch = {.moveX = move, .growX = Third}},
            {.id = first + 1,
             .kind = Ctl::Ring,
             .label = "SOURCE " + number + " SET",
             .top = SourceTop,
             .left = left + 146,
             .width = 84,
             .callback = CBF_RingCompareSet,
             .items = {{"SET 0", 0}, {"SET 1", 1}},
             .stretch = {.moveX = move + Third}},
            {.id = first + 2,
             .kind = Ctl::TextDisplay,
             .label = "SOURCE " + number + " FILE",
             .top = FileTop,
             .left = left,
             .width = ColumnStep - 8,
             .stretch = {.moveX = move, .growX = Third}}};
}

// Every command sits on the CommandTop row with height 26 and no stretch, so it keeps its left
// position when the panel widens.
CtrlDef Button(int id, const char* label, int left, int width, CtrlCallback callback) {
    return {.id = id,
            .kind = Ctl::Command,
            .label = label,
            .top = CommandTop,
            .left = left,
            .width = width,
            .height = 26,
            .callback = callback};
}

// One label column, then one column per compared source; all are 170 wide.
std::vector<ColumnDef> TableColumns() {
    std::vector<ColumnDef> columns = {{"PARAMETER", CellType::String, 170}};
    for (int column = 1; column <= CompareColumns; ++column)
        columns.push_back({"SOURCE " + std::to_string(column), CellType::String, 170});
    return columns;
}

} // namespace

PanelDef ComparePanelDef() {
    PanelDef panel = NamedPanel(PANEL_COMPARE, "COMPARE", Height, Width);
    panel.callback = CBF_COMPAREP;
    for (int column = 0; column < CompareColumns; ++column)
        for (CtrlDef& control : SourceControls(column))
            panel.controls.push_back(std::move(control));
    // CLOSE follows the right edge (moveX 1), the status line widens, and the table grows both
    // ways. The table's height of 540 - 220 - 8 = 312 leaves an 8-pixel bottom margin. It has one
    // row per CompareLines entry, with empty row labels.
    std::vector<CtrlDef> controls = {
        Button(CMP_READ, "READ", 8, 80, CBF_ButtonCompareRead),
        Button(CMP_FILETORAM, "FILE -> RAM", 96, 110, CBF_ButtonFileToRam),
        Button(CMP_RAMTOEEPROM, "RAM -> EEPROM", 214, 124, CBF_ButtonRamToEeprom),
        Button(CMP_SENSORTOFILE, "SENSOR -> FILE", 346, 124, CBF_ButtonSensorToFile),
        {.id = CMP_ONLYDIFF,
         .kind = Ctl::Check,
         .label = "DIFFERENCES ONLY",
         .top = CommandTop,
         .left = 482,
         .width = 170,
         .height = 26,
         .callback = CBF_CheckDifferencesOnly},
        {.id = CMP_CLOSE,
         .kind = Ctl::Command,
         .label = "CLOSE",
         .top = CommandTop,
         .left = Width - 88,
         .width = 80,
         .height = 26,
         .callback = CBF_ButtonCompareClose,
         .stretch = {.moveX = 1}},
        {.id = CMP_STATUS,
         .kind = Ctl::TextDisplay,
         .label = "STATUS",
         .top = StatusTop,
         .left = 8,
         .width = Width - 16,
         .stretch = {.growX = 1}},
        {.id = CMP_TABLE,
         .kind = Ctl::Table,
         .label = "PARAMETER SETS",
         .top = TableTop,
         .left = 8,
         .width = Width - 16,
         .height = Height - TableTop - 8,
         .columns = TableColumns(),
         .rows = CompareLines,
         .rowLabels = std::vector<std::string>(CompareLines),
         .stretch = {.growX = 1, .growY = 1}},
    };
    // The fixed controls follow the nine column controls already pushed.
    panel.controls.insert(panel.controls.end(), controls.begin(), controls.end());
    return panel;
}
