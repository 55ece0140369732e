/*
 * Builds the definition of the PARAMETER page: the panel NamedPanel creates, plus its controls in
 * two columns of numbered rows. Small helpers turn a row number into a top position, a label list
 * into ring items with consecutive codes, and a handful of arguments into a ring or numeric
 * control that is one column wide. ParameterPageDef puts the list together, with each control
 * bound to the callback named for it, and appends it after the controls the page already holds.
 */
#include "params/rules.h"
#include "ui/ids.h"
#include "ui/panels.h"

namespace {

// Two columns: the light source and receiver on the left, evaluation and
// outputs on the right.
constexpr int FirstRow = 50;
constexpr int RowStep = 42;
// The 24 is the three 8-wide gaps: left margin, gap between the columns and right margin. With a
// page 600 wide, each column is 288 wide and the right column starts at 8 + 288 + 8 = 304.
constexpr int ColumnWidth = (PageWidth - 24) / 2;
constexpr int Left = 8;
constexpr int Right = Left + ColumnWidth + 8;

// Rows are counted from 0 in each column separately, so row 0 sits at 50 and row 7 at 50 + 7 * 42
// = 344.
int Top(int row) {
    return FirstRow + row * RowStep;
}

// Labels are numbered in the order given, starting at firstCode. GAIN passes 1, so AMP1 to AMP8
// get codes 1 to 8, and its init of 5 matches AMP5.
std::vector<RingItem> Items(std::initializer_list<const char*> labels, int firstCode = 0) {
    std::vector<RingItem> items;
    int code = firstCode;
    for (const char* label : labels)
        items.push_back({label, double(code++)});
    return items;
}

// Ring and Number fix the width to one column and derive the top from the row, so callers pass
// only the row and the column's left edge.
CtrlDef Ring(int id, const char* label, int row, int left, CtrlCallback callback,
             std::vector<RingItem> items, int init) {
    return {.id = id,
            .kind = Ctl::Ring,
            .label = label,
            .top = Top(row),
            .left = left,
            .width = ColumnWidth,
            .callback = callback,
            .init = double(init),
            .items = std::move(items)};
}

CtrlDef Number(int id, const char* label, int row, int left, CtrlCallback callback, int min,
               int max, int init) {
    return {.id = id,
            .kind = Ctl::Numeric,
            .label = label,
            .top = Top(row),
            .left = left,
            .width = ColumnWidth,
            .callback = callback,
            .min = double(min),
            .max = double(max),
            .init = double(init)};
}

// CONT and SELF come first with codes 0 and 1, so the external choices start at index 2.
// InitExteach deletes and re-inserts the items from that same index.
std::vector<RingItem> TriggerItems() {
    std::vector<RingItem> items = {{"CONT", 0}, {"SELF", 1}};
    for (const RingItem& item : ExternalTriggerItems())
        items.push_back(item);
    return items;
}

} // namespace

PanelDef ParameterPageDef() {
    PanelDef page = NamedPanel(PAGE_PARAMETER, "PARAMETER", PageHeight, PageWidth);
    // LED MODE lists its items explicitly because its codes are not in display order: PULSE is 3
    // and OFF is 2.
    std::vector<CtrlDef> controls = {
        {.id = PARA_POWER,
         .kind = Ctl::Slide,
         .label = "POWER",
         .top = Top(0),
         .left = Left,
         .width = ColumnWidth,
         .callback = CBF_SlidePower,
         .min = 0,
         .max = 1000,
         .init = 500},
        Ring(PARA_POWERMODE, "POWER MODE", 1, Left, CBF_EditPmode, Items({"STAT", "DYN", "DOUBLE"}),
             0),
        Ring(PARA_LEDMODE, "LED MODE", 2, Left, CBF_EditLedMode,
             {{"DC", 0}, {"AC", 1}, {"PULSE", 3}, {"OFF", 2}}, 0),
        Ring(PARA_GAIN, "GAIN", 3, Left, CBF_EditGain,
             Items({"AMP1", "AMP2", "AMP3", "AMP4", "AMP5", "AMP6", "AMP7", "AMP8"}, 1), 5),
        Number(PARA_INTEGRAL, "INTEGRAL", 4, Left, CBF_EditIntegral, 0, 250, 1),
        Number(PARA_AVERAGE, "AVERAGE", 5, Left, CBF_EditAverage, 1, 1024, 1),
        Number(PARA_DYNWINLO, "DYN WIN LO", 6, Left, CBF_EditDynWinLoHi, 0, 4095, 3200),
        Number(PARA_DYNWINHI, "DYN WIN HI", 7, Left, CBF_EditDynWinLoHi, 0, 4095, 3300),
        Ring(PARA_EVALMODE, "EVALUATION MODE", 0, Right, CBF_EditEvalmode,
             Items({"FIRST HIT", "BEST HIT", "MIN DIST", "COL5", "THD RGB"}), 1),
        Ring(PARA_CALCMODE, "CALCULATION MODE", 1, Right, CBF_EditCalcmode,
             Items({"X Y INT - 2D", "s i   M - 2D", "X Y INT - 3D", "s i   M - 3D"}), 0),
        Number(PARA_MAXVECNO, "MAX VEC NO", 2, Right, CBF_EditMaxVecNo, 0, 64, 1),
        Ring(PARA_DIGOUTMODE, "DIGITAL OUTMODE", 3, Right, CBF_EditDigOutmode,
             Items({"DIRECT LO", "DIRECT HI", "BINARY HI", "BINARY LO"}), 0),
        Number(PARA_INTLIM, "INTLIM", 4, Right, CBF_EditIntlim, 0, 4095, 0),
        Ring(PARA_TRIGGER, "TRIGGER", 5, Right, CBF_EditTrigger, TriggerItems(), 0),
        Ring(PARA_EXTEACH, "EXTERN TEACH", 6, Right, CBF_EditExteach,
             Items({"OFF", "ON", "STAT1", "DYN1"}), 0),
        {.id = PARA_SETDP,
         .kind = Ctl::Command,
         .label = "SET DP",
         .top = Top(7) - 2,
         .left = Right,
         .width = ColumnWidth,
         .height = 26,
         .callback = CBF_ButtonSetDP},
    };
    // Appending keeps any controls NamedPanel already put on the page ahead of this list.
    page.controls.insert(page.controls.end(), controls.begin(), controls.end());
    return page;
}
