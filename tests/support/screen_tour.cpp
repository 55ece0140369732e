#include "screen_tour.h"

#include "core/para_record.h"
#include "params/compare.h"
#include "params/displays.h"
#include "params/params.h"
#include "shell/shell.h"
#include "ui/ids.h"

#include <algorithm>
#include <iterator>

namespace {

const char* const MainPageNames[] = {"connect",   "parameter",  "grouphold",  "teach", "recorder",
                                     "calibrate", "attributes", "scope-page", "offset"};
const char* const DataPageNames[] = {"data-rgb", "data-xyint", "data-2d", "data-3d"};

void MainPage(int index);

// As the operator chooses them on their page, so the other pages follow.
void Modes(int evaluation, int calculation) {
    MainPage(TAB_PARAMETER);
    UserSetVal(Panels().ParameterPage, PARA_EVALMODE, evaluation);
    UserSetVal(Panels().ParameterPage, PARA_CALCMODE, calculation);
    GetPanelValues();
    InitGraphs();
}

void MainPage(int index) {
    SetTabPageVisible(Panels().MainPanel, MAIN_TAB, index, true);
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, index);
}

void Child(int panel, int dataPage = DATATAB_RGB) {
    ShowChildPanelDisp(panel);
    if (panel == Panels().DataPanel)
        SetActiveTabPage(Panels().DataPanel, DATA_TAB, dataPage);
}

// Four-digit coordinates and intensities, three-digit tolerances, as
// taught rows have them, and correction values with all their decimals.
void TypicalValues() {
    const int rows[][6] = {{1234, 2345, 120, 3456, 150, 0},
                           {2890, 1420, 200, 1441, 300, 1},
                           {905, 3310, 80, 4095, 60, 0}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 6; ++col)
            SetTableCellVal(Panels().TeachTablePage, TT_TABLE, row + 1, col + 1, rows[row][col]);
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
    PopupAnswerPath("line3.ini", FileSelectExisting);
    const int sources[CompareColumns] = {SourceRam, SourceEeprom, SourceFile};
    for (int column = 0; column < CompareColumns; ++column)
        UserSetVal(panel, CMP_SOURCE1 + 3 * column, sources[column]);
    ParaSetImage images[CompareColumns];
    images[0].para = WorkingSet().ParameterRecord;
    std::copy(std::begin(WorkingSet().TeachTable), std::end(WorkingSet().TeachTable),
              images[0].teach);
    images[1] = images[2] = images[0];
    images[1].para.Power += 40;
    images[1].para.CalculationMode = CalcSiM3D;
    images[2].para.Gain = 8;
    images[2].teach[1].cell[2] = 95;
    const bool read[CompareColumns] = {true, true, true};
    ShowComparison(images, read);
}

} // namespace

std::vector<TourStop> TourStops() {
    TypicalValues();
    std::vector<TourStop> stops;
    for (int page = 0; page < int(std::size(MainPageNames)); ++page)
        stops.push_back(InMain(MainPageNames[page], [page] {
            Modes(1, 0);
            MainPage(page);
            Child(page == TAB_SCOPE ? Panels().ScopePanel : Panels().DataPanel);
        }));
    stops.push_back(InMain("teach-3d", [] {
        Modes(1, 2);
        MainPage(TAB_TEACHTABLE);
        Child(Panels().DataPanel, DATATAB_3D);
    }));
    for (const TourStop& moving : MovingStops())
        stops.push_back(moving);
    stops.push_back(InMain("double-parameter", [] {
        MainPage(TAB_PARAMETER);
        Child(Panels().DoubleParaPanel);
    }));
    stops.push_back(Window("password", Panels().PasswordPanel));
    stops.push_back({"compare", CompareWithDifferences, Panels().ComparePanel});
    return stops;
}

std::vector<TourStop> MovingStops() {
    std::vector<TourStop> stops;
    for (int page = 0; page < int(std::size(DataPageNames)); ++page)
        stops.push_back(InMain(DataPageNames[page], [page] {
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
