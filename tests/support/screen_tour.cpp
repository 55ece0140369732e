/*
 * Builds the ordered list of tour stops, each a name, a function that brings a page or panel to
 * the front, and the handle of the window to capture. TourStops first writes typical teach and
 * correction values into the tables, then adds the main tab pages, a 3D teach view, the moving
 * stops, and the separate windows. Most show functions first set evaluation and calculation modes
 * on the parameter page as an operator would, then switch the main tab and child panel. All
 * handles come from Panels(), so the panels must be loaded before the list is built or any stop is
 * shown.
 */
#include "screen_tour.h"

#include "core/para_record.h"
#include "core/record_file.h"
#include "link/events.h"
#include "params/compare.h"
#include "params/displays.h"
#include "params/params.h"
#include "platform/record_view.h"
#include "recorder/viewer.h"
#include "shell/shell.h"
#include "ui/ids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>

namespace {

// The loop in TourStops uses each index both as the stop's position and as the tab index, so this
// order must match the main tab indices; TourStops()[TAB_SCOPE] depends on it.
const char* const MainPageNames[] = {"connect",   "parameter",  "grouphold",  "teach", "recorder",
                                     "calibrate", "attributes", "scope-page", "offset"};
// Indexed by the DATATAB value that MovingStops passes to Child, so this order must match the data
// tab indices.
const char* const DataPageNames[] = {"data-rgb", "data-xyint", "data-2d", "data-3d"};

void MainPage(int index);

// As the operator chooses them on their page, so the other pages follow.
void Modes(int evaluation, int calculation) {
    // The mode controls sit on the parameter page, so that tab is shown before they are set.
    MainPage(TAB_PARAMETER);
    UserSetVal(Panels().ParameterPage, PARA_EVALMODE, evaluation);
    UserSetVal(Panels().ParameterPage, PARA_CALCMODE, calculation);
    // Reads the changed controls back into the working values before the graphs are set up for the
    // new modes.
    GetPanelValues();
    InitGraphs();
}

void MainPage(int index) {
    SetTabPageVisible(Panels().MainPanel, MAIN_TAB, index, true);
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, index);
}

// Only the data panel has tabs, so dataPage is ignored for every other panel; it defaults to the
// RGB tab.
void Child(int panel, int dataPage = DATATAB_RGB) {
    ShowChildPanelDisp(panel);
    if (panel == Panels().DataPanel)
        SetActiveTabPage(Panels().DataPanel, DATA_TAB, dataPage);
}

// Four-digit coordinates and intensities, three-digit tolerances, as
// taught rows have them, and correction values with all their decimals.
void TypicalValues() {
    // Written to table rows and columns 1 to 3 and 1 to 6, because the table cells are counted
    // from 1.
    const int rows[][6] = {{1234, 2345, 120, 3456, 150, 0},
                           {2890, 1420, 200, 1441, 300, 1},
                           {905, 3310, 80, 4095, 60, 0}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 6; ++col)
            SetTableCellVal(Panels().TeachTablePage, TT_TABLE, row + 1, col + 1, rows[row][col]);
    // 1 + 21/128 is 1.1640625 and 0.0078125 is 1/128; both are exact in binary, so they show in
    // full.
    const double corrections[] = {1 + 21 / 128.0, 2, 0.0078125};
    for (int col = 0; col < 3; ++col)
        SetTableCellVal(Panels().DoubleParaPanel, DP_CORRTABLE, 1, col + 1, corrections[col]);
    GetPanelValues();
}

TourStop InMain(std::string name, std::function<void()> show) {
    return {std::move(name), std::move(show), Panels().MainPanel};
}

TourStop Window(std::string name, int panel) {
    return {std::move(name), [panel] { DisplayPanel(panel); }, panel};
}

// Sensor RAM, EEPROM and a file side by side, apart in a few values.
void CompareWithDifferences() {
    const int panel = Panels().ComparePanel;
    DisplayPanel(panel);
    // Answers the file popup in advance, so choosing the file source below opens line3.ini without
    // waiting for the operator.
    PopupAnswerPath("line3.ini", FileSelectExisting);
    const int sources[CompareColumns] = {SourceRam, SourceEeprom, SourceFile};
    for (int column = 0; column < CompareColumns; ++column)
        UserSetVal(panel, CMP_SOURCE1 + 3 * column, sources[column]);
    ParaSetImage images[CompareColumns];
    images[0].para = WorkingSet().ParameterRecord;
    std::copy(std::begin(WorkingSet().TeachTable), std::end(WorkingSet().TeachTable),
              images[0].teach);
    // All three columns start from the working set, so each column differs from the others only in
    // the values changed below.
    images[1] = images[2] = images[0];
    // RAM and EEPROM then differ in power and calculation mode; the file differs in gain and in
    // one teach cell.
    images[1].para.Power += 40;
    images[1].para.CalculationMode = CalcSiM3D;
    images[2].para.Gain = 8;
    images[2].teach[1].cell[2] = 95;
    const bool read[CompareColumns] = {true, true, true};
    ShowComparison(images, read);
}

// Ten minutes of a conveyor at one line a second in two runs: a target
// passing every 20 s, a slowly warming sensor.
std::string ConveyorRecord() {
    std::string bytes = RecordFileHeader("CONVEYOR");
    for (int n = 0; n < 600; ++n) {
        const int second = n + (n >= 360 ? 120 : 0);
        const bool target = n % 20 < 8;
        DataFrame f{};
        f.Red = int16_t(target ? 2900 + n % 7 * 11 : 600 + n % 5 * 9);
        f.Green = int16_t(target ? 1400 + n % 3 * 13 : 650 + n % 4 * 7);
        f.Blue = int16_t(target ? 700 + n % 6 * 5 : 610 + n % 3 * 8);
        f.X = int16_t(target ? 5500 : 3300);
        f.Y = int16_t(target ? 2700 : 3350);
        f.Int = int16_t((f.Red + f.Green + f.Blue) / 3);
        f.DeltaC = int16_t(target ? 40 + n % 9 * 6 : 255);
        f.Color = int16_t(target ? 2 : 255);
        f.Temp = int16_t(31 + n / 150);
        std::tm when{};
        when.tm_year = 2026 - 1900;
        when.tm_mon = 11;
        when.tm_mday = 17;
        when.tm_hour = 8;
        // second stays below 720, so the minutes run from 0 to 11 within the same hour.
        when.tm_min = second / 60;
        when.tm_sec = second % 60;
        bytes += RecordFileLine(f, when);
    }
    return bytes;
}

// The record K4_TOUR_RECORD names (one recorded from the virtual sensor,
// say), else the generated conveyor.
void ViewerWithRecord() {
    const int viewer = Panels().ViewerPanel;
    // Loads only while the viewer shows no record, so later calls, one for each screen size, reuse
    // the record already loaded.
    if (ShownRecord(viewer, VIEW_PLOT).Lines() == 0) {
        const char* given = std::getenv("K4_TOUR_RECORD");
        const std::string path =
            given ? given
                  : (std::filesystem::temp_directory_path() / "k4_tour_conveyor.dat").string();
        // Only the generated file is written here and removed after loading; a file named by the
        // variable is neither written nor removed.
        if (!given)
            ReplaceFile(path, ConveyorRecord());
        OpenRecordInViewer(path);
        // Waits in 50 ms steps until loading ends, so the file is not removed while it is still
        // being read.
        while (RecordLoadRunning(viewer, VIEW_PLOT))
            WaitForEvents(Timer() + 0.05);
        if (!given)
            std::filesystem::remove(path);
    }
    DisplayPanel(viewer);
}

} // namespace

std::vector<TourStop> TourStops() {
    // Each call writes the typical values again, so every call to TourStops resets the tables.
    TypicalValues();
    std::vector<TourStop> stops;
    for (int page = 0; page < int(std::size(MainPageNames)); ++page)
        stops.push_back(InMain(MainPageNames[page], [page] {
            Modes(1, 0);
            MainPage(page);
            // The scope tab shows the scope panel as its child; every other tab shows the data
            // panel on its RGB tab.
            Child(page == TAB_SCOPE ? Panels().ScopePanel : Panels().DataPanel);
        }));
    stops.push_back(InMain("teach-3d", [] {
        // Calculation mode 2 is the one the data pages use for the 3D view.
        Modes(1, 2);
        MainPage(TAB_TEACHTABLE);
        Child(Panels().DataPanel, DATATAB_3D);
    }));
    // The moving stops are part of the full tour too, so a still picture of each is also taken.
    for (const TourStop& moving : MovingStops())
        stops.push_back(moving);
    stops.push_back(InMain("double-parameter", [] {
        MainPage(TAB_PARAMETER);
        Child(Panels().DoubleParaPanel);
    }));
    stops.push_back(Window("password", Panels().PasswordPanel));
    stops.push_back({"compare", CompareWithDifferences, Panels().ComparePanel});
    stops.push_back({"viewer", ViewerWithRecord, Panels().ViewerPanel});
    return stops;
}

std::vector<TourStop> MovingStops() {
    std::vector<TourStop> stops;
    for (int page = 0; page < int(std::size(DataPageNames)); ++page)
        stops.push_back(InMain(DataPageNames[page], [page] {
            // The 3D data page needs calculation mode 2, the other data pages mode 0.
            Modes(1, page == DATATAB_3D ? 2 : 0);
            MainPage(TAB_PARAMETER);
            Child(Panels().DataPanel, page);
        }));
    stops.push_back(InMain("data-col5", [] {
        Modes(EvalCol5, 0);
        MainPage(TAB_PARAMETER);
        Child(Panels().DataPanel, DATATAB_RGB);
    }));
    stops.push_back(InMain("graph", [] {
        Modes(1, 0);
        MainPage(TAB_PARAMETER);
        Child(Panels().GraphPanel);
    }));
    stops.push_back(InMain("teach-mean", [] {
        MainPage(TAB_TEACHTABLE);
        Child(Panels().TeachMeanPanel);
        // Called after the panel is shown, so the teach panel is set up while it is in front.
        InitTeachPanel();
    }));
    stops.push_back(InMain("teach-record", [] {
        MainPage(TAB_TEACHTABLE);
        Child(Panels().TeachRecordPanel);
        InitTeachPanel();
    }));
    stops.push_back(Window("big-row", Panels().ColBigPanel));
    stops.push_back(Window("big-group", Panels().GroupBigPanel));
    return stops;
}
