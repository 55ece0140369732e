/*
 * Builds the table attributes page definition: the specification table on top, the colour mode
 * switch, and the row and colour pickers with SET ROW COLOR. Two columns of file and sensor
 * buttons and the temperature display follow. Only the table grows with the page; every control
 * below it is moved down instead.
 */
#include "tableattr/table_set.h"
#include "tableattr/tableattr.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

// The right-hand buttons have the longer names.
constexpr int LeftWidth = 114;
// RightColumn is 12 + 114 = 126 and RightWidth is PageWidth - 134, so the right column ends 8
// short of the page edge, as SET ROW COLOR does (left 134, width PageWidth - 142).
constexpr int RightColumn = 12 + LeftWidth;
constexpr int RightWidth = PageWidth - 8 - RightColumn;
// The table spans from top 34 to here, 160 high; any control whose top lies below is moved as the
// table grows.
constexpr int TableBottom = 194;

} // namespace

// Grid row r + 1 describes teach row r: its specification text and, as the
// background of column 2, its colour.
PanelDef TableAttributesPageDef() {
    PanelDef page = NamedPanel(PAGE_TABLEATTR, "TABLE ATTRIBUTES", PageHeight, PageWidth);
    // 64 rows and ROW's limit of 63 match teach rows 0 to 63; maxLength keeps texts within what
    // ReadSpecification reads back.
    std::vector<CtrlDef> controls = {
        {.id = TA_SPECTABLE,
         .kind = Ctl::Table,
         .label = "",
         .top = 34,
         .left = 2,
         .width = PageWidth - 4,
         .height = TableBottom - 34,
         .columns = {{.label = "ROW SPECIFICATION",
                      .type = CellType::String,
                      .width = 180,
                      .maxLength = RowSpecificationLength},
                     {"", CellType::String, 22}},
         .rows = 64,
         .stretch = {.growY = 1}},
        {.id = TA_MODE,
         .kind = Ctl::Binary,
         .label = "ROW COLOR MODE",
         .top = 214,
         .left = 8,
         .width = PageWidth - 16,
         .callback = CBF_EditSetColor,
         .items = {{"MANUALLY", 0}, {"AUTOMATICALLY", 1}}},
        {.id = TA_ROW,
         .kind = Ctl::Numeric,
         .label = "ROW",
         .top = 256,
         .left = 8,
         .width = 60,
         .callback = CBF_EditRow,
         .max = 63},
        {.id = TA_COLOR,
         .kind = Ctl::ColorNumeric,
         .label = "COLOR",
         .top = 256,
         .left = 76,
         .width = 50,
         .callback = CBF_EditColorNumericRow,
         .init = 0xFF0000},
        CommandButton(TA_SETROWCOLOR, "SET ROW COLOR", 255, 134, PageWidth - 142,
                      CBF_ButtonSetRowColor),
        CommandButton(TA_SAVEFILE, "SAVE TO FILE", 288, 8, LeftWidth,
                      CBF_ButtonSaveTableSettingsToFile),
        CommandButton(TA_READFILE, "READ FROM FILE", 288, RightColumn, RightWidth,
                      CBF_ButtonGetTableSettingsFromFile),
        CommandButton(TA_SAVESENSOR, "SAVE TO SENSOR", 318, 8, LeftWidth,
                      CBF_ButtonSaveTableSettingsToEE),
        CommandButton(TA_READSENSOR, "READ FROM SENSOR", 318, RightColumn, RightWidth,
                      CBF_ButtonGetTableSettingsFromEE),
        CommandButton(TA_RESET, "RESET", 352, 8, LeftWidth, CBF_ButtonTableAttrReset),
        NumberDisplay(TA_TEMP, "TEMPERATURE", 364, RightColumn, 70, CBF_DispTemp),
    };
    // Added first so the loop below also sees the button and display controls; the table, at top
    // 34, keeps its growY.
    AddControls(&page, controls);
    // What lies below the table stays below it as the table grows.
    for (CtrlDef& control : page.controls)
        if (control.top > TableBottom)
            control.stretch = {.moveY = 1};
    return page;
}
