/*
 * Builds the definition of the SCOPE page: a named panel plus control definitions set in two
 * columns at Left and Right, each with an id, label, range, start value and a callback from the
 * scope and print code. Three helpers give numeric fields, displays and buttons one width and
 * height; the two rings and the comment box are written out in full. The ring item values are what
 * the scope code reads back. TRIGGER MODE values feed DimTriggerControls and the settings sent on
 * SCAN. RECORDED SIGNAL value 1 is the case initScopeGraph checks for its wide Y axis.
 */
#include "scope/scope.h"
#include "ui/ids.h"
#include "ui/panels.h"

namespace {

constexpr int Left = 8;
constexpr int Right = 140;
constexpr int FieldWidth = 122;
constexpr int ButtonHeight = 28;

// The minimum is 1 only for SCAN RATE, which multiplies the time base in the delta X calculation;
// every other field starts at 0. For example, SCAN RATE runs from 1 to 10000, and PRE TRIGGER runs
// from 0 to ScopeSamples - 1.
CtrlDef Number(int id, const char* label, int top, int left, double max, double init,
               CtrlCallback callback) {
    return {.id = id,
            .kind = Ctl::Numeric,
            .label = label,
            .top = top,
            .left = left,
            .width = FieldWidth,
            .callback = callback,
            .min = id == SCOPE_SCANRATE ? 1.0 : 0.0,
            .max = max,
            .init = init};
}

// Displays start as doubles with one digit; ShowCycleTime later sets each one's precision to fit
// the measured value.
CtrlDef Display(int id, const char* label, int top, int left, CtrlCallback callback) {
    return {.id = id,
            .kind = Ctl::NumDisplay,
            .label = label,
            .top = top,
            .left = left,
            .width = FieldWidth,
            .callback = callback,
            .numType = NumType::Double,
            .precision = 1};
}

CtrlDef Button(int id, const char* label, int top, int left, CtrlCallback callback) {
    return {.id = id,
            .kind = Ctl::Command,
            .label = label,
            .top = top,
            .left = left,
            .width = FieldWidth,
            .height = ButtonHeight,
            .callback = callback};
}

} // namespace

PanelDef ScopePageDef() {
    PanelDef page = NamedPanel(PAGE_SCOPE, "SCOPE", PageHeight, PageWidth);
    // The ranges set here keep the values within 0..10000, so the uint16_t casts in
    // ReadScopeSettings do not wrap. The comment box starts at 306 and is PageHeight - 314 high,
    // so it ends 8 above the page bottom and grows with the page.
    std::vector<CtrlDef> controls = {
        {.id = SCOPE_TRIGMODE,
         .kind = Ctl::Ring,
         .label = "TRIGGER MODE",
         .top = 50,
         .left = Left,
         .width = FieldWidth,
         .callback = CBF_EditTriggerMode,
         .items = {{"SINGLE SHOT", TriggerSingleShot},
                   {"RISING EDGE", TriggerRisingEdge},
                   {"FALLING EDGE", TriggerFallingEdge},
                   {"INTERNAL C-No.0", TriggerInternalColor0},
                   {"EXTERNAL IN0", TriggerExternalIn0}}},
        Number(SCOPE_TRIGLEVEL, "TRIGGER LEVEL", 50, Right, 10000, 2000, CBF_EditTriggerLevel),
        Number(SCOPE_PRETRIG, "PRE TRIGGER", 96, Left, ScopeSamples - 1, 0, CBF_EditPreTrigVal),
        Number(SCOPE_SCANRATE, "SCAN RATE", 96, Right, 10000, 1, CBF_EditScanRate),
        {.id = SCOPE_RECSIGNAL,
         .kind = Ctl::Ring,
         .label = "RECORDED SIGNAL",
         .top = 142,
         .left = Left,
         .width = PageWidth - 2 * Left,
         .callback = CBF_EditScopeRecSignal,
         .items = {{"RED GREEN BLUE", 0}, {"X Y INT / s i M", 1}, {"RAW RED GREEN BLUE", 2}}},
        Display(SCOPE_CYCLETIME, "CYCLE TIME [ms]", 188, Left, nullptr),
        Display(SCOPE_SCANFREQ, "SCAN FREQ. [Hz]", 188, Right, CBF_DispScanFreq),
        Button(SCOPE_GETCYCLE, "GET CYCLE TIME", 220, Left, CBF_ButtonGetCycleTime),
        Button(SCOPE_PRINT, "PRINT", 220, Right, CBF_ButtonPrintScopeGraph),
        Button(SCOPE_SCAN, "SCAN", 254, Left, CBF_ButtonScan),
        Button(SCOPE_BREAK, "BREAK", 254, Right, CBF_ButtonBreakScan),
        {.id = SCOPE_COMMENT,
         .kind = Ctl::TextBox,
         .label = "COMMENT",
         .top = 306,
         .left = Left,
         .width = PageWidth - 2 * Left,
         .height = PageHeight - 314,
         .callback = CBF_EditScopeComment,
         .editable = true,
         .stretch = {.growY = 1}},
    };
    // The controls are appended after whatever NamedPanel already placed on the page, so none of
    // them is dropped.
    page.controls.insert(page.controls.end(), controls.begin(), controls.end());
    return page;
}
