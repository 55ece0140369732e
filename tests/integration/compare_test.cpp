// The COMPARE panel against the virtual sensor over TCP and a pseudo-terminal:
// RAM and EEPROM made to differ in two parameters and one teach cell, the
// lines that show it, the copies that make them equal (asked first) and a
// click on the real filter.
#include "link/com232.h"
#include "link/para_compare.h"
#include "params/compare.h"
#include "params/params.h"
#include "params/teach_table.h"
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "plausible_set.h"
#include "shell/sensor_commands.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

int Panel() {
    return Panels().ComparePanel;
}

// The cell's text at a 1-based row and column of the comparison table; columns 2 and 3 hold the
// first and second source.
std::string Cell(int row, int column) {
    std::string text;
    GetTableCellVal(Panel(), CMP_TABLE, row, column, &text);
    return text;
}

// Each marked line as "LABEL: first | second".
std::vector<std::string> MarkedLines() {
    std::vector<std::string> lines;
    // A line counts as marked when column 1 has the difference colour.
    for (int row = 1; row <= CompareLines; ++row)
        if (GetTableCellBackColor(Panel(), CMP_TABLE, row, 1) == CompareDifferenceColor)
            lines.push_back(Cell(row, 1) + ": " + Cell(row, 2) + " | " + Cell(row, 3));
    return lines;
}

int VisibleLines() {
    int visible = 0;
    // With the filter off every line is shown; with it on only marked lines are.
    for (int row = 1; row <= CompareLines; ++row)
        visible += GetTableRowVisible(Panel(), CMP_TABLE, row) ? 1 : 0;
    return visible;
}

// A sensor source with set 0; the set of the others is dimmed.
void Choose(int column, int source) {
    // Each column's controls lie three ids apart. Choosing set 0 succeeds only where the source is
    // RAM or EEPROM, since the set control is dimmed for the others.
    ASSERT_GE(UserSetVal(Panel(), CMP_SOURCE1 + 3 * column, source), 0);
    const bool sensor = source == SourceRam || source == SourceEeprom;
    EXPECT_EQ(UserSetVal(Panel(), CMP_SET1 + 3 * column, 0) >= 0, sensor);
}

void Fire(int control) {
    FireSensorCommand(Panel(), control);
}

class Compare : public SimSuite {
  protected:
    // Writes the plausible set into set 0's RAM and stores it in EEPROM within one operation,
    // which succeeds only if both steps return 1. Then RAM is changed in POWER, GAIN and teach row
    // index 7, cell 2. The sensor log and the popup log are cleared last, so each test sees only
    // its own requests and popups.
    void SetUp() override {
        SimSuite::SetUp();
        for (const char* command : {"fault clear", "plausibility on"})
            ASSERT_EQ(sensor_->Command(command), "ok\n") << command;
        ConnectToSim(*sensor_, GetParam());
        ASSERT_GE(ToolLink().OpenStatus, 0) << ToolLink().StatusText;
        // EEPROM holds the plausible set, RAM differs from it in POWER, GAIN
        // and one cell of the teach table.
        ParaSetImage ram = PlausibleImage();
        int resets = 0;
        ASSERT_EQ(AsOperation([&] {
                      return WriteParaSetImage(ToolLink(), 0, ram, &resets) == 1 &&
                                     StoreRamInEeprom(ToolLink()) == 1
                                 ? 1
                                 : -1;
                  }),
                  1);
        ram.para.Power = 650;
        ram.para.Gain = 5;
        ram.teach[7].cell[2] = 777;
        ASSERT_EQ(AsOperation([&] { return WriteParaSetImage(ToolLink(), 0, ram, &resets); }), 1);
        // No value may be reset, or RAM would not hold exactly the three changes.
        ASSERT_EQ(resets, 0);
        // These titles give cell 2 the name CTO, and row index 7 shows as ROW 8, as in the
        // expected lines below.
        SetTeachColumnTitles(CalcXyInt2D, EvalBestHit);
        ASSERT_GE(UserEvent(Panels().MainPanel, MAIN_COMPARE, Ev::Commit), 0);
        ASSERT_TRUE(IsPanelVisible(Panel()));
        UserSetVal(Panel(), CMP_ONLYDIFF, 0);
        Choose(0, SourceRam);
        Choose(1, SourceEeprom);
        Choose(2, SourceNone);
        sensor_->Command("log clear");
        PopupLogClear();
    }

    void TearDown() override {
        HidePanel(Panel());
        SimSuite::TearDown();
    }
};

// In table order: GAIN 5 shows as AMP5, and teach index 7 shows as row 8.
const std::vector<std::string> ThreeDifferences = {"POWER: 650 | 640", "GAIN: AMP5 | AMP4",
                                                   "ROW 8 CTO: 777 | 702"};

// READ must find the three changes and leave the sensor's RAM and the working set as they were.
// Both are checked after the read, the working set against a snapshot taken first, and no popup
// may appear.
TEST_P(Compare, RamAgainstEepromShowsTheThreeDifferencesAndLeavesPanelsAndRam) {
    GetPanelValues();
    const WorkingSetState before = WorkingSet();
    Fire(CMP_READ);
    EXPECT_EQ(GetPanelTitle(Panel()), "COMPARE - 3 DIFFERENCES");
    EXPECT_EQ(MarkedLines(), ThreeDifferences);
    EXPECT_EQ(ShownText(Panel(), CMP_STATUS),
              "THE SENSOR'S RAM WAS READ BEFORE ITS EEPROM AND WRITTEN BACK AS IT WAS.");
    EXPECT_EQ(VisibleLines(), CompareLines);
    UserSetVal(Panel(), CMP_ONLYDIFF, 1);
    EXPECT_EQ(VisibleLines(), 3);

    ParaSetImage ram;
    ASSERT_EQ(AsOperation([&] { return ReadParaSetImage(ToolLink(), 0, &ram); }), 1);
    EXPECT_EQ(ram.para.Power, 650) << "RAM as it was";
    EXPECT_TRUE(CompareParaSets(WorkingSet().ParameterRecord, WorkingSet().TeachTable,
                                before.ParameterRecord, before.TeachTable)
                    .empty());
    EXPECT_TRUE(PopupLog().empty());
}

// The copy asks first; no writes nothing, yes stores RAM and the new
// comparison finds nothing.
TEST_P(Compare, RamToEepromAsksAndThenTheCompareShowsNone) {
    struct Case {
        int answer;
        const char* title;
        std::vector<LoggedRequest> stored;
    };
    // Answer 0, no, sends no order-3 request and the title still shows 3 differences. Answer 1,
    // yes, sends exactly one, and the new comparison finds none.
    const Case cases[] = {{0, "COMPARE - 3 DIFFERENCES", {}},
                          {1, "COMPARE - NO DIFFERENCES", {{3, 0, 0}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        sensor_->Command("log clear");
        PopupLogClear();
        Fire(CMP_READ);
        PopupAnswerConfirm(c.answer);
        Fire(CMP_RAMTOEEPROM);
        std::vector<LoggedRequest> stored;
        for (const LoggedRequest& r : LoggedRequests(*sensor_))
            if (r.order == 3)
                stored.push_back(r);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(GetPanelTitle(Panel()), c.title);
        // The confirmation is always logged; yes adds one more popup, the result text.
        ASSERT_EQ(PopupLog().size(), c.answer ? 2u : 1u);
        EXPECT_EQ(PopupLog()[0].kind, PopupKind::Confirm);
        if (c.answer) {
            EXPECT_EQ(PopupLog()[1].text, "SET 0 AND SET 1 OF THE SENSOR'S RAM WERE STORED IN ITS "
                                          "EEPROM: 26 PARAMETERS AND 64 TEACH ROWS EACH.\nTHE "
                                          "SENSOR RESET 0 VALUES TO THEIR DEFAULTS.");
        }
    }
    // After the yes case the filter leaves no line visible.
    UserSetVal(Panel(), CMP_ONLYDIFF, 1);
    EXPECT_EQ(VisibleLines(), 0);
}

// The file is new: it cannot be read before the copy and equals RAM after it;
// written back into RAM it changes nothing there.
TEST_P(Compare, SensorToFileThenFileAgainstRamShowsNone) {
    // The link's name keeps the Tcp and Pty runs on separate files. Removing the file first makes
    // it new, so the first READ cannot read it.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("k4_compare_" + LinkName({GetParam(), 0}) + ".ini"))
                                 .string();
    std::filesystem::remove(path);
    const std::string name = std::filesystem::path(path).filename().string();
    PopupAnswerPath(path, FileSelectNew);
    Choose(1, SourceFile);
    EXPECT_EQ(ShownText(Panel(), CMP_FILE2), path);
    Fire(CMP_READ);
    EXPECT_EQ(ShownText(Panel(), CMP_STATUS), name + " CANNOT BE READ.");
    EXPECT_EQ(GetPanelTitle(Panel()), "COMPARE");

    PopupAnswerConfirm(1);
    Fire(CMP_SENSORTOFILE);
    ASSERT_EQ(PopupLog().size(), 3u);
    EXPECT_EQ(PopupLog()[1].text, "Write SET 0 OF THE SENSOR'S RAM into " + name + "?");
    EXPECT_EQ(PopupLog()[2].text, "SET 0 OF THE SENSOR'S RAM WAS WRITTEN INTO " + name +
                                      ": 26 PARAMETERS AND 64 TEACH ROWS.");
    EXPECT_EQ(GetPanelTitle(Panel()), "COMPARE - NO DIFFERENCES");
    // Column 3 is the file, which now holds RAM's POWER of 650.
    EXPECT_EQ(Cell(1, 3), "650");

    sensor_->Command("log clear");
    PopupAnswerConfirm(1);
    Fire(CMP_FILETORAM);
    EXPECT_EQ(PopupLog().back().text, name + " WAS WRITTEN INTO SET 0 OF THE SENSOR'S RAM: 26 "
                                             "PARAMETERS AND 64 TEACH ROWS.\nTHE SENSOR RESET 0 "
                                             "VALUES TO THEIR DEFAULTS.");
    // Writing the file back must begin with this request, and the titles show that RAM still
    // equals the file.
    EXPECT_EQ(LoggedRequests(*sensor_).front(), (LoggedRequest{1, 0, 52}));
    EXPECT_EQ(GetPanelTitle(Panel()), "COMPARE - NO DIFFERENCES");
    std::filesystem::remove(path);
}

// A file that cannot be written is said, never taken for saved.
TEST_P(Compare, SensorToAFileThatCannotBeWrittenSaysSo) {
    // The folder does not exist, so the write must fail. The message names only the file name, and
    // no file may appear.
    const std::string path = "/nonexistent-k4-folder/line3.ini";
    PopupAnswerPath(path, FileSelectNew);
    Choose(2, SourceFile);
    PopupAnswerConfirm(1);
    Fire(CMP_SENSORTOFILE);
    EXPECT_EQ(PopupLog().back().text, "line3.ini COULD NOT BE WRITTEN: NOTHING WAS SAVED.");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// READ and the filter through their widgets, as a mouse or an assistive tool
// reaches them.
TEST_P(Compare, ClicksOnReadAndTheFilterShowTheDifferencesOnly) {
    // Clicks go to the real widgets, so their signal wiring is tested as well as the values.
    QTest::mouseClick(static_cast<QAbstractButton*>(FindCtrl(Panel(), CMP_READ)->widget),
                      Qt::LeftButton);
    EXPECT_EQ(CompareDifferences(), 3);
    auto* only = static_cast<QAbstractButton*>(FindCtrl(Panel(), CMP_ONLYDIFF)->widget);
    // These are the accessible names that assistive tools read.
    EXPECT_EQ(only->accessibleName(), "DIFFERENCES ONLY");
    EXPECT_EQ(FindCtrl(Panel(), CMP_SOURCE1)->widget->accessibleName(), "SOURCE 1");
    QTest::mouseClick(only, Qt::LeftButton);
    EXPECT_TRUE(only->isChecked());
    EXPECT_EQ(VisibleLines(), 3);
    QTest::mouseClick(only, Qt::LeftButton);
    EXPECT_EQ(VisibleLines(), CompareLines);
}

// One value apart, wherever it sits: the shared comparison names it once, and
// the COMPARE panel's own line check marks one line.
TEST(OneDifference, IsFoundAtTheEdgesOfRecordAndTeachTable) {
    // Needs no sensor: two zeroed images that differ only in one value set to 7. Column -1 marks a
    // parameter. GROUP sits one column after the last cell and HOLD two after.
    struct Case {
        const char* where;
        uint16_t* (*value)(ParaSetImage&);
        int row, column; // as the comparison names it; -1, -1 for a parameter
    };
    const Case cases[] = {
        {"first parameter", [](ParaSetImage& s) { return &(s.para.*ParaBlockOrder[0]); }, -1, -1},
        {"last parameter", [](ParaSetImage& s) { return &(s.para.*ParaBlockOrder[ParaCount - 1]); },
         -1, -1},
        {"row 1, first cell", [](ParaSetImage& s) { return &s.teach[0].cell[0]; }, 0, 0},
        {"row 64, last cell",
         [](ParaSetImage& s) { return &s.teach[TeachRows - 1].cell[TeachCells - 1]; },
         TeachRows - 1, TeachCells - 1},
        {"row 64, GROUP", [](ParaSetImage& s) { return &s.teach[TeachRows - 1].group; },
         TeachRows - 1, TeachCells},
        {"row 64, HOLD", [](ParaSetImage& s) { return &s.teach[TeachRows - 1].hold; },
         TeachRows - 1, TeachCells + 1},
    };
    for (const Case& c : cases) {
        ParaSetImage images[CompareColumns] = {};
        *c.value(images[1]) = 7;
        const std::vector<ParaDifference> found = CompareParaSets(images[0], images[1]);
        ASSERT_EQ(found.size(), 1u) << c.where;
        EXPECT_EQ(found[0].teachRow, c.row) << c.where;
        EXPECT_EQ(found[0].teachColumn, c.column) << c.where;
        EXPECT_EQ(found[0].second, 7) << c.where;
        // The third column is marked as not read, so only the first two images are compared and
        // one line is marked.
        const bool read[CompareColumns] = {true, true, false};
        ShowComparison(images, read);
        EXPECT_EQ(CompareDifferences(), 1) << c.where << " on the COMPARE panel";
    }
}

// Each Compare test runs once over TCP and once over the pseudo-terminal.
INSTANTIATE_TEST_SUITE_P(Transports, Compare, ::testing::Values(Link::Tcp, Link::Pty), LinkName);

} // namespace
