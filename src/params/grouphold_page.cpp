#include "core/para_record.h"
#include "params/rules.h"
#include "params/teach_edit.h"
#include "params/teach_table.h"
#include "ui/ids.h"
#include "ui/panels.h"

namespace {

// The two grids side by side; column 2 of each shows the row colour. The
// HOLD TABLE is the wider one: its first row is labelled HOLD FAIL. Below
// the HOLD TABLE its reset value, below that the two reset buttons.
constexpr int Gap = 4;
constexpr int GridTop = 100;
constexpr int GridHeight = PageHeight - GridTop - 88;
constexpr int ValueTop = GridTop + GridHeight + 24;
constexpr int ButtonTop = ValueTop + 30;
constexpr int GroupWidth = 106;
constexpr int GroupButtonWidth = 112;
constexpr int HoldWidth = PageWidth - GroupWidth - 3 * Gap;
constexpr int Left = Gap;
constexpr int Right = Left + GroupWidth + Gap;
// What lies below the grids stays below them as they grow.
constexpr Stretch Below{.moveY = 1};

CtrlDef Grid(int id, const char* label, int left, int width, ColumnDef column, int rows,
             CtrlCallback callback, std::vector<std::string> rowLabels = {}) {
    return {.id = id,
            .kind = Ctl::Table,
            .label = label,
            .top = GridTop,
            .left = left,
            .width = width,
            .height = GridHeight,
            .callback = callback,
            .min = 0,
            .max = 65535,
            .columns = {column, {"", CellType::String, 16}},
            .rows = rows,
            .rowLabels = std::move(rowLabels),
            .stretch = {.growY = 1}};
}

// Row 1 holds HOLD FAIL; teach row r follows in row r + 2, numbered as on
// the TEACH TABLE.
std::vector<std::string> HoldRowLabels() {
    std::vector<std::string> labels = {"HOLD FAIL"};
    for (int row = 1; row <= TeachRows; ++row)
        labels.push_back(std::to_string(row));
    return labels;
}

} // namespace

PanelDef GroupHoldPageDef() {
    PanelDef page = NamedPanel(PAGE_GROUPHOLD, "GROUP TABLE / HOLD TABLE", PageHeight, PageWidth);
    std::vector<CtrlDef> controls = {
        {.id = GH_COLORGROUP,
         .kind = Ctl::Binary,
         .label = "COLOR GROUP",
         .top = 50,
         .left = Left,
         .width = GroupWidth,
         .callback = CBF_EditColorGroups,
         .items = {{"OFF", 0}, {"ON", 1}}},
        Grid(GH_GROUPTABLE, "GROUP TABLE", Left, GroupWidth, {"GROUP", CellType::Numeric, 50},
             TeachRows, CBF_EditGridGroups),
        Grid(GH_HOLDTABLE, "HOLD TABLE", Right, HoldWidth, {"HOLD", CellType::Numeric, 44},
             TeachRows + 1, CBF_EditGridHold, HoldRowLabels()),
        {.id = GH_HOLDRESETVAL,
         .kind = Ctl::Numeric,
         .label = "HOLD RESET VALUE",
         .top = ValueTop,
         .left = Right,
         .width = HoldWidth,
         .callback = CBF_EditResetHold,
         .min = 0,
         .max = 65535,
         .stretch = Below},
        {.id = GH_GROUPRESET,
         .kind = Ctl::Command,
         .label = "RESET GROUPS",
         .top = ButtonTop,
         .left = Left,
         .width = GroupButtonWidth,
         .height = 26,
         .callback = CBF_ButtonResetGroupTable,
         .stretch = Below},
        {.id = GH_HOLDRESET,
         .kind = Ctl::Command,
         .label = "RESET HOLDS",
         .top = ButtonTop,
         .left = Left + GroupButtonWidth + Gap,
         .width = PageWidth - GroupButtonWidth - 3 * Gap,
         .height = 26,
         .callback = CBF_ButtonResetHoldTable,
         .stretch = Below},
    };
    page.controls.insert(page.controls.end(), controls.begin(), controls.end());
    return page;
}
