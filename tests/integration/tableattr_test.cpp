// The table attributes page offscreen: row colours and texts saved to and
// read from the virtual sensor over TCP and a pseudo-terminal, the
// table-attributes file and its questions, reset, the colour chooser, the
// automatic row colour, help texts and the one-operation guard.
// First: Qt's headers define `forever`, a parameter name of the peer.
#include "scripted_peer.h"

#include "../unit/files_param_layout.h"
#include "core/row_colors.h"
#include "link/com232.h"
#include "link/operation.h"
#include "live/live.h"
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "tableattr/table_set.h"
#include "tableattr/tableattr.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include "sim_process.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using files::Line;

// Status box texts for a rejected header or data frame; a report shown twice appears as two copies
// one after the other.
const std::string BadHeader = "ATTENTION! \nRECEIVED HEADER FRAME IS INCORRECT!\n\n";
const std::string BadData = "ATTENTION! \nRECEIVED DATA FRAME IS INCORRECT!\n\n";
const std::string NothingRead = "No parameter where read!";
// The two questions asked when reading a file whose type or version text differs from what the
// page expects.
const std::string OtherType =
    "Selected file is not a table attributes file! \nDo you want to proceed anyway?";
const std::string OtherVersion =
    "Selected file and scope version do not match! \nDo you want to proceed anyway?";

// A row's colour shows in four grids; teach row r sits at grid row r + rowOffset in the given
// column, so row 0 is grid row 2, column 2, of the hold table.
struct ColourCell {
    const int* panel;
    int grid;
    int rowOffset; // grid row of teach row 0
    int column;
};

const ColourCell ColourCells[] = {{&Panels().TeachTablePage, TT_TABLE, 1, 7},
                                  {&Panels().GroupHoldPage, GH_GROUPTABLE, 1, 2},
                                  {&Panels().GroupHoldPage, GH_HOLDTABLE, 2, 2},
                                  {&Panels().TableAttributesPage, TA_SPECTABLE, 1, 2}};

// One call checks all four grids and the RowColors array, so a colour reaching only part of the
// page fails with the grid named.
void ExpectRowColour(int row, uint32_t colour) {
    for (const ColourCell& c : ColourCells)
        EXPECT_EQ(GetTableCellBackColor(*c.panel, c.grid, row + c.rowOffset, c.column), int(colour))
            << "row " << row << " grid " << c.grid;
    EXPECT_EQ(RowColoring().RowColors[size_t(row)], colour) << "row " << row;
}

struct Attributes {
    uint32_t colour[64];
    std::string text[64];
};

// Deterministic per seed and kept to 24 bits: row 2 of seed 1 gives 2 * 0x0A0B0C + 0x111111 =
// 0x252729, while row 3 is white and row 4 black.
Attributes Sample(int seed) {
    Attributes a;
    for (int r = 0; r < 64; ++r) {
        a.colour[r] = uint32_t(r * 0x0A0B0C + seed * 0x111111) & 0xFFFFFF;
        a.text[r] = "row " + std::to_string(r) + " of " + std::to_string(seed);
    }
    a.colour[3] = 0xFFFFFF;
    a.colour[4] = 0;
    a.text[21] = "straddles blocks";
    // Exactly 20 characters, so the 16-character sensor comparison sees "twenty character".
    a.text[22] = "twenty characters!!!";
    a.text[23] = "12 mm";
    a.text[24] = "";
    return a;
}

// Puts the rows in through the program's own setters, as the page would show them.
void Show(const Attributes& a) {
    for (int r = 0; r < 64; ++r) {
        AssignRowColor(r, int(a.colour[r]));
        SetSpecificationText(r, a.text[r]);
    }
}

// textLimit cuts the expected texts: npos compares them whole, 16 matches what the sensor round
// trip keeps.
void ExpectShown(const Attributes& a, size_t textLimit = std::string::npos) {
    for (int r = 0; r < 64; ++r) {
        ExpectRowColour(r, a.colour[r]);
        EXPECT_EQ(SpecificationText(r), a.text[r].substr(0, textLimit)) << "row " << r;
    }
}

int Press(int button) {
    return UserEvent(Panels().TableAttributesPage, button, Ev::Commit);
}

// Title and text pairs, so a whole popup sequence can be compared in one expression.
std::vector<std::pair<std::string, std::string>> Messages() {
    std::vector<std::pair<std::string, std::string>> list;
    for (const PopupRecord& p : PopupLog())
        list.emplace_back(p.title, p.text);
    return list;
}

// Runs against the virtual sensor over the transport given by the parameter, with no simulated
// failures, the table attributes page active and its buttons undimmed.
class TableAttrSensor : public SimSuite {
  protected:
    void SetUp() override {
        SimSuite::SetUp();
        ASSERT_EQ(sensor_->Command("fault clear"), "ok\n");
        Connect();
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_TABLEATTR);
        SetButtonsDimmed(0, 0);
    }
    // Also used between cases to reconnect; it clears the sensor's request log and the status box,
    // so checks see only what follows, and sets LinkOk to 1.
    void Connect() {
        SensorLink& link = ToolLink();
        ConnectToSim(*sensor_, GetParam());
        ASSERT_GE(link.OpenStatus, 0) << link.StatusText;
        sensor_->Command("log clear");
        ClearStatusBox();
        link.LinkOk = 1;
    }
    // Three requests of one order, at the three block addresses 7168, 7424 and 7680, each 256
    // apart, with the given length field.
    static std::vector<LoggedRequest> Blocks(int order, int length) {
        return {{order, 7168, length}, {order, 7424, length}, {order, 7680, length}};
    }
};

// Saving logs three order-180 requests with length 0 followed by three order-182 writes of 512;
// reading logs three order-184 requests with length 2 and brings back every colour, with texts
// compared to 16 characters.
TEST_P(TableAttrSensor, SaveThenReadReturnsEveryColourAndText) {
    Show(Sample(1));
    ASSERT_EQ(Press(TA_SAVESENSOR), 0);
    std::vector<LoggedRequest> saved = Blocks(180, 0), writes = Blocks(182, 512);
    saved.insert(saved.end(), writes.begin(), writes.end());
    EXPECT_EQ(LoggedRequests(*sensor_), saved);
    EXPECT_EQ(Messages(), (decltype(Messages()){{"INFO!", "Table settings have \nbeen sent to "
                                                          "sensor!"}}));

    Show(Sample(2));
    sensor_->Command("log clear");
    ASSERT_EQ(Press(TA_READSENSOR), 0);
    EXPECT_EQ(LoggedRequests(*sensor_), Blocks(184, 2));
    // Sample(2) was shown in between, so only a real read can make Sample(1) appear.
    ExpectShown(Sample(1), 16);
    EXPECT_EQ(StatusBoxText(), "");
    EXPECT_FALSE(GetCtrlDimmed(Panels().TableAttributesPage, TA_READSENSOR))
        << "undimmed afterwards";
}

// The order at which the simulator fails and every request it should have logged before the save
// stops.
struct BrokenSave {
    int order;
    std::vector<LoggedRequest> requests;
};

// A failure at order 180 leaves two logged requests and nothing of 182; one at 182 comes after all
// three 180s and two 182s; either way the result is -1, the header report appears twice and no
// popup is shown.
TEST_P(TableAttrSensor, FailureOnTheSecondBlockStopsTheRestWithTheReport) {
    const BrokenSave cases[] = {
        {180, {{180, 7168, 0}, {180, 7424, 0}}},
        {182, {{180, 7168, 0}, {180, 7424, 0}, {180, 7680, 0}, {182, 7168, 512}, {182, 7424, 512}}},
    };
    Show(Sample(1));
    for (const BrokenSave& c : cases) {
        SCOPED_TRACE(c.order);
        Connect();
        PopupLogClear();
        for (std::string fault : {" delay 0", " hdrcrc"})
            ASSERT_EQ(sensor_->Command("fault " + std::to_string(c.order) + fault), "ok\n");
        EXPECT_EQ(AsOperation(SaveTableSettingsToEE), -1);
        EXPECT_EQ(LoggedRequests(*sensor_), c.requests);
        EXPECT_EQ(StatusBoxText(), BadHeader + BadHeader) << "reported, then shown once more";
        EXPECT_TRUE(PopupLog().empty());
        // Clears the simulated failure so the next case's Connect starts from a sensor that
        // answers normally.
        sensor_->Command("fault clear");
    }
}

// All three order-184 requests are still logged, yet after the bad data frame every row keeps
// Sample(2), texts whole, so no block of the failed read reaches the page.
TEST_P(TableAttrSensor, ReadWithAFailureAppliesNothing) {
    Show(Sample(1));
    ASSERT_EQ(AsOperation(SaveTableSettingsToEE), 1);
    Show(Sample(2));
    Connect();
    ASSERT_EQ(sensor_->Command("fault 184 delay 0 2"), "ok\n");
    ASSERT_EQ(sensor_->Command("fault 184 datacrc"), "ok\n");
    EXPECT_EQ(AsOperation(GetTableSettingsFromEE), -1);
    EXPECT_EQ(LoggedRequests(*sensor_), Blocks(184, 2));
    EXPECT_EQ(StatusBoxText(), BadData);
    ExpectShown(Sample(2));
}

// During GO both sensor buttons are dimmed; with buttons undimmed but an operation held, pressing
// either returns 0, sends nothing and shows no popup.
TEST_P(TableAttrSensor, SensorButtonsWaitForARunningOperation) {
    SetButtonsDimmed(1, 1);
    for (int button : {TA_SAVESENSOR, TA_READSENSOR})
        EXPECT_TRUE(GetCtrlDimmed(Panels().TableAttributesPage, button));
    SetButtonsDimmed(0, 0);
    SensorOperation running("GO");
    ASSERT_TRUE(running);
    for (int button : {TA_SAVESENSOR, TA_READSENSOR})
        EXPECT_EQ(Press(button), 0);
    EXPECT_TRUE(LoggedRequests(*sensor_).empty());
    EXPECT_TRUE(PopupLog().empty());
}

// Each sensor test runs once over TCP and once over a pseudo-terminal, named by LinkName.
INSTANTIATE_TEST_SUITE_P(Transports, TableAttrSensor, ::testing::Values(Link::Tcp, Link::Pty),
                         LinkName);

// Each test gets a fresh folder as the table-attributes location, and TearDown puts the default
// row colours back on every grid for later tests.
class TableAttrPage : public ToolFixture {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        dir = files::NewFolder("k4tableattr");
        ToolSettings().TableAttributesFilePath = dir.string();
        path = (dir / "Colours.ini").string();
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_TABLEATTR);
    }
    void TearDown() override {
        fs::remove_all(dir);
        RowColoring().RowColors = DefaultRowColors;
        ApplyRowColors();
        ToolFixture::TearDown();
    }
    // A table-attributes file by hand: row r blue, with its number as text,
    // but for the lines a case leaves out or spells otherwise.
    void WriteFile(const std::string& type, const std::string& version,
                   const std::map<int, std::string>& colourLines = {}) const {
        std::string text = files::GeneralInfo(type, version);
        for (int r = 0; r < 64; ++r) {
            text += Line("[TABLE ATTR OF TEACH VECTOR " + std::to_string(r) + "]");
            auto special = colourLines.find(r);
            if (special == colourLines.end())
                text += Line("Row color = 255");
            else if (!special->second.empty())
                text += Line("Row color = " + special->second);
            text += Line("Row specification = \"text " + std::to_string(r) + "\"") + Line("");
        }
        // Binary mode writes the lines exactly as Line formed them.
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path dir;
    std::string path;
};

// The save dialog offers TableAttributes.ini in the configured folder and the chosen path is
// remembered; unlike the sensor, the file returns whole texts, and only the two file dialogs pop
// up.
TEST_F(TableAttrPage, FileRoundTripRestoresColoursAndWholeTexts) {
    Show(Sample(1));
    PopupAnswerPath(path, FileSelectNew);
    ASSERT_EQ(Press(TA_SAVEFILE), 0);
    ASSERT_EQ(PopupLog().size(), 1u);
    EXPECT_EQ(PopupLog()[0].title, "TableAttributes");
    EXPECT_EQ(PopupLog()[0].text, "TableAttributes.ini");
    EXPECT_EQ(PopupLog()[0].directory, dir.string());
    EXPECT_EQ(ToolSettings().TableAttributesFilePath, path);

    Show(Sample(2));
    PopupAnswerPath(path, FileSelectExisting);
    ASSERT_EQ(Press(TA_READFILE), 0);
    ExpectShown(Sample(1));
    EXPECT_EQ(PopupLog().size(), 2u) << "the two dialogs only";
}

// What the cell takes, typed or written, the file gives back unchanged.
TEST_F(TableAttrPage, ARowSpecificationHolds99CharactersAndComesBackWholeFromAFile) {
    // 150 letters cycling through the alphabet, so anything past character 99 would show in the
    // comparison.
    std::string text;
    for (int i = 0; i < 150; ++i)
        text += char('a' + i % 26);
    const std::string kept = text.substr(0, 99);
    SetSpecificationText(5, text);
    EXPECT_EQ(SpecificationText(5), kept) << "written by the program";
    auto* table =
        qobject_cast<QTableWidget*>(FindCtrl(Panels().TableAttributesPage, TA_SPECTABLE)->widget);
    ASSERT_NE(table, nullptr);
    table->item(6, 0)->setText(QString::fromStdString(text)); // an edit the user commits
    EXPECT_EQ(SpecificationText(6), kept) << "typed";
    // The editor is owned here so it is deleted when the test ends; its maxLength shows what the
    // user could type.
    std::unique_ptr<QWidget> editor(
        table->itemDelegateForIndex(table->model()->index(6, 0))
            ->createEditor(table->viewport(), QStyleOptionViewItem(), table->model()->index(6, 0)));
    auto* line = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->maxLength(), 99) << "typing stops there";

    PopupAnswerPath(path, FileSelectNew);
    ASSERT_EQ(Press(TA_SAVEFILE), 0);
    SetSpecificationText(5, "");
    SetSpecificationText(6, "");
    PopupAnswerPath(path, FileSelectExisting);
    ASSERT_EQ(Press(TA_READFILE), 0);
    EXPECT_EQ(SpecificationText(5), kept);
    EXPECT_EQ(SpecificationText(6), kept);
}

// answers are queued for the confirm popups in order; asked lists every popup text after the file
// dialog.
struct Question {
    std::string type, version;
    std::vector<int> answers;
    std::vector<std::string> asked;
    bool read;
};

// A mismatch asks once; yes reads the file, no says NothingRead and leaves the rows. With both
// texts empty the type question comes first and is accepted, then the version question is
// declined.
TEST_F(TableAttrPage, TypeAndVersionQuestions) {
    const std::string Type = "Table Attributes", Version = "KANDELO4 QVX Scope V1.1";
    const Question cases[] = {
        {Type, Version, {}, {}, true},
        {"Parameter File", Version, {1}, {OtherType}, true},
        {"Parameter File", Version, {0}, {OtherType, NothingRead}, false},
        {Type, "KANDELO4 QVX Scope V1.0", {1}, {OtherVersion}, true},
        {Type, "KANDELO4 QVX Scope V1.0", {0}, {OtherVersion, NothingRead}, false},
        {"", "", {1, 0}, {OtherType, OtherVersion, NothingRead}, false},
    };
    for (const Question& c : cases) {
        SCOPED_TRACE(c.type + " / " + c.version);
        Show(Sample(1));
        WriteFile(c.type, c.version);
        PopupLogClear();
        PopupAnswerPath(path, FileSelectExisting);
        for (int answer : c.answers)
            PopupAnswerConfirm(answer);
        ASSERT_EQ(Press(TA_READFILE), 0);
        std::vector<std::string> asked;
        // Starts at 1 to skip the file dialog's own record.
        for (size_t i = 1; i < PopupLog().size(); ++i)
            asked.push_back(PopupLog()[i].text);
        EXPECT_EQ(asked, c.asked);
        // Row 9 is the probe: a read gives "text 9" and 255 as 0x0000FF, otherwise Sample(1)'s row
        // stays.
        EXPECT_EQ(SpecificationText(9), c.read ? "text 9" : Sample(1).text[9]);
        ExpectRowColour(9, c.read ? 0x0000FF : Sample(1).colour[9]);
    }
}

// A missing line, 16777216 (one past 0xFFFFFF), -1 and a word each fall back to that row's default
// colour and are listed in row order in one message, while row 6 and row 5's text are still read.
TEST_F(TableAttrPage, MissingOrInvalidRowColoursTakeTheDefaultAndAreListed) {
    WriteFile("Table Attributes", "KANDELO4 QVX Scope V1.1",
              {{5, ""}, {7, "16777216"}, {9, "-1"}, {11, "blue"}});
    PopupAnswerPath(path, FileSelectExisting);
    ASSERT_EQ(Press(TA_READFILE), 0);
    ASSERT_EQ(PopupLog().size(), 2u);
    EXPECT_EQ(PopupLog()[1].title, "Attention!");
    EXPECT_EQ(PopupLog()[1].text,
              "Following teach vectors could not be read \nand where set to default value:\n\n"
              "TABLE ATTR OF TEACH VECTOR 5\nTABLE ATTR OF TEACH VECTOR 7\n"
              "TABLE ATTR OF TEACH VECTOR 9\nTABLE ATTR OF TEACH VECTOR 11\n");
    for (int r : {5, 7, 9, 11})
        ExpectRowColour(r, DefaultRowColors[size_t(r)]);
    ExpectRowColour(6, 0x0000FF);
    EXPECT_EQ(SpecificationText(5), "text 5");
}

struct UnsavedCase {
    int dialogResult;
    std::string chosen;
    std::string message;
};

// Popup 0 is the file dialog and popup 1 the warning; the path inside a folder that does not exist
// cannot be written and no file appears.
TEST_F(TableAttrPage, UnsavedFileIsSaid) {
    const std::string unwritable = (dir / "missing" / "Colours.ini").string();
    const UnsavedCase cases[] = {
        {FileSelectNone, "", "No file was selected!"},
        {FileSelectNew, unwritable, "Table attributes file could not be written!"},
    };
    for (const UnsavedCase& c : cases) {
        PopupLogClear();
        PopupAnswerPath(c.chosen, c.dialogResult);
        ASSERT_EQ(Press(TA_SAVEFILE), 0);
        ASSERT_EQ(PopupLog().size(), 2u);
        EXPECT_EQ(PopupLog()[1].title, "ATTENTION!");
        EXPECT_EQ(PopupLog()[1].text, c.message);
    }
    EXPECT_FALSE(fs::exists(unwritable));
}

// Declining the question leaves Sample(1); accepting gives row r palette entry r % 15 and clears
// its text, so row 37 takes entry 7 and rows 0, 15, 30, 45 and 60 share entry 0.
TEST_F(TableAttrPage, ResetAsksThenGivesEveryRowItsPaletteColour) {
    Show(Sample(1));
    PopupAnswerConfirm(0);
    ASSERT_EQ(Press(TA_RESET), 0);
    ExpectShown(Sample(1));
    PopupAnswerConfirm(1);
    ASSERT_EQ(Press(TA_RESET), 0);
    // Index 1 because the log was not cleared, so index 0 holds the declined question.
    EXPECT_EQ(Messages()[1], std::make_pair(std::string("ATTENTION!"),
                                            std::string("Do you really want to reset the table?")));
    for (int r = 0; r < 64; ++r) {
        ExpectRowColour(r, DefaultRowColors[size_t(r % 15)]);
        EXPECT_EQ(SpecificationText(r), "");
    }
    for (int r : {0, 15, 30, 45, 60})
        EXPECT_EQ(RowColoring().RowColors[size_t(r)], 0xFF0000u);
}

// The colour control is a button that opens the colour chooser.
QPushButton* ColourButton() {
    for (QWidget* w : QApplication::allWidgets())
        if (w->accessibleName() == "COLOR")
            return qobject_cast<QPushButton*>(w);
    return nullptr;
}

// A queued colour is taken by the chooser and a second click with nothing queued keeps it; setting
// row 37 leaves row 36 at its default and recolours that row's plotted circle.
TEST_F(TableAttrPage, ChosenColourGoesToTheChosenRow) {
    QPushButton* button = ColourButton();
    ASSERT_NE(button, nullptr);
    PopupAnswerColor(0x12AB34);
    button->click();
    ASSERT_EQ(PopupLog().size(), 1u);
    EXPECT_EQ(PopupLog()[0].kind, PopupKind::ColorSelect);
    int chosen = 0;
    GetCtrlVal(Panels().TableAttributesPage, TA_COLOR, &chosen);
    EXPECT_EQ(chosen, 0x12AB34);
    button->click(); // cancelled: the colour stays
    GetCtrlVal(Panels().TableAttributesPage, TA_COLOR, &chosen);
    EXPECT_EQ(chosen, 0x12AB34);

    ASSERT_EQ(UserSetVal(Panels().TableAttributesPage, TA_ROW, 37), 0);
    ASSERT_EQ(Press(TA_SETROWCOLOR), 0);
    ExpectRowColour(37, 0x12AB34);
    ExpectRowColour(36, DefaultRowColors[36]);
    EXPECT_EQ(GetPlotColor(Panels().Data2DPage, G2D_XY, LiveData().CircleHandles[37][3]), 0x12AB34)
        << "the circles are drawn anew in the row colours";
}

// The request of order 184 asks for 256 words, the 512 bytes of a block.
TEST_F(TableAttrPage, ReadFromSensorAsksFor256WordsPerBlock) {
    ScriptedPeer peer = ScriptedPeer::Tcp();
    std::vector<PeerReply> replies;
    for (uint16_t block : {7168, 7424, 7680})
        replies.push_back({ResponseFrame(184, block, std::vector<uint8_t>(512, 0))});
    peer.Script(replies);
    SensorLink& link = ToolLink();
    link.ConnectionKind = ConnTCP;
    link.ServerName = "127.0.0.1";
    link.ServerPort = peer.port();
    link.InitTCP_IP();
    ASSERT_EQ(link.TcpConnected, 1);
    link.LinkOk = 1;
    SetButtonsDimmed(0, 0);
    ASSERT_EQ(Press(TA_READSENSOR), 0);
    std::vector<std::vector<uint8_t>> requests = peer.Requests();
    ASSERT_EQ(requests.size(), 3u) << StatusBoxText();
    // From byte 8 each request carries 0x00, 0x01, read low byte first as 0x0100 = 256 words.
    for (const auto& request : requests)
        EXPECT_EQ(std::vector<uint8_t>(request.begin() + 8, request.end()),
                  (std::vector<uint8_t>{0x00, 0x01}));
    peer.Stop();
    DisconnectTransport();
}

// Automatic mode dims the manual row controls, shows the data panel's patch and gives a taught row
// the measured colour; back in manual mode, teaching row 12 again leaves its earlier colour.
TEST_F(TableAttrPage, AutomaticModeColoursTheTaughtRowWithTheMeasuredColour) {
    ASSERT_EQ(UserSetVal(Panels().TableAttributesPage, TA_MODE, 1), 0);
    EXPECT_EQ(RowColoring().RowColorMode, 1);
    for (int ctrl : {TA_ROW, TA_COLOR, TA_SETROWCOLOR})
        EXPECT_TRUE(GetCtrlDimmed(Panels().TableAttributesPage, ctrl)) << ctrl;
    EXPECT_TRUE(GetCtrlVisible(Panels().DataPanel, DATA_PATCH));

    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_TEACHTABLE);
    SetCtrlVal(Panels().TeachTablePage, TT_NO, 12);
    LiveData().MeasuredColor = 0x5A3C1E;
    ASSERT_EQ(UserEvent(Panels().TeachTablePage, TT_TEACHDATA, Ev::Commit), 0);
    ExpectRowColour(12, 0x5A3C1E);

    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_TABLEATTR);
    ASSERT_EQ(UserSetVal(Panels().TableAttributesPage, TA_MODE, 0), 0);
    EXPECT_EQ(RowColoring().RowColorMode, 0);
    EXPECT_FALSE(GetCtrlDimmed(Panels().TableAttributesPage, TA_SETROWCOLOR));
    EXPECT_FALSE(GetCtrlVisible(Panels().DataPanel, DATA_PATCH));
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_TEACHTABLE);
    LiveData().MeasuredColor = 0x000001;
    ASSERT_EQ(UserEvent(Panels().TeachTablePage, TT_TEACHDATA, Ev::Commit), 0);
    ExpectRowColour(12, 0x5A3C1E);
}

// Every title is "Info" except the temperature's "INFO!", and each right-click yields exactly one
// popup.
TEST_F(TableAttrPage, RightClicksShowTheHelpTexts) {
    const std::tuple<int, const char*, const char*> helps[] = {
        {TA_MODE, "Info",
         "Set mode for the row indicator colors. \n\nManually: Indicator colors can be set "
         "manually. \n\nAutomatically: Indicator colors will be set automatically, \naccording "
         "to the color detected from the sensor."},
        {TA_ROW, "Info", "Select a row, which should be set."},
        {TA_COLOR, "Info", "Select a indicator color."},
        {TA_SETROWCOLOR, "Info", "Assign selected color to row."},
        {TA_SAVEFILE, "Info",
         "Indicator colors and row specifications \nwill be saved to a selectable file."},
        {TA_READFILE, "Info",
         "Indicator colors and row specifications will be \nread from a selectable file from the "
         "hard disk \nand assigned to the teach table and specification table."},
        {TA_SAVESENSOR, "Info",
         "Indicator colors and row specifications \nwill be saved to the sensor."},
        {TA_READSENSOR, "Info",
         "Indicator colors and row specifications will be \nread from the sensor and assigned to "
         "the \nteach table and specification table."},
        {TA_RESET, "Info", "Set default row colors."},
        {TA_TEMP, "INFO!", "Displays actual temperature in the sensor."},
    };
    // Undims the page's buttons before the right-clicks.
    SetButtonsDimmed(0, 0);
    for (auto [ctrl, title, text] : helps) {
        PopupLogClear();
        ASSERT_EQ(UserEvent(Panels().TableAttributesPage, ctrl, Ev::RightClick), 0) << ctrl;
        EXPECT_EQ(Messages(), (decltype(Messages()){{title, text}})) << ctrl;
    }
}

} // namespace
