/*
 * Builds the declarative definition of the TEACH BY MEAN VALUES panel: the values and mean tables,
 * tolerance rings and boxes on the left, and displays and buttons on the right. The helpers
 * produce control definitions that TeachMeanPanelDef assembles with stretch rules, each wired to a
 * callback from the mean assistant. Ring item values 0 to 3 match the cases of ChosenTolerance.
 * The tables' and boxes' range of 0 to 65535 fits the uint16 casts used when averaging.
 */
#include "live/live.h"
#include "teach/teach.h"
#include "ui/panels.h"
#include "ui/shapes.h"
#include "ui/teach_ids.h"

namespace {

// The left column starts at Left and the right one at Right; the table's 382 ends at 390, 10 short
// of Right.
constexpr int Left = 8;
constexpr int TableWidth = 382;
constexpr int Right = 400;
constexpr int RightWidth = 90;
constexpr int ButtonHeight = 28;

std::vector<ColumnDef> ValueColumns() {
    std::vector<ColumnDef> columns;
    // Six columns of 52 in the order CaptureFrame writes a row, 312 in all within the table's
    // width.
    for (const char* title : {"RED", "GREEN", "BLUE", "X", "Y", "INT"})
        columns.push_back({title, CellType::Numeric, 52});
    return columns;
}

// rows is MeanRows for captured values and 1 for the mean row.
CtrlDef ValuesTable(int id, const char* label, int top, int height, int rows,
                    CtrlCallback callback) {
    return {.id = id,
            .kind = Ctl::Table,
            .label = label,
            .top = top,
            .left = Left,
            .width = TableWidth,
            .height = height,
            .callback = callback,
            .min = 0,
            .max = 65535,
            .columns = ValueColumns(),
            .rows = rows};
}

// Texts of the X Y INT - 2D mode; the others come with InitTeachPanel.
CtrlDef Choice(int id, const char* label, int top, const char* value, const char* delta,
               CtrlCallback callback) {
    std::string v = value, d = delta;
    // Item 3, KEEP TABLE VALUE, survives relabelling because NameChoices re-inserts only the first
    // three items.
    return {.id = id,
            .kind = Ctl::Ring,
            .label = label,
            .top = top,
            .left = Left,
            .width = 180,
            .callback = callback,
            .items = {{v, 0}, {d, 1}, {d + "+" + v, 2}, {"KEEP TABLE VALUE", 3}}};
}

CtrlDef ValueBox(int id, const char* label, int top, CtrlCallback callback) {
    // Placed at Left+196, just right of the 180-wide ring on the same line.
    return {.id = id,
            .kind = Ctl::Numeric,
            .label = label,
            .top = top,
            .left = Left + 196,
            .width = 70,
            .callback = callback,
            .min = 0,
            .max = 65535};
}

CtrlDef Button(int id, const char* label, int top, CtrlCallback callback) {
    return {.id = id,
            .kind = Ctl::Command,
            .label = label,
            .top = top,
            .left = Right,
            .width = RightWidth,
            .height = ButtonHeight,
            .callback = callback};
}

} // namespace

// Up to 100 captured frames, their means and spread, and how the tolerances
// are formed from them.
PanelDef TeachMeanPanelDef() {
    PanelDef panel = NamedPanel(PANEL_TEACHMEAN, "TEACH BY MEAN VALUES", ChildHeight, ChildWidth);
    panel.callback = CBF_TEACHP1;
    panel.stretch = Fill;
    // The captured values take the room a larger window gives; the right
    // column keeps to the right edge, the rest to the bottom.
    constexpr Stretch Below{.moveY = 1}, ToRight{.moveX = 1};
    AddControls(&panel, RgbDisplays(TM_RED, 50, Left, 64, 0, 70, nullptr));
    CtrlDef reset = Button(TM_RESETTABLE, "RESET TABLE", 264, CBF_ButtonTP1ResetTable);
    // The grey that ResetTableAfterAsking restores after its alarm colour.
    reset.backColor = 0xE0E0E0;
    // The captured table fills the extra room. The mean table widens and moves down, the rings and
    // boxes move down, the right column moves right, and CLOSE moves both ways.
    AddControls(
        &panel,
        {Stretching(ValuesTable(TM_VALUES, "CAPTURED VALUES", 94, 218, MeanRows, CBF_GridTP1Values),
                    Fill),
         Stretching(ValuesTable(TM_MEAN, "MEAN VALUES", 334, 50, 1, CBF_GridTP1Mean),
                    {.growX = 1, .moveY = 1}),
         Stretching(Choice(TM_CTOWITH, "TEACH CTO WITH", 404, "VALUE CTO", "d (X/Y)",
                           CBF_EditTP1TeachCtoWith),
                    Below),
         Stretching(ValueBox(TM_VALUECTO, "VALUE CTO", 404, CBF_EditTP1ValueCto), Below),
         Stretching(Choice(TM_ITOWITH, "TEACH ITO WITH", 446, "VALUE ITO", "d INT",
                           CBF_EditTP1TeachItoWith),
                    Below),
         Stretching(ValueBox(TM_VALUEITO, "VALUE ITO", 446, CBF_EditTP1ValueIto), Below),
         Stretching(NumberDisplay(TM_COUNTER, "COUNTER", 50, Right, RightWidth, CBF_DispTP1Counter),
                    ToRight),
         Stretching(
             NumberDisplay(TM_MAXDXY, "d (X/Y)", 100, Right, RightWidth, CBF_DispTP1MaxDeltaXY),
             ToRight),
         Stretching(
             NumberDisplay(TM_MAXDINT, "d INT", 150, Right, RightWidth, CBF_DispTP1MaxDeltaInt),
             ToRight),
         Stretching(Button(TM_CAPTURE, "CAPTURE", 196, CBF_ButtonTP1Capture), ToRight),
         Stretching(Button(TM_UNDO, "UNDO", 230, CBF_ButtonTP1Undo), ToRight),
         Stretching(reset, ToRight),
         Stretching(Button(TM_TEACH, "TEACH", 310, CBF_ButtonTP1Teach), ToRight),
         Stretching(Button(TM_CLOSE, "CLOSE", ChildHeight - 40, CBF_ButtonCloseTeachPanel),
                    {.moveX = 1, .moveY = 1})});
    return panel;
}
