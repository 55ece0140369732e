// Start-up, the main window and its commands.
#include "calibration/calibration.h"
#include "calibration/password.h"
#include "connection/connect.h"
#include "link/com232.h"
#include "link/events.h"
#include "link/operation.h"
#include "link/para_link.h"
#include "link/paths.h"
#include "link/serial.h"
#include "link/tcp.h"
#include "live/live.h"
#include "params/params.h"
#include "params/rules.h"
#include "params/teach_edit.h"
#include "params/teach_table.h"
#include "recorder/recorder.h"
#include "recorder/viewer.h"
#include "scope/scope.h"
#include "shell/logo.h"
#include "shell/resource.h"
#include "shell/sensor_commands.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "ui/ids.h"
#include "ui/teach_ids.h"

#include <initializer_list>
#include <span>
#include <string>

namespace {

// Each callback passes its help text to Help first and stops when Help reports the event handled;
// only then does it look at the event itself.
const char* const TabHelp = "Select TAB-window.";
const char* const SendHelp = "Sends all parameters of the user surface to the sensor \nor to a "
                             "file. Select the target with RAM, EEPROM or FILE. \n\nShortcut "
                             "Key: F9. ";
const char* const GetHelp = "Gets the parameters of the sensor or of a file \ninto the user "
                            "surface. Select the source with RAM, EEPROM or FILE. \n\nShortcut "
                            "Key: F10. ";
const char* const GoHelp = "Starts data transfer from sensor to PC. \n\nShortcut Key: F11. ";
const char* const StopHelp = "Stops data transfer from sensor to PC. \n\nShortcut Key: F12. ";
const char* const MemHelp = "Select source respectively the target for the parameter transfer.";
const char* const SetHelp = "Select parameter set which should be transfered.";

// Size a right double click on the main window sets back before centring it; SetPanelSize takes
// the height before the width.
constexpr int RestoredHeight = 548;
constexpr int RestoredWidth = 790;
// The order gives the stored memory code: CBF_SelectMem keeps SelectOne's position plus one and
// reads this array at ParaMemory - 1. For example, clicking FILE gives position 2, so ParaMemory
// becomes 3.
const int MemoryControls[] = {MAIN_RAM, MAIN_EEPROM, MAIN_FILE};
// The position in this array is stored as ParaSetIndex as it is, so SET 0 is 0 and SET 1 is 1.
const int SetControls[] = {MAIN_SET0, MAIN_SET1};

// One row of the loading table. handle names the PanelHandles field that receives the loaded
// handle, number is the panel resource, and child makes MainPanel the parent, so MainPanel must
// load before any child.
struct PanelLoad {
    int PanelHandles::*handle;
    int number;
    bool child;
};

// Loading order: the main window, its six children, the top-level panels.
const PanelLoad LoadOrder[] = {
    {&PanelHandles::MainPanel, PANEL_MAIN, false},
    {&PanelHandles::DataPanel, PANEL_DATA, true},
    {&PanelHandles::GraphPanel, PANEL_GRAPH, true},
    {&PanelHandles::TeachMeanPanel, PANEL_TEACHMEAN, true},
    {&PanelHandles::TeachRecordPanel, PANEL_TEACHRECORD, true},
    {&PanelHandles::ScopePanel, PANEL_SCOPE, true},
    {&PanelHandles::DoubleParaPanel, PANEL_DOUBLEPARA, true},
    {&PanelHandles::ColBigPanel, PANEL_COLBIG, false},
    {&PanelHandles::GroupBigPanel, PANEL_GROUPBIG, false},
    {&PanelHandles::PasswordPanel, PANEL_PASSWORD, false},
    {&PanelHandles::ComparePanel, PANEL_COMPARE, false},
    {&PanelHandles::ViewerPanel, PANEL_VIEWER, false},
};

// Stored in tab page order: TakePageHandles puts the handle of MAIN_TAB page i into the i-th
// field. The order must therefore match the page list in MainPanelDef, with CONNECT first and
// OFFSET ninth.
int PanelHandles::*const MainPages[] = {
    &PanelHandles::ConnectionPage,      &PanelHandles::ParameterPage,
    &PanelHandles::GroupHoldPage,       &PanelHandles::TeachTablePage,
    &PanelHandles::RecorderPage,        &PanelHandles::CalibrationPage,
    &PanelHandles::TableAttributesPage, &PanelHandles::ScopePage,
    &PanelHandles::OffsetPage};

// DATA_TAB's four pages, stored by index in the same way as MainPages.
int PanelHandles::*const DataPages[] = {&PanelHandles::DataRgbPage, &PanelHandles::DataXyIntPage,
                                        &PanelHandles::Data2DPage, &PanelHandles::Data3DPage};

// Switches the changed toggle on and the others of its group off; returns
// the position of the changed one in the group.
int SelectOne(int panel, int control, std::span<const int> group) {
    // Example: with group {RAM, EEPROM, FILE} and EEPROM changed, RAM is set to 0, EEPROM to 1 and
    // FILE to 0, and 1 is returned. If the control is not in the group, every toggle is switched
    // off and 0 is returned.
    int position = 0, chosen = 0;
    for (int toggle : group) {
        SetCtrlVal(panel, toggle, toggle == control ? 1 : 0);
        if (toggle == control)
            chosen = position;
        ++position;
    }
    return chosen;
}

// The connection settings the waits read; none may change while an
// operation runs.
const int TransportControls[] = {CONN_KIND,   CONN_COMPORT,    CONN_BAUD,
                                 CONN_SERVER, CONN_PORTNUMBER, CONN_RECONNECT};

// SEND and GET: a file transfer at once; a sensor transfer as an operation
// of its own when no loop runs, else a request the GO loop serves at its
// next turn.
int TransferBody(Ev event, const char* help, int (*withFile)(), int (*withSensor)(),
                 int16_t* pending) {
    // Only a commit does anything. FILE memory runs the file function even while a loop runs. With
    // TransferActive 0 the sensor function runs now; otherwise the pending flag is set to 1.
    if (Help(event, help) || event != Ev::Commit)
        return 0;
    if (ParaPanels().ParaMemory == MemoryFile)
        withFile();
    else if (Loop().TransferActive == 0)
        withSensor();
    else
        *pending = 1;
    // The transfer function's result is dropped; the callback always answers 0.
    return 0;
}

// A selector that refuses a change while settings are locked shows the
// value in force again.
bool RefusedWhileLocked(int panel, int control, int valueInForce) {
    // The callers pass 1 when the clicked toggle is the selected one, else 0. So while settings
    // are locked, clicking EEPROM with RAM selected switches EEPROM back off.
    if (!SettingsLocked())
        return false;
    SetCtrlVal(panel, control, valueInForce);
    return true;
}

// Reads the ConnectionPage handle, so it must run after TakePageHandles.
void PrepareConnectionPage() {
    SetCtrlBackColor(Panels().ConnectionPage, CONN_SERVER, 0xE0E0E0);
    SetCtrlTooltip(Panels().ConnectionPage, CONN_FINDCOM, "Shows a list of available COM PORTS");
    SetCtrlTooltipDelay(Panels().ConnectionPage, CONN_FINDCOM, 400);
}

} // namespace

// Loads every entry of LoadOrder into LoadedPanels(). A child takes MainPanel as its parent, which
// is already filled because the main panel is the table's first row. The first failed load returns
// -1 at once, and the panels loaded before it stay loaded. Then the title is set, every child
// panel gets the same position, and the viewer is initialised.
int LoadAllPanels() {
    InstallLinkReport();
    for (const PanelLoad& load : LoadOrder) {
        PanelHandles& loaded = LoadedPanels();
        loaded.*load.handle = LoadPanel(load.child ? loaded.MainPanel : 0, load.number);
        if (loaded.*load.handle < 0)
            return -1;
    }
    SetPanelTitle(Panels().MainPanel, "KANDELO4 QVX Scope V1.1");
    for (auto child : ChildPanels)
        SetPanelPos(Panels().*child, 63, 286);
    InitViewer();
    return 0;
}

// The panels must be loaded first, because the page handles are taken from MainPanel and
// DataPanel.
void TakePageHandles() {
    for (int i = 0; i < int(std::size(MainPages)); ++i)
        LoadedPanels().*MainPages[i] = GetPanelHandleFromTabPage(Panels().MainPanel, MAIN_TAB, i);
    for (int i = 0; i < int(std::size(DataPages)); ++i)
        LoadedPanels().*DataPages[i] = GetPanelHandleFromTabPage(Panels().DataPanel, DATA_TAB, i);
}

// Only the main panel and the five top-level panels are passed to DiscardPanel. The stored handles
// are then reset to their value-initialised state.
void DiscardAllPanels() {
    const PanelHandles& p = Panels();
    for (int panel : {p.MainPanel, p.ColBigPanel, p.GroupBigPanel, p.PasswordPanel, p.ComparePanel,
                      p.ViewerPanel})
        DiscardPanel(panel);
    LoadedPanels() = {};
}

namespace {

// The settings file beside the executable, as the start-up takes it.
// An installed program cannot write beside itself: its settings go to the
// user's configuration folder and its files home.
void FindSettingsFile() {
    // Used both by the --set-password path and by InitAll, so both work with the same settings
    // file.
    ToolSettings().ProjectDir = GetDefaultFileDir();
    ToolSettings().PanelSettingsPath = GetSettingsDir() + "/PanelSettings.cfg";
}

} // namespace

// --set-password is honoured only as the sole argument. It runs with no window and returns
// SetPasswordCommand's result. Otherwise a failed user-interface start or panel load returns -1.
// RunUserInterface returns after CBF_MAINP calls QuitUserInterface; the link is then closed before
// the panels are discarded.
int WinMain(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--set-password") {
        InitCommandLineRunTime(argc, argv);
        FindSettingsFile();
        return SetPasswordCommand();
    }
    if (InitUserInterface(argc, argv) < 0)
        return -1;
    SetPanelResource(ResourceDefs());
    if (LoadAllPanels() < 0)
        return -1;
    InitAll();
    RunUserInterface();
    ToolLink().Close();
    DiscardAllPanels();
    return 0;
}

void InitAll() {
    // ParaMemory 1 (RAM) and ParaSetIndex 0 match the toggles that MainPanelDef creates switched
    // on.
    ParaPanels().ParaMemory = 1;
    ParaPanels().ParaSetIndex = 0;
    Loop().TransferActive = 0;
    Loop().SendPending = 0;
    Loop().GetPending = 0;
    ParaPanels().TeachToleranceOff = 0;
    // Must come before InstallSensorCommands. The command table reaches panels and pages through
    // pointers to PanelHandles fields and reads them when installing, so the page handles have to
    // be filled by then.
    TakePageHandles();
    InstallSensorCommands();
    FindSettingsFile();
    InitTeachTable();
    InitDoubleParaTables();
    InitPasswordField();
    InitLiveDisplays();
    InitScopePage();
    ShowLogo();
    GetPanelValues();
    PrepareConnectionPage();
    LoadPanelSettings();
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
    SetActiveTabPage(Panels().DataPanel, DATA_TAB, DATATAB_3D);
    SetTabPageVisible(Panels().MainPanel, MAIN_TAB, TAB_OFFSET, false);
    ShowChildPanelDisp(Panels().DataPanel);
    DisplayPanel(Panels().MainPanel);
    // The stored connection settings are read before the connect panel is prepared and before the
    // first ConnectionAttempt.
    GetConnectionSettingsFromFile();
    InitConnectPanel();
    ConnectionAttempt();
}

// Turns the int flags into bools. ProcessSystemEvents then lets the new dimming be handled before
// the caller goes on; RunCommand calls this before running a body.
void SetButtonsDimmed(int forGo, int dimmed) {
    DimSensorCommands(forGo != 0, dimmed != 0);
    ProcessSystemEvents();
}

// Dims or enables the six transport settings on the connection page together.
void SetTransportControlsDimmed(bool dimmed) {
    for (int control : TransportControls)
        SetCtrlDimmed(Panels().ConnectionPage, control, dimmed);
}

// Closing clears TransferActive, stores the panel settings and quits the user interface, which
// ends WinMain's RunUserInterface. A right double click restores the default size and centres the
// window.
int CBF_MAINP(int panel, int, Ev event, void*, int, int) {
    if (event == Ev::Close) {
        Loop().TransferActive = 0;
        StorePanelSettings();
        QuitUserInterface(0);
    } else if (event == Ev::RightDoubleClick) {
        SetPanelSize(panel, RestoredHeight, RestoredWidth);
        CenterPanelOnScreen(panel);
    }
    return 0;
}

// RECORDER initialises its panel and works out the record time only when RecordMode is 0. CONNECT
// and SCOPE both clear TransferActive. CONNECT then dims the link buttons, and SCOPE shows the
// scope child panel.
int CBF_TabMain1(int, int, Ev event, void*, int, int newPage) {
    if (Help(event, TabHelp) || event != Ev::ActiveTabChange)
        return 0;
    if (newPage == TAB_RECORDER) {
        InitRecordPanel();
        if (Recorder().RecordMode == 0)
            CalcRecTime();
    } else if (newPage == TAB_CONNECTION) {
        Loop().TransferActive = 0;
        SetLinkButtonsDimmed(true);
    } else if (newPage == TAB_SCOPE) {
        Loop().TransferActive = 0;
        ShowChildPanelDisp(Panels().ScopePanel);
    }
    return 0;
}

int CBF_ButtonSend(int, int, Ev event, void*, int, int) {
    return TransferBody(event, SendHelp, SendParaToFile, SendParaCommand, &Loop().SendPending);
}

int CBF_ButtonGet(int, int, Ev event, void*, int, int) {
    return TransferBody(event, GetHelp, ReadParaFromFile, GetParaCommand, &Loop().GetPending);
}

// The data panel is shown unless the teach-mean or double-parameter child is current, so those two
// stay in view. The graphs are initialised before GetData is called.
int CBF_ButtonGo(int, int, Ev event, void*, int, int) {
    if (Help(event, GoHelp) || event != Ev::Commit)
        return 0;
    GetPanelValues();
    if (CurrentChildPanel() != Panels().TeachMeanPanel &&
        CurrentChildPanel() != Panels().DoubleParaPanel)
        ShowChildPanelDisp(Panels().DataPanel);
    InitGraphs();
    GetData();
    return 0;
}

// Only clears TransferActive; nothing here waits for a running loop to end.
int CBF_ButtonStop(int, int, Ev event, void*, int, int) {
    if (!Help(event, StopHelp) && event == Ev::Commit)
        Loop().TransferActive = 0;
    return 0;
}

// The refusal check reads MemoryControls at ParaMemory - 1, so ParaMemory must stay within 1 to 3.
int CBF_SelectMem(int panel, int control, Ev event, void*, int, int) {
    if (Help(event, MemHelp) || event != Ev::ValueChanged ||
        RefusedWhileLocked(panel, control, control == MemoryControls[ParaPanels().ParaMemory - 1]))
        return 0;
    ParaPanels().ParaMemory = uint16_t(1 + SelectOne(panel, control, MemoryControls));
    return 0;
}

int CBF_SelectParaSet(int panel, int control, Ev event, void*, int, int) {
    if (Help(event, SetHelp) || event != Ev::ValueChanged ||
        RefusedWhileLocked(panel, control, control == SetControls[ParaPanels().ParaSetIndex]))
        return 0;
    ParaPanels().ParaSetIndex = uint16_t(SelectOne(panel, control, SetControls));
    return 0;
}
