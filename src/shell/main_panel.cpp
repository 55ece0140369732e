/*
 * Describes the main window as data. It holds the memory and set toggles, the four transfer
 * commands with their function-key shortcuts, COMPARE and the nine-page main tab, each tied to its
 * callback in the shell. Selector and Command compute positions from a row top and a column index,
 * so the controls line up in rows.
 */
#include "params/compare.h"
#include "shell/shell.h"
#include "ui/ids.h"
#include "ui/panels.h"

namespace {

constexpr int SelectorTop = 6;
constexpr int SetTop = 34;
constexpr int SelectorWidth = 68;
constexpr int CommandLeft = 680;
constexpr int CommandWidth = 50;

// left is 8 + column * 70, which puts RAM at 8, EEPROM at 78 and FILE at 148. on sets the initial
// value to 1 or 0.
CtrlDef Selector(int id, const char* label, int top, int column, CtrlCallback callback, bool on) {
    return {.id = id,
            .kind = Ctl::Toggle,
            .label = label,
            .top = top,
            .left = 8 + column * (SelectorWidth + 2),
            .width = SelectorWidth,
            .height = 24,
            .callback = callback,
            .init = on ? 1.0 : 0.0};
}

// left is 680 + column * 52, which puts SEND and GO at 680 and GET and STOP at 732.
CtrlDef Command(int id, const char* label, int top, int column, CtrlCallback callback, Key key) {
    return {.id = id,
            .kind = Ctl::Command,
            .label = label,
            .top = top,
            .left = CommandLeft + column * (CommandWidth + 2),
            .width = CommandWidth,
            .height = 24,
            .callback = callback,
            .shortcut = key,
            .bold = true,
            .stretch = {.moveX = 1}};
}

} // namespace

// The tab's page order must match MainPages, because page i's handle is stored in its i-th field.
// COMPARE sits in the third selector column of the SET row, at left 148.
PanelDef MainPanelDef() {
    return {.number = PANEL_MAIN,
            .title = "KANDELO4 QVX Scope V1.1",
            .height = MainHeight,
            .width = MainWidth,
            .callback = CBF_MAINP,
            .controls = {
                Selector(MAIN_RAM, "RAM", SelectorTop, 0, CBF_SelectMem, true),
                Selector(MAIN_EEPROM, "EEPROM", SelectorTop, 1, CBF_SelectMem, false),
                Selector(MAIN_FILE, "FILE", SelectorTop, 2, CBF_SelectMem, false),
                Selector(MAIN_SET0, "SET 0", SetTop, 0, CBF_SelectParaSet, true),
                Selector(MAIN_SET1, "SET 1", SetTop, 1, CBF_SelectParaSet, false),
                Command(MAIN_SEND, "SEND", SelectorTop, 0, CBF_ButtonSend, Key::F9),
                Command(MAIN_GET, "GET", SelectorTop, 1, CBF_ButtonGet, Key::F10),
                Command(MAIN_GO, "GO", SetTop, 0, CBF_ButtonGo, Key::F11),
                Command(MAIN_STOP, "STOP", SetTop, 1, CBF_ButtonStop, Key::F12),
                {.id = MAIN_COMPARE,
                 .kind = Ctl::Command,
                 .label = "COMPARE...",
                 .top = SetTop,
                 .left = 8 + 2 * (SelectorWidth + 2),
                 .width = 96,
                 .height = 24,
                 .callback = CBF_ButtonCompare},
                {.id = MAIN_TAB,
                 .kind = Ctl::Tab,
                 .top = ChildTop,
                 .left = 6,
                 .width = MainTabWidth,
                 .height = ChildHeight,
                 .callback = CBF_TabMain1,
                 .pages = {{"CONNECT", PAGE_CONNECTION},
                           {"PARAMETER", PAGE_PARAMETER},
                           {"GROUP/HOLD", PAGE_GROUPHOLD},
                           {"TEACH", PAGE_TEACHTABLE},
                           {"RECORDER", PAGE_RECORDER},
                           {"CALIBRATE", PAGE_CALIBRATION},
                           {"ATTRIBUTES", PAGE_TABLEATTR},
                           {"SCOPE", PAGE_SCOPE},
                           {"OFFSET", PAGE_OFFSET}},
                 .stretch = {.growY = 1}},
            }};
}
