// Start-up, the main window and its commands.
#include "calibration/calibration.h"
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
#include "scope/scope.h"
#include "shell/logo.h"
#include "shell/password.h"
#include "shell/resource.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "ui/ids.h"
#include "ui/teach_ids.h"

#include <initializer_list>
#include <span>
#include <string>

int MainPanel, DataPanel, GraphPanel, TeachMeanPanel, TeachRecordPanel, ScopePanel, DoubleParaPanel,
    ColBigPanel, GroupBigPanel, PasswordPanel;
int ConnectionPage, ParameterPage, GroupHoldPage, TeachTablePage, RecorderPage, CalibrationPage,
    TableAttributesPage, ScopePage, OffsetPage;
int DataRgbPage, DataXyIntPage, Data2DPage, Data3DPage;

int16_t SendPending, GetPending;
uint16_t ParaMemory = 1;
uint16_t ParaSetIndex;
int CurrentChildPanel;
std::string ProjectDir, PanelSettingsPath;

namespace {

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

constexpr int RestoredHeight = 548;
constexpr int RestoredWidth = 790;
const int MemoryControls[] = {MAIN_RAM, MAIN_EEPROM, MAIN_FILE};
const int SetControls[] = {MAIN_SET0, MAIN_SET1};

struct PanelLoad {
    int* handle;
    int number;
    bool child;
};

// Loading order: the main window, its six children, the top-level panels.
const PanelLoad LoadOrder[] = {
    {&MainPanel, PANEL_MAIN, false},
    {&DataPanel, PANEL_DATA, true},
    {&GraphPanel, PANEL_GRAPH, true},
    {&TeachMeanPanel, PANEL_TEACHMEAN, true},
    {&TeachRecordPanel, PANEL_TEACHRECORD, true},
    {&ScopePanel, PANEL_SCOPE, true},
    {&DoubleParaPanel, PANEL_DOUBLEPARA, true},
    {&ColBigPanel, PANEL_COLBIG, false},
    {&GroupBigPanel, PANEL_GROUPBIG, false},
    {&PasswordPanel, PANEL_PASSWORD, false},
};

int* const ChildPanels[] = {&DataPanel,        &GraphPanel, &TeachMeanPanel,
                            &TeachRecordPanel, &ScopePanel, &DoubleParaPanel};

int* const MainPages[] = {&ConnectionPage,      &ParameterPage, &GroupHoldPage,
                          &TeachTablePage,      &RecorderPage,  &CalibrationPage,
                          &TableAttributesPage, &ScopePage,     &OffsetPage};

int* const DataPages[] = {&DataRgbPage, &DataXyIntPage, &Data2DPage, &Data3DPage};

void DimLinkButtons() {
    for (int button : {CONN_ACCEPT, CONN_CHANGEBAUD, CONN_HWINFO})
        SetCtrlDimmed(ConnectionPage, button, true);
}

// Switches the changed toggle on and the others of its group off; returns
// the position of the changed one in the group.
int SelectOne(int panel, int control, std::span<const int> group) {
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
const int TransportControls[] = {CONN_KIND, CONN_COMPORT, CONN_BAUD, CONN_SERVER, CONN_PORTNUMBER};

// SEND and GET: a file transfer at once, a sensor transfer when nothing
// runs, a request the GO loop serves at its next turn while it runs;
// refused during any other operation.
void TransferCommand(const char* name, int (*withFile)(), int (*withSensor)(), int16_t* pending) {
    if (ParaMemory == MemoryFile) {
        withFile();
        return;
    }
    SensorOperation operation(name);
    if (operation)
        RunDimmed(withSensor);
    else if (TransferActive == 1) {
        *pending = 1;
    }
}

// A selector that refuses a change while settings are locked shows the
// value in force again.
bool RefusedWhileLocked(int panel, int control, int valueInForce) {
    if (!SettingsLocked())
        return false;
    SetCtrlVal(panel, control, valueInForce);
    return true;
}

void PrepareConnectionPage() {
    SetCtrlBackColor(ConnectionPage, CONN_SERVER, 0xE0E0E0);
    SetCtrlTooltip(ConnectionPage, CONN_FINDCOM, "Shows a list of available COM PORTS");
    SetCtrlTooltipDelay(ConnectionPage, CONN_FINDCOM, 400);
}

} // namespace

int LoadAllPanels() {
    InstallLinkReport();
    for (const PanelLoad& load : LoadOrder) {
        *load.handle = LoadPanel(load.child ? MainPanel : 0, load.number);
        if (*load.handle < 0)
            return -1;
    }
    SetPanelTitle(MainPanel, "KANDELO4 QVX Scope V1.1");
    for (int* child : ChildPanels)
        SetPanelPos(*child, 63, 286);
    return 0;
}

void TakePageHandles() {
    for (int i = 0; i < int(std::size(MainPages)); ++i)
        *MainPages[i] = GetPanelHandleFromTabPage(MainPanel, MAIN_TAB, i);
    for (int i = 0; i < int(std::size(DataPages)); ++i)
        *DataPages[i] = GetPanelHandleFromTabPage(DataPanel, DATA_TAB, i);
}

void DiscardAllPanels() {
    for (int* panel : {&MainPanel, &ColBigPanel, &GroupBigPanel, &PasswordPanel})
        DiscardPanel(*panel);
}

namespace {

// The settings file beside the executable, as the start-up takes it.
// An installed program cannot write beside itself: its settings go to the
// user's configuration folder and its files home.
void FindSettingsFile() {
    ProjectDir = GetDefaultFileDir();
    PanelSettingsPath = GetSettingsDir() + "/PanelSettings.cfg";
}

} // namespace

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
    ParaMemory = 1;
    ParaSetIndex = 0;
    TransferActive = 0;
    SendPending = 0;
    GetPending = 0;
    TeachToleranceOff = 0;
    TakePageHandles();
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
    SetActiveTabPage(MainPanel, MAIN_TAB, TAB_PARAMETER);
    SetActiveTabPage(DataPanel, DATA_TAB, DATATAB_3D);
    SetTabPageVisible(MainPanel, MAIN_TAB, TAB_OFFSET, false);
    ShowChildPanelDisp(DataPanel);
    DisplayPanel(MainPanel);
    GetConnectionSettingsFromFile();
    InitConnectPanel();
    ConnectionAttempt();
}

void SetButtonsDimmed(int forGo, int dimmed) {
    bool dim = dimmed != 0;
    if (forGo == 0) {
        for (int control : {MAIN_SEND, MAIN_GET, MAIN_RAM, MAIN_EEPROM, MAIN_FILE})
            SetCtrlDimmed(MainPanel, control, dim);
        FetchPara(&ParaBlock::Trigger);
        ShowParaSetChoice(dim);
    }
    SetCtrlDimmed(MainPanel, MAIN_GO, dim);
    SetCtrlDimmed(TeachRecordPanel, TR_START, dim);
    InitTeachPanel(); // MEAN VALUES follows GO
    for (int control : {SCOPE_GETCYCLE, SCOPE_SCAN, SCOPE_BREAK})
        SetCtrlDimmed(ScopePage, control, dim);
    for (int control : {CONN_CONNECT, CONN_DISCONNECT})
        SetCtrlDimmed(ConnectionPage, control, dim);
    for (int control : {REC_SELFILE, REC_MODE, REC_START, REC_STARTTRIG})
        SetCtrlDimmed(RecorderPage, control, dim);
    for (int control : {TA_SAVESENSOR, TA_READSENSOR})
        SetCtrlDimmed(TableAttributesPage, control, dim);
    for (int control : {CAL_SENDCF, CAL_GETCF, CAL_CALCCF, CAL_SELFCAL})
        SetCtrlDimmed(CalibrationPage, control, dim);
    for (int control : {OFF_SEND, OFF_GET, OFF_CALC})
        SetCtrlDimmed(OffsetPage, control, dim);
    for (int control : {DP_START, DP_ASSIGN1, DP_ASSIGN2, DP_ASSIGN3})
        SetCtrlDimmed(DoubleParaPanel, control, dim);
    SetTransportControlsDimmed(dim);
    // Only a successful identification enables these again.
    if (dim)
        for (int control : {CONN_CHANGEBAUD, CONN_HWINFO})
            SetCtrlDimmed(ConnectionPage, control, true);
    ProcessSystemEvents();
}

void RunDimmed(const std::function<void()>& operation) {
    SetButtonsDimmed(0, 1);
    operation();
    SetButtonsDimmed(0, 0);
}

void RunSensorOperation(const char* name, void (*operation)()) {
    SensorOperation op(name);
    if (op)
        RunDimmed(operation);
}

void SetTransportControlsDimmed(bool dimmed) {
    for (int control : TransportControls)
        SetCtrlDimmed(ConnectionPage, control, dimmed);
}

void ShowChildPanelDisp(int panel) {
    CurrentChildPanel = panel;
    bool known = false;
    for (int* child : ChildPanels) {
        HidePanel(*child);
        known = known || *child == panel;
    }
    DisplayPanel(known ? panel : DataPanel);
}

int CBF_MAINP(int panel, int, Ev event, void*, int, int) {
    if (event == Ev::Close) {
        TransferActive = 0;
        StorePanelSettings();
        QuitUserInterface(0);
    } else if (event == Ev::RightDoubleClick) {
        SetPanelSize(panel, RestoredHeight, RestoredWidth);
        CenterPanelOnScreen(panel);
    }
    return 0;
}

int CBF_TabMain1(int, int, Ev event, void*, int, int newPage) {
    if (Help(event, TabHelp) || event != Ev::ActiveTabChange)
        return 0;
    if (newPage == TAB_RECORDER) {
        InitRecordPanel();
        if (RecordMode == 0)
            CalcRecTime();
    } else if (newPage == TAB_CONNECTION) {
        TransferActive = 0;
        DimLinkButtons();
    } else if (newPage == TAB_SCOPE) {
        TransferActive = 0;
        ShowChildPanelDisp(ScopePanel);
    }
    return 0;
}

int CBF_ButtonSend(int, int, Ev event, void*, int, int) {
    if (!Help(event, SendHelp) && event == Ev::Commit)
        TransferCommand("SEND", SendParaToFile, SendPara, &SendPending);
    return 0;
}

int CBF_ButtonGet(int, int, Ev event, void*, int, int) {
    if (!Help(event, GetHelp) && event == Ev::Commit)
        TransferCommand("GET", ReadParaFromFile, GetPara, &GetPending);
    return 0;
}

int CBF_ButtonGo(int, int, Ev event, void*, int, int) {
    if (Help(event, GoHelp) || event != Ev::Commit)
        return 0;
    SensorOperation operation("GO", SensorOperation::FreeSettings);
    if (!operation)
        return 0;
    SetButtonsDimmed(1, 1);
    GetPanelValues();
    if (CurrentChildPanel != TeachMeanPanel && CurrentChildPanel != DoubleParaPanel)
        ShowChildPanelDisp(DataPanel);
    InitGraphs();
    GetData();
    SetButtonsDimmed(0, 0);
    return 0;
}

int CBF_ButtonStop(int, int, Ev event, void*, int, int) {
    if (!Help(event, StopHelp) && event == Ev::Commit)
        TransferActive = 0;
    return 0;
}

int CBF_SelectMem(int panel, int control, Ev event, void*, int, int) {
    if (Help(event, MemHelp) || event != Ev::ValueChanged ||
        RefusedWhileLocked(panel, control, control == MemoryControls[ParaMemory - 1]))
        return 0;
    ParaMemory = uint16_t(1 + SelectOne(panel, control, MemoryControls));
    return 0;
}

int CBF_SelectParaSet(int panel, int control, Ev event, void*, int, int) {
    if (Help(event, SetHelp) || event != Ev::ValueChanged ||
        RefusedWhileLocked(panel, control, control == SetControls[ParaSetIndex]))
        return 0;
    ParaSetIndex = uint16_t(SelectOne(panel, control, SetControls));
    return 0;
}
