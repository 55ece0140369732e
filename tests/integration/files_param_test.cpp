// SEND and GET with FILE on the real panels, offscreen: the file written
// byte for byte, the panels back unchanged after a round trip, the dialog,
// the FILE TYPE: and SCOPE VERSION: questions and their refusals.
#include "../unit/files_param_layout.h"
#include "core/ini.h"
#include "params/params.h"
#include "platform/ui.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using files::ExpectSame;
using files::Set;

// The popup texts are compared word for word, including the blank before each "\n".
const std::string NoFile = "No file was selected!";
const std::string NotParameterFile =
    "Selected file is not a parameter file! \nDo you want to proceed anyway?";
const std::string OtherVersion =
    "Selected file and scope version do not match! \nDo you want to proceed anyway?";
const std::string NothingRead = "No parameter where read!";

// The parts of a popup record the tests compare as a whole. Directory and buttons are read from
// PopupLog directly where a test needs them.
struct Popup {
    PopupKind kind;
    std::string title, text;
    bool operator==(const Popup&) const = default;
};

// Lets gtest print a Popup when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Popup& p) {
    return out << int(p.kind) << " " << p.title << ": " << p.text;
}

// The file dialog that SEND and GET open first.
const Popup Dialog{PopupKind::FileSelect, "Parameter", "Parameter.ini"};

// Copies PopupLog in order, so a comparison checks both which popups appeared and their sequence.
std::vector<Popup> Popups() {
    std::vector<Popup> list;
    for (const PopupRecord& p : PopupLog())
        list.push_back({p.kind, p.title, p.text});
    return list;
}

// A set reaches the panels through the working copy, and FromPanels comes back the same way, so
// whole sets can be compared.
void ShowOnPanels(const Set& s) {
    files::ToWorkingCopy(s);
    SetPanelValues();
}

Set FromPanels() {
    GetPanelValues();
    return files::FromWorkingCopy();
}

// Another set the controls show as they are, to load over.
Set OtherSet() {
    // Default parameters, with one fixed row repeated in every teach row.
    Set s{};
    std::copy(std::begin(files::ParaDefaults), std::end(files::ParaDefaults), s.para);
    for (auto& row : s.rows)
        row = TeachRow{{5, 6, 7, 8, 9, 0}, 1, 20};
    return s;
}

class ParaFile : public ToolFixture {
  protected:
    // ParaMemory 3 and undimmed SEND and GET let the buttons act. The parameter path is the test
    // folder, so the first dialog opens there. TearDown sets ParaMemory back to 1.
    void SetUp() override {
        ToolFixture::SetUp();
        dir = files::NewFolder("k4parafile");
        ToolSettings().ParameterFilePath = dir.string();
        ParaPanels().ParaMemory = 3;
        for (int control : {MAIN_SEND, MAIN_GET})
            SetCtrlDimmed(Panels().MainPanel, control, false);
    }
    void TearDown() override {
        ParaPanels().ParaMemory = 1;
        fs::remove_all(dir);
        ToolFixture::TearDown();
    }

    std::string In(const char* name) const { return (dir / name).string(); }
    // Reads a whole file as bytes; a missing file yields an empty string.
    static std::string Bytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static void WriteBytes(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Fires a commit on a main-panel button as a click would and returns the callback's result,
    // which every test expects to be 0.
    static int Press(int button) { return UserEvent(Panels().MainPanel, button, Ev::Commit); }
    // Shows the set on the panels and saves it with SEND under a new name.
    void Send(const Set& s, const std::string& path) {
        ShowOnPanels(s);
        // The answer is queued before the press and is taken by the dialog that SEND opens.
        PopupAnswerPath(path, FileSelectNew);
        ASSERT_EQ(Press(MAIN_SEND), 0);
    }

    fs::path dir;
};

// After the save, ParameterFilePath names the saved file, not the folder.
TEST_F(ParaFile, SendWritesTheDocumentedFile) {
    Set s = files::PanelSet();
    std::string path = In("Saved.ini");
    ClearStatusBox();
    Send(s, path);
    EXPECT_EQ(Bytes(path), files::ParameterFile(s));
    EXPECT_EQ(StatusBoxText(), "SEND: PARAMETER SET SAVED TO FILE:\n" + path + "\n\n");
    EXPECT_EQ(Popups(), std::vector<Popup>{Dialog});
    EXPECT_EQ(PopupLog()[0].directory, dir.string());
    EXPECT_EQ(ToolSettings().ParameterFilePath, path);
}

// The second dialog still opens in the file's folder, although ParameterFilePath now names the
// file itself.
TEST_F(ParaFile, GetLoadsBackWhatSendSaved) {
    Set s = files::PanelSet();
    std::string path = In("Parameter.ini");
    Send(s, path);
    ShowOnPanels(OtherSet());

    PopupAnswerPath(path, FileSelectExisting);
    ClearStatusBox();
    ASSERT_EQ(Press(MAIN_GET), 0);
    ExpectSame(FromPanels(), s);
    EXPECT_EQ(StatusBoxText(), "GET: PARAMETER SET LOADED FROM FILE:\n" + path + "\n\n");
    EXPECT_EQ(Popups(), (std::vector<Popup>{Dialog, Dialog}));
    EXPECT_EQ(PopupLog()[1].directory, dir.string());
}

struct NoFileCase {
    const char* name;
    int button;
    int dialogResult;
};

class NothingChosen : public ParaFile, public ::testing::WithParamInterface<NoFileCase> {};

// Existing.ini holds other values, so reading it would show on the panels. Cancelling SEND,
// cancelling GET, or answering GET with a name that does not exist all give the NoFile message,
// create no New.ini and leave the panels unchanged.
TEST_P(NothingChosen, SaysSoAndChangesNothing) {
    Set before = files::PanelSet();
    ShowOnPanels(before);
    std::string existing = In("Existing.ini");
    WriteBytes(existing, files::ParameterFile(OtherSet()));
    // A cancelled dialog gets no queued answer at all.
    if (GetParam().dialogResult != FileSelectNone)
        PopupAnswerPath(In("New.ini"), GetParam().dialogResult);
    ASSERT_EQ(Press(GetParam().button), 0);
    EXPECT_EQ(Popups(), (std::vector<Popup>{Dialog, {PopupKind::Message, "ATTENTION!", NoFile}}));
    EXPECT_FALSE(fs::exists(In("New.ini")));
    ExpectSame(FromPanels(), before);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, NothingChosen,
                         ::testing::Values(NoFileCase{"SendCancelled", MAIN_SEND, FileSelectNone},
                                           NoFileCase{"GetCancelled", MAIN_GET, FileSelectNone},
                                           NoFileCase{"GetNewName", MAIN_GET, FileSelectNew}),
                         [](const auto& p) { return std::string(p.param.name); });

// answers go to the confirm questions in order, 1 for yes and 0 for no. loads tells whether the
// file's set ends up on the panels.
struct CheckCase {
    const char* name;
    std::string type, version;
    std::vector<int> answers; // to the questions, in turn
    std::vector<Popup> questions;
    bool loads;
};

class LoadChecks : public ParaFile, public ::testing::WithParamInterface<CheckCase> {};

// A value edited on the panels but not yet in the working copy survives a
// refused load.
TEST_P(LoadChecks, AskBeforeLoadingAFileOfAnotherKind) {
    const CheckCase& c = GetParam();
    Set file = files::PanelSet();
    std::string path = In("Other.ini");
    WriteBytes(path, files::GeneralInfo(c.type, c.version) + files::ParameterSection(file) +
                         files::TeachSections(file));
    Set before = OtherSet();
    ShowOnPanels(before);
    // The hold table's rows sit one lower than the teach rows (hold row r + 2 against teach row r
    // + 1), so hold row 6 is teach row 4. The edit is made on the panel only, not through the
    // working copy.
    SetTableCellVal(Panels().GroupHoldPage, GH_HOLDTABLE, 6, 1, 1234);
    before.rows[4].hold = 1234;

    PopupAnswerPath(path, FileSelectExisting);
    // Every answer is queued before GET is pressed.
    for (int answer : c.answers)
        PopupAnswerConfirm(answer);
    ClearStatusBox();
    ASSERT_EQ(Press(MAIN_GET), 0);
    EXPECT_EQ(StatusBoxText(),
              c.loads ? "GET: PARAMETER SET LOADED FROM FILE:\n" + path + "\n\n" : "");
    std::vector<Popup> expected{Dialog};
    for (const Popup& q : c.questions)
        expected.push_back(q);
    if (!c.loads)
        expected.push_back({PopupKind::Message, "ATTENTION!", NothingRead});
    EXPECT_EQ(Popups(), expected);
    // A refusal leaves the panels as they were, including the cell edited only on the panel. A
    // load replaces all of it with the file's set.
    ExpectSame(FromPanels(), c.loads ? file : before);
}

const Popup TypeQuestion{PopupKind::Confirm, "ATTENTION!", NotParameterFile};
const Popup VersionQuestion{PopupKind::Confirm, "ATTENTION!", OtherVersion};
const std::string Version = "KANDELO4 QVX Scope V1.1";

// The FILE TYPE: check is exact, so another letter case or a trailing blank also asks. The type
// question comes before the version question, and a no to either one reads nothing.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadChecks,
    ::testing::Values(
        CheckCase{"TypeInOtherCaseRefused", "parameter file", Version, {0}, {TypeQuestion}, false},
        CheckCase{"OtherVersionRefused",
                  "Parameter File",
                  "KANDELO4 QVX Scope V1.0",
                  {0},
                  {VersionQuestion},
                  false},
        CheckCase{"TypeAcceptedVersionRefused",
                  "Hardware Initial File",
                  "KANDELO4 QVX Scope V1.1.3",
                  {1, 0},
                  {TypeQuestion, VersionQuestion},
                  false},
        CheckCase{"HardwareFileWavedThrough",
                  "Hardware Initial File",
                  "KANDELO4 QVX Scope V1.1.3",
                  {1, 1},
                  {TypeQuestion, VersionQuestion},
                  true},
        CheckCase{
            "TrailingBlankInTypeStillAsks", "Parameter File ", Version, {1}, {TypeQuestion}, true}),
    [](const auto& p) { return std::string(p.param.name); });

// With both questions answered yes, an empty file loads defaults. Two "Attention!" messages follow
// the questions, para[0] becomes 500, para[23] becomes 128, and every row gets cell 0 = 1 and hold
// 10.
TEST_F(ParaFile, EmptyFileWavedThroughLoadsTheDefaults) {
    std::string path = In("Empty.ini");
    WriteBytes(path, "");
    ShowOnPanels(files::PanelSet());
    PopupAnswerPath(path, FileSelectExisting);
    PopupAnswerConfirm(1);
    PopupAnswerConfirm(1);
    ASSERT_EQ(Press(MAIN_GET), 0);
    std::vector<Popup> popups = Popups();
    ASSERT_EQ(popups.size(), 5u);
    EXPECT_EQ(popups[1], TypeQuestion);
    EXPECT_EQ(popups[2], VersionQuestion);
    for (int i : {3, 4}) {
        EXPECT_EQ(popups[size_t(i)].kind, PopupKind::Message);
        EXPECT_EQ(popups[size_t(i)].title, "Attention!");
    }
    Set got = FromPanels();
    EXPECT_EQ(got.para[0], 500);
    EXPECT_EQ(got.para[23], 128);
    for (const TeachRow& row : got.rows) {
        EXPECT_EQ(row.cell[0], 1);
        EXPECT_EQ(row.hold, 10);
    }
}

TEST_F(ParaFile, FileBeyondTheReadersCapIsReportedAndLeavesThePanels) {
    std::string path = In("Huge.ini");
    std::string text = files::ParameterFile(files::PanelSet());
    // Pads the text, or cuts it, to one byte over IniMaxInputBytes. The reader refuses it without
    // asking anything, so the panels keep OtherSet.
    text.resize(IniMaxInputBytes + 1, ';');
    WriteBytes(path, text);
    Set shown = OtherSet();
    ShowOnPanels(shown);
    PopupAnswerPath(path, FileSelectExisting);
    ASSERT_EQ(Press(MAIN_GET), 0);
    EXPECT_EQ(Popups(),
              (std::vector<Popup>{Dialog,
                                  {PopupKind::Message, "ATTENTION!",
                                   "Selected file is too large to read! \nNo parameter where "
                                   "read!"}}));
    ExpectSame(FromPanels(), shown);
}

TEST_F(ParaFile, FailedWriteIsReported) {
    // The folder in this path does not exist, so the write fails and is reported.
    PopupAnswerPath(In("missing-folder/Parameter.ini"), FileSelectNew);
    ASSERT_EQ(Press(MAIN_SEND), 0);
    EXPECT_EQ(Popups(), (std::vector<Popup>{Dialog,
                                            {PopupKind::Message, "ATTENTION!",
                                             "Parameter file could not be written!"}}));
}

} // namespace
