/*
 * Builds the group and hold page. An OFF/ON colour-group switch sits above the GROUP TABLE (64
 * rows) and the HOLD TABLE (65 rows), which stand side by side. Below them are the group reset
 * button and a hold reset value with its own button. Both grids come from one Grid helper, so they
 * share height, width and the 0 to 65535 range.
 */
#include "params/rules.h"
#include "params/teach_edit.h"
#include "params/teach_table.h"
#include "ui/ids.h"
#include "ui/panels.h"

namespace {

// The two grids side by side; column 2 of each shows the row colour.
constexpr int GridTop = 100;
// 396 - 100 - 40 = 256, which leaves room under the grids for the reset row at top 362, 26 high.
constexpr int GridHeight = PageHeight - GridTop - 40;
// (270 - 24) / 2 = 123, so the right grid starts at 139 and ends at 262, 8 px inside the page.
constexpr int GridWidth = (PageWidth - 24) / 2;
constexpr int Left = 8;
constexpr int Right = Left + GridWidth + 8;

// The value column (50) and the colour column (22) fit inside the 123 px grid.
CtrlDef Grid(int id, const char* label, int left, const char* column, int rows,
             CtrlCallback callback) {
    return {.id = id,
            .kind = Ctl::Table,
            .label = label,
            .top = GridTop,
            .left = left,
            .width = GridWidth,
            .height = GridHeight,
            .callback = callback,
            .min = 0,
            .max = 65535,
            .columns = {{column, CellType::Numeric, 50}, {"", CellType::String, 22}},
            .rows = rows};
}

} // namespace

PanelDef GroupHoldPageDef() {
    PanelDef page = NamedPanel(PAGE_GROUPHOLD, "GROUP TABLE / HOLD TABLE", PageHeight, PageWidth);
    // The hold column's reset row is split in two: the value takes 123 / 2 - 2 = 59 px at 139, and
    // the button starts at 139 + 61 + 2 = 202.
    std::vector<CtrlDef> controls = {
        {.id = GH_COLORGROUP,
         .kind = Ctl::Binary,
         .label = "COLOR GROUP",
         .top = 50,
         .left = Left,
         .width = GridWidth,
         .callback = CBF_EditColorGroups,
         .items = {{"OFF", 0}, {"ON", 1}}},
        Grid(GH_GROUPTABLE, "GROUP TABLE", Left, "GROUP", 64, CBF_EditGridGroups),
        Grid(GH_HOLDTABLE, "HOLD TABLE", Right, "HOLD", 65, CBF_EditGridHold),
        {.id = GH_GROUPRESET,
         .kind = Ctl::Command,
         .label = "RESET GROUPS",
         .top = GridTop + GridHeight + 6,
         .left = Left,
         .width = GridWidth,
         .height = 26,
         .callback = CBF_ButtonResetGroupTable},
        {.id = GH_HOLDRESETVAL,
         .kind = Ctl::Numeric,
         .label = "",
         .top = GridTop + GridHeight + 6,
         .left = Right,
         .width = GridWidth / 2 - 2,
         .callback = CBF_EditResetHold,
         .min = 0,
         .max = 65535},
        {.id = GH_HOLDRESET,
         .kind = Ctl::Command,
         .label = "RESET HOLDS",
         .top = GridTop + GridHeight + 6,
         .left = Right + GridWidth / 2 + 2,
         .width = GridWidth / 2 - 2,
         .height = 26,
         .callback = CBF_ButtonResetHoldTable},
    };
    page.controls.insert(page.controls.end(), controls.begin(), controls.end());
    return page;
}
