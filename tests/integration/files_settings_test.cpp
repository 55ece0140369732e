// The panel settings file on the real panels, offscreen: what is stored and
// where, a restart that brings it all back, the missing-key rules, and when
// the file is written.
#include "../unit/files_param_layout.h"
#include "connection/connect.h"
#include "core/row_colors.h"
#include "link/events.h"
#include "link/ini_general.h"
#include "platform/ui.h"
#include "scripted_peer.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "tableattr/table_set.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Every line of the settings file ends in CRLF, and these helpers build the expected text the same
// way.
std::string Line(const std::string& text) {
    return text + "\r\n";
}

// A string value in double quotes after "key = ". Number writes its value bare.
std::string Quoted(const std::string& key, const std::string& text) {
    return Line(key + " = \"" + text + "\"");
}

std::string Number(const std::string& key, long value) {
    return Line(key + " = " + std::to_string(value));
}

// The labels of the server list, in their order.
std::vector<std::string> ServerList() {
    std::vector<std::string> list;
    for (int i = 0; i < GetNumListItems(Panels().ConnectionPage, CONN_SERVER); ++i)
        list.push_back(GetLabelFromIndex(Panels().ConnectionPage, CONN_SERVER, i));
    return list;
}

// Top, left, height and width of the main window, compared with == and printed on failure.
struct Place {
    int top, left, height, width;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& p) {
    return out << "top " << p.top << " left " << p.left << " height " << p.height << " width "
               << p.width;
}

Place WindowPlace() {
    Place p{};
    GetPanelPos(Panels().MainPanel, &p.top, &p.left);
    GetPanelSize(Panels().MainPanel, &p.height, &p.width);
    return p;
}

// Zoom is reset to normal first, so a window left maximised, as MaximisedWindowComesBackMaximised
// leaves it, takes the given position and size.
void PlaceWindow(const Place& p) {
    SetPanelZoomState(Panels().MainPanel, ZoomNormal);
    SetPanelPos(Panels().MainPanel, p.top, p.left);
    SetPanelSize(Panels().MainPanel, p.height, p.width);
}

// Column 2 of the spec table shows row r's colour; tables count rows from 1.
int SpecColor(int row) {
    return GetTableCellBackColor(Panels().TableAttributesPage, TA_SPECTABLE, row + 1, 2);
}

// The four cells that show the colour of teach row r.
std::vector<int> ColorCells(int row) {
    // Teach table column 7, group table column 2 and the spec table use row r + 1. The hold table
    // uses r + 2, one row further down.
    return {GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, row + 1, 7),
            GetTableCellBackColor(Panels().GroupHoldPage, GH_GROUPTABLE, row + 1, 2),
            GetTableCellBackColor(Panels().GroupHoldPage, GH_HOLDTABLE, row + 2, 2),
            SpecColor(row)};
}

std::string SpecText(int row) {
    std::string text;
    GetTableCellVal(Panels().TableAttributesPage, TA_SPECTABLE, row + 1, 1, &text);
    return text;
}

// A distinct 24-bit colour per row. Row 0 is 0x102030 and row 1 is 0x142434. Row 63 gives 0xFCFCFC
// + 0x102030 = 0x10D1D2C, which the mask cuts to 0x0D1D2C.
int TestColor(int row) {
    return (row * 0x040404 + 0x102030) & 0xFFFFFF;
}

// Row 3's text holds a quote and a backslash. The file must escape them as \" and \\, and a
// restart must undo that.
std::string TestSpec(int row) {
    return row == 3 ? "Blue \"B\" \\ 3" : "colour " + std::to_string(row);
}

// The window place ShowKnownSettings sets and a restart must bring back.
const Place Stored{60, 30, 560, 800};
const std::vector<std::string> Servers = {"sensor-a.example", "127.0.0.1", "sensor-b.example"};

class Settings : public ToolFixture {
  protected:
    // Each test gets its own project folder with the settings file inside. The window place is
    // saved first so TearDown can restore it.
    void SetUp() override {
        ToolFixture::SetUp();
        dir = files::NewFolder("k4settings");
        ToolSettings().ProjectDir = dir.string();
        ToolSettings().PanelSettingsPath = ToolSettings().ProjectDir + "/PanelSettings.cfg";
        before = WindowPlace();
    }
    void TearDown() override {
        PlaceWindow(before);
        fs::remove_all(dir);
        ToolFixture::TearDown();
    }

    // Every setting on the panels and in the paths set to a known value.
    void ShowKnownSettings() {
        SetCtrlVal(Panels().ConnectionPage, CONN_PANELID, std::string("Line 3 \"top\""));
        PlaceWindow(Stored);
        ToolSettings().ParameterFilePath = "/data/k4/Parameter.ini";
        ToolSettings().RecordFilePath = "/data/k4/records/Run.dat";
        ToolSettings().HardwareFilePath = "/data/k4/hw";
        ToolSettings().TableAttributesFilePath = "/data/k4/Colours.ini";
        DeleteListItem(Panels().ConnectionPage, CONN_SERVER, 0, -1);
        for (const std::string& server : Servers)
            InsertListItem(Panels().ConnectionPage, CONN_SERVER, -1, server);
        SetCtrlVal(Panels().ConnectionPage, CONN_KIND, 1);
        SetCtrlVal(Panels().ConnectionPage, CONN_COMPORT, 7);
        SetCtrlVal(Panels().ConnectionPage, CONN_BAUD, 6);
        // The server field holds a name that is not in the list; it is stored as IP ADRESS, apart
        // from the list.
        SetCtrlVal(Panels().ConnectionPage, CONN_SERVER, std::string("sensor-c.example"));
        SetCtrlVal(Panels().ConnectionPage, CONN_PORTNUMBER, std::string("5001"));
        SetCtrlVal(Panels().ConnectionPage, CONN_RECONNECT, 45);
        for (int r = 0; r < 64; ++r) {
            SetTableCellRangeBackColor(Panels().TableAttributesPage, TA_SPECTABLE, {r + 1, 2, 1, 1},
                                       TestColor(r));
            SetTableCellVal(Panels().TableAttributesPage, TA_SPECTABLE, r + 1, 1, TestSpec(r));
        }
    }

    // Everything LoadPanelSettings and GetConnectionSettingsFromFile set, to
    // other values.
    void Scramble() {
        // This place is also where the window must stay when a loaded file does not set one.
        PlaceWindow({80, 90, 560, 796});
        ToolSettings().ParameterFilePath = ToolSettings().RecordFilePath =
            ToolSettings().HardwareFilePath = ToolSettings().TableAttributesFilePath = "x";
        ToolSettings().PanelId = "x";
        SetCtrlVal(Panels().ConnectionPage, CONN_PANELID, std::string("x"));
        DeleteListItem(Panels().ConnectionPage, CONN_SERVER, 0, -1);
        InsertListItem(Panels().ConnectionPage, CONN_SERVER, -1, "x");
        SetCtrlVal(Panels().ConnectionPage, CONN_KIND, 0);
        SetCtrlVal(Panels().ConnectionPage, CONN_COMPORT, 2);
        SetCtrlVal(Panels().ConnectionPage, CONN_BAUD, 1);
        SetCtrlVal(Panels().ConnectionPage, CONN_SERVER, std::string("x"));
        SetCtrlVal(Panels().ConnectionPage, CONN_PORTNUMBER, std::string("1"));
        SetCtrlVal(Panels().ConnectionPage, CONN_RECONNECT, 1);
        for (int r = 0; r < 64; ++r) {
            PaintRowColor(r, 0x123456);
            SetTableCellVal(Panels().TableAttributesPage, TA_SPECTABLE, r + 1, 1, std::string("x"));
        }
    }

    // Loads as a starting program would: panel settings first, then connection settings.
    void Restart() {
        LoadPanelSettings();
        GetConnectionSettingsFromFile();
    }

    bool SettingsFileExists() const { return fs::exists(ToolSettings().PanelSettingsPath); }

    // Binary mode keeps the CRLF endings, so the bytes can be compared exactly.
    std::string FileBytes() const {
        std::ifstream in(ToolSettings().PanelSettingsPath, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    void WriteFile(const std::string& bytes) const {
        std::ofstream(ToolSettings().PanelSettingsPath, std::ios::binary) << bytes;
    }

    fs::path dir;
    Place before{};
};

// The exact bytes StorePanelSettings must write for ShowKnownSettings. This covers section order,
// key spelling (IP ADRESS), quotes escaped as \", FULLSCREEN 0 for a normal window, and one
// section for each teach row 0 to 63, each ending in an empty line.
std::string KnownFile() {
    std::string text = Line("[GENERAL INFO]") + Quoted("FILE TYPE:", "Panel Settings") +
                       Quoted("SCOPE VERSION:", "KANDELO4 QVX Scope V1.1") +
                       Quoted("PANEL ID:", "Line 3 \\\"top\\\"") + Line("");
    text += Line("[PANEL POSITION]") + Number("MAINPANEL FULLSCREEN", 0) +
            Number("MAINPANEL LEFT", 30) + Number("MAINPANEL TOP", 60) +
            Number("MAINPANEL WIDTH", 800) + Number("MAINPANEL HEIGHT", 560) + Line("");
    text += Line("[DIRECTORIES]") + Quoted("PARAMETER FILE", "/data/k4/Parameter.ini") +
            Quoted("RECORDER FILE", "/data/k4/records/Run.dat") +
            Quoted("HARDWARE INI FILE", "/data/k4/hw") +
            Quoted("TABLE ATTRIBUTES FILE", "/data/k4/Colours.ini") + Line("");
    text += Line("[IP ADDRESSES]") + Number("LIST ITEMS", 3);
    for (size_t i = 0; i < Servers.size(); ++i)
        text += Quoted("IP ADDR " + std::to_string(i + 1), Servers[i]);
    text += Line("");
    text += Line("[COMMUNICATION SETTINGS]") + Number("COMPROTOCOL", 1) + Number("COMPORT", 7) +
            Number("BAUDRATE", 6) + Quoted("IP ADRESS", "sensor-c.example") +
            Quoted("PORT NUMBER", "5001") + Line("");
    text += Line("[RECONNECT]") + Number("RECONNECT TIME", 45) + Line("");
    for (int r = 0; r < 64; ++r)
        text += Line("[TABLE ATTR OF TEACH VECTOR " + std::to_string(r) + "]") +
                Number("Row color", TestColor(r)) +
                Quoted("Row specification", r == 3 ? "Blue \\\"B\\\" \\\\ 3" : TestSpec(r)) +
                Line("");
    return text;
}

// Storing also copies the spec table's colours into RowColors and leaves no INI handle open.
TEST_F(Settings, StoreWritesEverySettingInItsPlace) {
    ShowKnownSettings();
    StorePanelSettings();
    EXPECT_EQ(FileBytes(), KnownFile());
    for (int r = 0; r < 64; ++r)
        EXPECT_EQ(RowColoring().RowColors[size_t(r)], uint32_t(TestColor(r))) << "row " << r;
    EXPECT_EQ(IniHandle, nullptr);
}

// After store, scramble and restart, every value is back. The panel ID shows on four controls and
// the record path on the recorder page, and no popup appears.
TEST_F(Settings, RestartBringsEverythingBack) {
    ShowKnownSettings();
    StorePanelSettings();
    Scramble();
    Restart();
    EXPECT_EQ(WindowPlace(), Stored);
    EXPECT_EQ(ToolSettings().PanelId, "Line 3 \"top\"");
    EXPECT_EQ(ShownText(Panels().ConnectionPage, CONN_PANELID), ToolSettings().PanelId);
    EXPECT_EQ(ShownText(Panels().RecorderPage, REC_PANELID), ToolSettings().PanelId);
    EXPECT_EQ(ShownText(Panels().ColBigPanel, BIG_PANELID), ToolSettings().PanelId);
    EXPECT_EQ(ShownText(Panels().GroupBigPanel, BIG_PANELID), ToolSettings().PanelId);
    EXPECT_EQ(ToolSettings().ParameterFilePath, "/data/k4/Parameter.ini");
    EXPECT_EQ(ToolSettings().RecordFilePath, "/data/k4/records/Run.dat");
    EXPECT_EQ(ShownText(Panels().RecorderPage, REC_FILEPATH), ToolSettings().RecordFilePath);
    EXPECT_EQ(ToolSettings().HardwareFilePath, "/data/k4/hw");
    EXPECT_EQ(ToolSettings().TableAttributesFilePath, "/data/k4/Colours.ini");
    EXPECT_EQ(ServerList(), Servers);
    EXPECT_EQ(Shown(Panels().ConnectionPage, CONN_KIND), 1);
    EXPECT_EQ(Shown(Panels().ConnectionPage, CONN_COMPORT), 7);
    EXPECT_EQ(Shown(Panels().ConnectionPage, CONN_BAUD), 6);
    EXPECT_EQ(ShownText(Panels().ConnectionPage, CONN_SERVER), "sensor-c.example");
    EXPECT_EQ(ShownText(Panels().ConnectionPage, CONN_PORTNUMBER), "5001");
    EXPECT_EQ(Shown(Panels().ConnectionPage, CONN_RECONNECT), 45);
    for (int r = 0; r < 64; ++r) {
        EXPECT_EQ(ColorCells(r), std::vector<int>(4, TestColor(r))) << "row " << r;
        EXPECT_EQ(SpecText(r), TestSpec(r)) << "row " << r;
    }
    EXPECT_TRUE(PopupLog().empty());
    EXPECT_EQ(IniHandle, nullptr);
}

// The list holds up to 10 servers: the first ten of a longer one are stored and come back.
TEST_F(Settings, TenServersOfALongerListAreStoredAndComeBack) {
    ShowKnownSettings();
    std::vector<std::string> twelve;
    DeleteListItem(Panels().ConnectionPage, CONN_SERVER, 0, -1);
    for (int i = 1; i <= 12; ++i) {
        twelve.push_back("host" + std::to_string(i) + ".example");
        InsertListItem(Panels().ConnectionPage, CONN_SERVER, -1, twelve.back());
    }
    StorePanelSettings();
    // The stored count is capped at 10, not 12.
    EXPECT_NE(FileBytes().find(Number("LIST ITEMS", 10)), std::string::npos);
    Scramble();
    Restart();
    EXPECT_EQ(ServerList(), std::vector<std::string>(twelve.begin(), twelve.begin() + 10));
}

TEST_F(Settings, MaximisedWindowComesBackMaximised) {
    ShowKnownSettings();
    SetPanelZoomState(Panels().MainPanel, ZoomMaximized);
    StorePanelSettings();
    // A maximised window is stored as FULLSCREEN 2.
    EXPECT_NE(FileBytes().find(Number("MAINPANEL FULLSCREEN", 2)), std::string::npos);
    Scramble();
    Restart();
    EXPECT_EQ(GetPanelZoomState(Panels().MainPanel), ZoomMaximized);
}

// The known file with one edit, and what a restart from it must show.
struct LoadCase {
    const char* name;
    std::function<std::string(std::string)> edit;
    std::function<void()> check;
};

// Only the first occurrence is replaced. Text that is not found yields a marker string, which
// FollowTheMissingKeyRules asserts absent, so an edit that matches nothing fails the test instead
// of silently changing nothing.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at == std::string::npos)
        return "no such text: " + from;
    return text.replace(at, from.size(), to);
}

std::string Remove(std::string text, const std::string& line) {
    return Replace(std::move(text), line, "");
}

// What a restart without a usable file must show. The paths lie in ProjectDir under default names,
// there are no servers, and kind is 0, COM port 1, baud index 4, port 5000, with the default
// reconnect time and default row colours. The window stays where Scramble put it.
void ExpectDefaults() {
    const std::string home = ToolSettings().ProjectDir;
    EXPECT_EQ(ToolSettings().PanelId, "");
    EXPECT_EQ(ShownText(Panels().ConnectionPage, CONN_PANELID), "");
    EXPECT_EQ(ToolSettings().ParameterFilePath, home + "/Parameter.ini");
    EXPECT_EQ(ToolSettings().RecordFilePath, home + "/RecordFile.dat");
    EXPECT_EQ(ToolSettings().HardwareFilePath, home + "/HardwareInitialFile.ini");
    EXPECT_EQ(ToolSettings().TableAttributesFilePath, home + "/TableAttributes.ini");
    EXPECT_TRUE(ServerList().empty());
    EXPECT_EQ(Shown(Panels().ConnectionPage, CONN_KIND), 0);
    EXPECT_EQ(Shown(Panels().ConnectionPage, CONN_COMPORT), 1);
    EXPECT_EQ(Shown(Panels().ConnectionPage, CONN_BAUD), 4);
    EXPECT_EQ(ShownText(Panels().ConnectionPage, CONN_SERVER), "");
    EXPECT_EQ(ShownText(Panels().ConnectionPage, CONN_PORTNUMBER), "5000");
    EXPECT_EQ(Shown(Panels().ConnectionPage, CONN_RECONNECT), DefaultReconnectSeconds);
    EXPECT_EQ(WindowPlace(), (Place{80, 90, 560, 796})) << "the window stays where it was";
    for (int r : {0, 5, 15, 63})
        EXPECT_EQ(ColorCells(r), std::vector<int>(4, int(DefaultRowColors[size_t(r)])));
}

// Replaces everything from "LIST ITEMS = 3" up to the blank line before [COMMUNICATION SETTINGS],
// that is the count and the three IP ADDR lines, with a count of 12 and twelve hosts.
std::string Servers12(std::string text) {
    std::string list = Number("LIST ITEMS", 12);
    for (int i = 1; i <= 12; ++i)
        list += Quoted("IP ADDR " + std::to_string(i), "host" + std::to_string(i));
    size_t from = text.find(Number("LIST ITEMS", 3));
    size_t to = text.find(Line("") + Line("[COMMUNICATION SETTINGS]"));
    return text.replace(from, to - from, list);
}

class LoadRules : public Settings, public ::testing::WithParamInterface<LoadCase> {};

// The file is stored first, so every edit starts from the known bytes.
TEST_P(LoadRules, FollowTheMissingKeyRules) {
    ShowKnownSettings();
    StorePanelSettings();
    std::string text = GetParam().edit(FileBytes());
    ASSERT_EQ(text.find("no such text"), std::string::npos) << text.substr(0, 80);
    // An edit that returns an empty string stands for no file at all, so the stored file is
    // removed.
    if (text.empty())
        fs::remove(ToolSettings().PanelSettingsPath);
    else
        WriteFile(text);
    Scramble();
    Restart();
    GetParam().check();
    // None of the missing-key rules raises a popup.
    EXPECT_TRUE(PopupLog().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadRules,
    ::testing::Values(
        LoadCase{"FileTypeInOtherCase",
                 [](std::string file) {
                     // The file type is compared exactly; in another letter case the whole file is
                     // ignored and every default applies.
                     return Replace(file, "\"Panel Settings\"", "\"Panel settings\"");
                 },
                 ExpectDefaults},
        LoadCase{"NoFile", [](std::string) { return std::string(); }, ExpectDefaults},
        LoadCase{"LeftMissing",
                 [](std::string file) { return Remove(file, Number("MAINPANEL LEFT", 30)); },
                 [] {
                     // A missing key takes its own default (left 10), while the other place keys
                     // keep their stored values.
                     EXPECT_EQ(WindowPlace(), (Place{60, 10, 560, 800}));
                 }},
        LoadCase{"PlaceMissingButZoomGiven",
                 [](std::string file) {
                     for (const char* key : {"LEFT", "TOP", "WIDTH", "HEIGHT"})
                         file = Replace(file, std::string("MAINPANEL ") + key + " =",
                                        std::string("OTHER ") + key + " =");
                     return file;
                 },
                 [] {
                     // With none of the four place keys, the window gets top 40, left 10, height
                     // 548 and width 790.
                     EXPECT_EQ(WindowPlace(), (Place{40, 10, 548, 790}));
                 }},
        LoadCase{"PlaceOffEveryScreen",
                 [](std::string file) {
                     file = Replace(file, Number("MAINPANEL LEFT", 30),
                                    Number("MAINPANEL LEFT", 5000));
                     return Replace(file, Number("MAINPANEL TOP", 60),
                                    Number("MAINPANEL TOP", -4000));
                 },
                 [] {
                     // A place off every screen is moved onto the primary screen's available area:
                     // top to the area's top, and left so the 800-wide window's right edge meets
                     // the area's right edge. QRect::right() is left + width - 1, hence the + 1.
                     QRect a = QGuiApplication::primaryScreen()->availableGeometry();
                     EXPECT_EQ(WindowPlace(), (Place{a.top(), a.right() + 1 - 800, 560, 800}));
                 }},
        LoadCase{"SizeBeyondTheScreenAndBelowZero",
                 [](std::string file) {
                     file = Replace(file, Number("MAINPANEL WIDTH", 800),
                                    Number("MAINPANEL WIDTH", 100000));
                     return Replace(file, Number("MAINPANEL HEIGHT", 560),
                                    Number("MAINPANEL HEIGHT", -5));
                 },
                 [] {
                     // A width beyond the screen is cut to the available width, and a height below
                     // zero is raised to the least height; the stored top and left stay.
                     QRect a = QGuiApplication::primaryScreen()->availableGeometry();
                     // The window's least height, that of its definition.
                     EXPECT_EQ(WindowPlace(), (Place{60, 30, 548, a.width()}));
                 }},
        LoadCase{"FullscreenMissing",
                 [](std::string file) { return Remove(file, Number("MAINPANEL FULLSCREEN", 0)); },
                 [] {
                     // Without the FULLSCREEN key no place key is applied, so the window stays
                     // where Scramble put it although LEFT, TOP, WIDTH and HEIGHT are present.
                     EXPECT_EQ(WindowPlace(), (Place{80, 90, 560, 796}));
                 }},
        LoadCase{"TwelveListItems", Servers12,
                 [] {
                     // A count over 10 reads only IP ADDR 1 to 10.
                     std::vector<std::string> ten;
                     for (int i = 1; i <= 10; ++i)
                         ten.push_back("host" + std::to_string(i));
                     EXPECT_EQ(ServerList(), ten);
                 }},
        LoadCase{"SecondIpAddrMissing",
                 [](std::string file) { return Remove(file, Quoted("IP ADDR 2", Servers[1])); },
                 [] {
                     // A missing IP ADDR key is skipped, and the rest keep their order.
                     EXPECT_EQ(ServerList(), (std::vector<std::string>{Servers[0], Servers[2]}));
                 }},
        LoadCase{"ListItemsMissing",
                 [](std::string file) { return Remove(file, Number("LIST ITEMS", 3)); },
                 [] { EXPECT_TRUE(ServerList().empty()); }},
        LoadCase{
            "ServerKeyMissing",
            [](std::string file) { return Remove(file, Quoted("IP ADRESS", "sensor-c.example")); },
            [] {
                // A missing server key empties only the server field; the other communication keys
                // are still read.
                EXPECT_EQ(ShownText(Panels().ConnectionPage, CONN_SERVER), "");
                EXPECT_EQ(Shown(Panels().ConnectionPage, CONN_COMPORT), 7);
                EXPECT_EQ(ShownText(Panels().ConnectionPage, CONN_PORTNUMBER), "5001");
            }},
        LoadCase{"PortAndComMissing",
                 [](std::string file) {
                     return Remove(Remove(file, Quoted("PORT NUMBER", "5001")),
                                   Number("COMPORT", 7));
                 },
                 [] {
                     // Missing port and COM port fall back to 5000 and 1, while the baud index is
                     // still read as 6.
                     EXPECT_EQ(ShownText(Panels().ConnectionPage, CONN_PORTNUMBER), "5000");
                     EXPECT_EQ(Shown(Panels().ConnectionPage, CONN_COMPORT), 1);
                     EXPECT_EQ(Shown(Panels().ConnectionPage, CONN_BAUD), 6);
                 }},
        LoadCase{"DirectoriesMissing",
                 [](std::string file) {
                     // Cuts the whole [DIRECTORIES] section, up to the next section header.
                     size_t from = file.find(Line("[DIRECTORIES]"));
                     size_t to = file.find(Line("[IP ADDRESSES]"));
                     return file.erase(from, to - from);
                 },
                 [] {
                     // Without the section, the parameter, hardware and table-attributes paths
                     // become ProjectDir itself, with no file name as the no-file defaults add.
                     // The record path still ends in /RecordFile.dat.
                     EXPECT_EQ(ToolSettings().ParameterFilePath, ToolSettings().ProjectDir);
                     EXPECT_EQ(ToolSettings().RecordFilePath,
                               ToolSettings().ProjectDir + "/RecordFile.dat");
                     EXPECT_EQ(ToolSettings().HardwareFilePath, ToolSettings().ProjectDir);
                     EXPECT_EQ(ToolSettings().TableAttributesFilePath, ToolSettings().ProjectDir);
                 }},
        LoadCase{"Row5Missing",
                 [](std::string file) {
                     size_t from = file.find(Line("[TABLE ATTR OF TEACH VECTOR 5]"));
                     size_t to = file.find(Line("[TABLE ATTR OF TEACH VECTOR 6]"));
                     return file.erase(from, to - from);
                 },
                 [] {
                     // A missing row section gives that row 0xFFFF00 and an empty spec, and the
                     // next row is read normally.
                     EXPECT_EQ(ColorCells(5), std::vector<int>(4, 0xFFFF00));
                     EXPECT_EQ(SpecText(5), "");
                     EXPECT_EQ(ColorCells(6), std::vector<int>(4, TestColor(6)));
                     EXPECT_EQ(SpecText(6), TestSpec(6));
                 }},
        LoadCase{"RowColorsOutOfRange",
                 [](std::string file) {
                     file =
                         Replace(file, Number("Row color", TestColor(1)), Number("Row color", -1));
                     return Replace(file, Number("Row color", TestColor(2)),
                                    Number("Row color", 0x1000000));
                 },
                 [] {
                     // A colour below 0 or above 0xFFFFFF is replaced, row 1 by 0x80FF00 and row 2
                     // by 0x0000FF, while the row's spec is still read.
                     EXPECT_EQ(ColorCells(1), std::vector<int>(4, 0x80FF00));
                     EXPECT_EQ(ColorCells(2), std::vector<int>(4, 0x0000FF));
                     EXPECT_EQ(SpecText(1), TestSpec(1));
                 }}),
    [](const auto& p) { return std::string(p.param.name); });

// With no PARAMETER FILE key, the SEND dialog opens in ProjectDir.
TEST_F(Settings, ParameterDialogOpensInTheProgramFolderWithoutAStoredPath) {
    ShowKnownSettings();
    StorePanelSettings();
    WriteFile(Remove(FileBytes(), Quoted("PARAMETER FILE", "/data/k4/Parameter.ini")));
    Restart();
    // ParaMemory 3 lets SEND act; it is set back to 1 once the press is done.
    ParaPanels().ParaMemory = 3;
    SetCtrlDimmed(Panels().MainPanel, MAIN_SEND, false);
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_SEND, Ev::Commit), 0);
    ParaPanels().ParaMemory = 1;
    ASSERT_FALSE(PopupLog().empty());
    EXPECT_EQ(PopupLog()[0].kind, PopupKind::FileSelect);
    EXPECT_EQ(PopupLog()[0].directory, ToolSettings().ProjectDir);
}

// The document gives row 5 nothing and row 40 only a spec. Loading lists both rows in one
// "Attention!" popup and gives them 0xFFFF00 and 0x400080 while keeping row 40's "kept". Row 6 has
// a colour but no spec, so its spec is empty.
TEST_F(Settings, RowsMissingFromATableAttributesDocumentAreListed) {
    IniHandle = Ini_New();
    for (int r = 0; r < 64; ++r)
        if (r != 5 && r != 40)
            Ini_PutInt(IniHandle, ("TABLE ATTR OF TEACH VECTOR " + std::to_string(r)).c_str(),
                       "Row color", 0x0000FF);
    Ini_PutString(IniHandle, "TABLE ATTR OF TEACH VECTOR 40", "Row specification", "kept");
    AcquireTableSetFromIniHandle(1);
    // The handle is disposed and reset to nullptr, the state the other tests check IniHandle for
    // after their own calls.
    Ini_Dispose(IniHandle);
    IniHandle = nullptr;
    ASSERT_EQ(PopupLog().size(), 1u);
    EXPECT_EQ(PopupLog()[0].title, "Attention!");
    EXPECT_EQ(PopupLog()[0].text, "Following teach vectors could not be read \nand where set to "
                                  "default value:\n\nTABLE ATTR OF TEACH VECTOR 5\nTABLE ATTR OF "
                                  "TEACH VECTOR 40\n");
    EXPECT_EQ(RowColoring().RowColors[5], 0xFFFF00u);
    EXPECT_EQ(RowColoring().RowColors[40], 0x400080u);
    EXPECT_EQ(RowColoring().RowColors[6], 0x0000FFu);
    EXPECT_EQ(SpecText(40), "kept");
    EXPECT_EQ(SpecText(6), "");
}

// The accept button stores what the fields hold, used for a connection or not.
TEST_F(Settings, StoredOnAcceptAndOnClosingTheMainWindow) {
    // The file is removed before each pass, so what is found was written by that pass's action
    // alone.
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accept" : "close");
        fs::remove(ToolSettings().PanelSettingsPath);
        ShowKnownSettings();
        SetCtrlVal(Panels().ConnectionPage, CONN_SERVER, std::string("never-used.example"));
        SetCtrlVal(Panels().ConnectionPage, CONN_PORTNUMBER, std::string("6001"));
        // ACCEPT must be undimmed for its commit to act.
        SetCtrlDimmed(Panels().ConnectionPage, CONN_ACCEPT, false);
        if (accept)
            ASSERT_EQ(UserEvent(Panels().ConnectionPage, CONN_ACCEPT, Ev::Commit), 0);
        else
            ASSERT_EQ(UserClosePanel(Panels().MainPanel), 0);
        std::string text = FileBytes();
        EXPECT_NE(text.find(Quoted("IP ADRESS", "never-used.example")), std::string::npos);
        EXPECT_NE(text.find(Quoted("PORT NUMBER", "6001")), std::string::npos);
    }
}

// The port of a destroyed peer makes TryToConnect fail. Its popup offers CLOSE and OFFLINE.
TEST_F(Settings, NotStoredWhenClosingAfterAFailedConnection) {
    int port;
    {
        ScriptedPeer gone = ScriptedPeer::Tcp();
        port = gone.port();
    }
    SetCtrlVal(Panels().ConnectionPage, CONN_KIND, 1);
    SetCtrlVal(Panels().ConnectionPage, CONN_SERVER, std::string("127.0.0.1"));
    SetCtrlVal(Panels().ConnectionPage, CONN_PORTNUMBER, std::to_string(port));
    // Answer 1 picks CLOSE, which requests quitting without writing the settings file.
    PopupAnswerButton(1); // CLOSE
    AsOperation(TryToConnect);
    ASSERT_EQ(PopupLog().size(), 1u);
    EXPECT_EQ(PopupLog()[0].buttons, (std::vector<std::string>{"CLOSE", "OFFLINE"}));
    EXPECT_TRUE(QuitRequested());
    EXPECT_FALSE(SettingsFileExists());
}

} // namespace
