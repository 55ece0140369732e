// The hardware information file: its bytes for a known sensor state, the
// DATA text, the cancelled dialog, the RAM snapshot with EEPROM selected, and
// the file read back by the parameter-file reader against the virtual sensor.
#include "../unit/files_param_layout.h"
#include "connection/connect.h"
#include "connection/hwinfo.h"
#include "link/com232.h"
#include "params/params.h"
#include "platform/ui.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include "scripted_peer.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using files::Line;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, so the
// byte comparison fails instead of throwing.
std::string FileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(HardwareInfoText, FourDigitsPerLittleEndianWord) {
    Bytes payload(512, 0);
    // 512 zero bytes are 256 words, and at four digits a word they give 1024 zeros.
    EXPECT_EQ(HardwareInfoText(payload.data(), 512), std::string(1024, '0'));
    payload[0] = 0x34;
    payload[1] = 0x12;
    payload[510] = 0xCD;
    payload[511] = 0xAB;
    std::string text = HardwareInfoText(payload.data(), 512);
    // Bytes 34 12 form the little-endian word 0x1234, printed high byte first. The next word,
    // still zero, prints as 0000.
    EXPECT_EQ(text.substr(0, 8), "12340000");
    // The last two bytes, CD AB, are word 256 and fill characters 1020 to 1023 in upper-case hex.
    EXPECT_EQ(text.substr(1020), "ABCD");
    EXPECT_EQ(text.size(), 1024u);
    // Missing bytes read as zero: 34 12 56 gives the words 1234 and 0056.
    EXPECT_EQ(HardwareInfoText(payload.data(), 1).substr(0, 8), "00340000");
    payload[2] = 0x56;
    // With a length of 3, the third byte 0x56 is the low byte of word 2 and its missing high byte
    // reads as zero, giving 0056. The text is still padded to 1024 characters.
    EXPECT_EQ(HardwareInfoText(payload.data(), 3), "12340056" + std::string(1016, '0'));
}

// Low byte first, the same little-endian order that HardwareInfoText reads the payload in.
void PutWord(Bytes* bytes, uint16_t word) {
    bytes->push_back(uint8_t(word & 0xFF));
    bytes->push_back(uint8_t(word >> 8));
}

// The parameter words in order, as the answer to the parameter-block read.
Bytes ParaPayload(const files::Set& s) {
    Bytes bytes;
    for (uint16_t word : s.para)
        PutWord(&bytes, word);
    return bytes;
}

// Half 0 covers rows 0 to 31 and half 1 covers rows 32 to 63. Each row puts its cells, then group,
// then hold, two bytes per word.
Bytes TeachPayload(const files::Set& s, int half) {
    Bytes bytes;
    for (int r = 32 * half; r < 32 * half + 32; ++r) {
        for (uint16_t cell : s.rows[r].cell)
            PutWord(&bytes, cell);
        PutWord(&bytes, s.rows[r].group);
        PutWord(&bytes, s.rows[r].hold);
    }
    return bytes;
}

// DATA is longer than 80 characters, so it goes out in numbered pieces.
std::string DataLines(const std::string& data) {
    std::string text;
    // Pieces are numbered from 1 and hold up to 80 characters. The 1024-character DATA gives 13
    // lines: twelve of 80 characters and a last one of 64.
    for (size_t at = 0, piece = 1; at < data.size(); at += 80, ++piece) {
        char tag[32];
        std::snprintf(tag, sizeof tag, "DATA Line%04zu", piece);
        text += Line(std::string(tag) + " = \"" + data.substr(at, 80) + "\"");
    }
    return text;
}

std::string ExpectedFile(const files::Set& s, const std::string& data) {
    // The calibration and offset values are the six words the test scripts as the calibration
    // answer, in the same order. 65535 is printed unsigned.
    return Line("[GENERAL INFO]") + Line("FILE TYPE: = \"Hardware Initial File\"") +
           Line("SCOPE VERSION: = \"KANDELO4 QVX Scope V1.1.3\"") +
           Line("FIRMWARE VERSION: = \"KANDELO4 QVX V1.1\"") + Line("") + Line("[HARDWARE INFO]") +
           DataLines(data) + Line("") + Line("[CALIBRATION FACTOR]") + Line("RED = 1000") +
           Line("GREEN = 1100") + Line("BLUE = 4096") + Line("") + Line("[OFFSET]") +
           Line("RED = 7") + Line("GREEN = 65535") + Line("BLUE = 9") + Line("") +
           files::ParameterSection(s) + files::TeachSections(s);
}

// The dialog's starting folder and the file the tests choose in it.
struct Folder {
    // Pointing HardwareFilePath at the new folder makes the file dialog start there. ParaMemory
    // and ParaSetIndex start from RAM and set 0.
    Folder() : dir(files::NewFolder("k4hwinfo")), path((dir / "Hardware.ini").string()) {
        ToolSettings().HardwareFilePath = dir.string();
        ParaPanels().ParaMemory = 1;
        ParaPanels().ParaSetIndex = 0;
    }
    ~Folder() {
        fs::remove_all(dir);
        // Resets ParaMemory so a test that selected EEPROM (2) does not leave it set for the next
        // one.
        ParaPanels().ParaMemory = 1;
    }
    fs::path dir;
    std::string path;
};

// Clicks the button on the connection page as after an identification.
void Press() {
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CONNECTION);
    // The button stays dimmed until an identification, so it is undimmed here before the click.
    SetButtonsDimmed(0, 0);
    SetCtrlDimmed(Panels().ConnectionPage, CONN_HWINFO, false);
    ASSERT_EQ(UserEvent(Panels().ConnectionPage, CONN_HWINFO, Ev::Commit), 0);
}

class HardwareFile : public ToolFixture {
  protected:
    // Declared before the two references, so folder is built before they bind to its members.
    Folder folder;
    const fs::path& dir = folder.dir;
    const std::string& path = folder.path;
};

struct KnownState {
    const char* name;
    Bytes infoStart;
    std::string data;
};

// The operator changes POWER while the file dialog is open: the file
// carries the panels as they are when it is written.
void PowerEditedInTheDialog(const PopupRecord& popup) {
    // Only the file-selection popup triggers the edit; any other popup passes through unchanged.
    if (popup.kind == PopupKind::FileSelect)
        SetCtrlVal(Panels().ParameterPage, PARA_POWER, 650);
}

TEST_F(HardwareFile, BytesOfAKnownSensorStateWithEepromSelected) {
    SensorLink& link = ToolLink();
    PopupScriptWatch(PowerEditedInTheDialog);
    const KnownState cases[] = {
        {"34 12 first", {0x34, 0x12}, "1234" + std::string(1020, '0')},
        {"all zero", {}, std::string(1024, '0')},
    };
    const files::Set s = files::PanelSet();
    files::Set written = s;
    // The sensor answers with s, but the file carries POWER as edited in the dialog, so only the
    // first parameter word differs.
    written.para[0] = 650;
    for (const KnownState& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new peer. Its five scripted answers are the parameter block, the two
        // teach halves, the calibration and the hardware info, matching orders 2, 2, 2, 102 and
        // 194.
        ScriptedPeer peer = ScriptedPeer::Tcp();
        Bytes calib;
        for (uint16_t word : {1000, 1100, 4096, 7, 65535, 9})
            PutWord(&calib, word);
        Bytes info(512, 0);
        // The case's first bytes go at the start of the 512-byte info block; the rest stay zero.
        std::copy(c.infoStart.begin(), c.infoStart.end(), info.begin());
        peer.Script({{ResponseFrame(1, 0, ParaPayload(s))},
                     {ResponseFrame(1, 0, TeachPayload(s, 0))},
                     {ResponseFrame(1, 0, TeachPayload(s, 1))},
                     {ResponseFrame(1, 0, calib)},
                     {ResponseFrame(1, 0, info)}});
        link.ConnectionKind = 1;
        link.ServerName = "127.0.0.1";
        link.ServerPort = peer.port();
        link.InitTCP_IP();
        link.FirmwareId = "KANDELO4 QVX V1.1";
        // The panels are emptied so the file can only hold what was read from the sensor.
        files::ToWorkingCopy(files::Set{});
        SetPanelValues();
        ParaPanels().ParaMemory = 2;
        ClearStatusBox();
        PopupLogClear();
        // Removed so a file left by the previous case cannot pass the byte comparison.
        fs::remove(path);
        PopupAnswerPath(path, FileSelectNew);
        Press();
        EXPECT_EQ(FileBytes(path), ExpectedFile(written, c.data));
        EXPECT_EQ(StatusBoxText(), "HARDWARE INI FILE HAS BEEN SAVED TO:\n" + path + "\n\n");
        EXPECT_EQ(ParaPanels().ParaMemory, 2) << "EEPROM selected again";
        std::vector<int> orders;
        for (const Bytes& request : peer.Requests())
            orders.push_back(request.size() > 1 ? request[1] : -1);
        // No order 4, which a GET from EEPROM sends first; the RAM set is read even though EEPROM
        // is selected.
        EXPECT_EQ(orders, (std::vector<int>{2, 2, 2, 102, 194})) << "the RAM set, no order 4";
        ASSERT_EQ(PopupLog().size(), 1u);
        EXPECT_EQ(PopupLog()[0].title, "HardwareInitialFile");
        // The dialog suggests this default file name, whatever path the test answers with.
        EXPECT_EQ(PopupLog()[0].text, "HardwareInitialFile.ini");
        EXPECT_EQ(PopupLog()[0].directory, dir.string());
        DisconnectTransport();
    }
}

class HardwareFileSim : public SimSuite {
  protected:
    void SetUp() override {
        SensorLink& link = ToolLink();
        SimSuite::SetUp();
        // Plausibility off, so the set sent is stored as given and can be compared after the round
        // trip.
        ASSERT_EQ(sensor_->Command("plausibility off"), "ok\n");
        ConnectToSim(*sensor_, GetParam());
        ASSERT_GE(link.OpenStatus, 0) << link.StatusText;
        ClearStatusBox();
        link.LinkOk = 1;
    }
    Folder folder;
    const fs::path& dir = folder.dir;
    const std::string& path = folder.path;
};

TEST_P(HardwareFileSim, ReadBackByTheParameterFileReaderItIsTheSensorsSet) {
    const files::Set s = files::PanelSet();
    files::ToWorkingCopy(s);
    SetPanelValues();
    ASSERT_EQ(AsOperation(SendPara), 1);
    // Emptied again after the send, so the file can only carry the sensor's set.
    files::ToWorkingCopy(files::Set{});
    SetPanelValues();
    PopupAnswerPath(path, FileSelectNew);
    Press();
    ASSERT_TRUE(fs::exists(path)) << StatusBoxText();

    files::ToWorkingCopy(files::Set{});
    SetPanelValues();
    ParaPanels().ParaMemory = 3;
    ToolSettings().ParameterFilePath = path;
    PopupAnswerPath(path, FileSelectExisting);
    PopupAnswerConfirm(1); // not a parameter file
    PopupAnswerConfirm(1); // another version
    ASSERT_EQ(ReadParaFromFile(), 1);
    GetPanelValues();
    // The set read from the file, through the panels, equals the set first sent to the sensor.
    files::ExpectSame(files::FromWorkingCopy(), s);
}

TEST_P(HardwareFileSim, CancelledDialogWritesNothingButTheSensorWasRead) {
    // Cleared so the count of five below covers this press only.
    sensor_->Command("log clear");
    PopupAnswerPath("", FileSelectNone);
    Press();
    EXPECT_EQ(StatusBoxText(), "ATTENTION!   NO FILE WAS SELECTED!\n\n");
    EXPECT_TRUE(fs::is_empty(dir));
    std::vector<LoggedRequest> requests = LoggedRequests(*sensor_);
    // The sensor is read before the dialog opens: three block reads, the calibration (102) and the
    // hardware info (194). A cancelled dialog does not undo them.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[3], (LoggedRequest{102, 0, 0}));
    EXPECT_EQ(requests[4], (LoggedRequest{194, 0x4B34, 0}));
}

TEST_P(HardwareFileSim, FailureBeforeTheDialogEndsIt) {
    // A broken header in turn on the parameter read, the calibration read and the hardware-info
    // read.
    for (int order : {2, 102, 194}) {
        SCOPED_TRACE(order);
        // Reconnected each round, because a failed transfer clears LinkOk.
        ConnectToSim(*sensor_, GetParam());
        ClearStatusBox();
        PopupLogClear();
        ASSERT_EQ(sensor_->Command("fault " + std::to_string(order) + " hdrcrc"), "ok\n");
        PopupAnswerPath(path, FileSelectNew);
        Press();
        EXPECT_EQ(StatusBoxText(), "ATTENTION! \nRECEIVED HEADER FRAME IS INCORRECT!\n\n");
        EXPECT_TRUE(PopupLog().empty());
        // The dialog never opened, so its queued answer is left unused.
        EXPECT_EQ(PopupAnswersLeft(), 1);
        PopupScriptStart();
        ASSERT_EQ(sensor_->Command("fault clear"), "ok\n");
    }
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_P(HardwareFileSim, UnwritableFileIsSaid) {
    // The subfolder does not exist, so the file cannot be created.
    std::string unwritable = (dir / "missing" / "Hardware.ini").string();
    PopupAnswerPath(unwritable, FileSelectNew);
    Press();
    EXPECT_EQ(StatusBoxText(),
              "ATTENTION!   HARDWARE INI FILE COULD NOT BE SAVED TO:\n" + unwritable + "\n\n");
    // Nothing is created in the folder, not even the missing subfolder.
    EXPECT_TRUE(fs::is_empty(dir));
}

// Every HardwareFileSim test runs once over TCP and once over a pseudo-terminal.
INSTANTIATE_TEST_SUITE_P(Transports, HardwareFileSim, ::testing::Values(Link::Tcp, Link::Pty),
                         LinkName);

} // namespace
