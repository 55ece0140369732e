// The PARAMETER and TEACH VECTOR sections in an INI document: the written
// layout, every 16-bit value back unchanged, and the defaults and reports for
// missing and invalid values.
#include "files_param_layout.h"
#include "params/param_file.h"
#include "params/params.h"
#include "platform/popup.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using files::ExpectSame;
using files::FromWorkingCopy;
using files::Set;
using files::ToWorkingCopy;

// Each report is its header followed by one line per unreadable key or row; the tests compare
// whole texts, so each header must match byte for byte.
const std::string ParaHeader =
    "Following parameter could not be read \nand where set to default value:\n\n";
const std::string TeachHeader =
    "Following teach vectors could not be read \nand where set to default value:\n\n";

// Collects every popup logged since PopupScriptStart, checking that each has the 'Attention!'
// title; only the texts are returned.
std::vector<std::string> Reports() {
    std::vector<std::string> texts;
    for (const PopupRecord& p : PopupLog()) {
        EXPECT_EQ(p.title, "Attention!");
        texts.push_back(p.text);
    }
    return texts;
}

class ParaDocument : public ::testing::Test {
  protected:
    // Each test gets its own temporary folder and an empty INI document; the popup log restarts,
    // so Reports sees only this test's popups.
    void SetUp() override {
        dir = files::NewFolder("k4para");
        path = (dir / "Parameter.ini").string();
        PopupScriptStart();
        IniHandle = Ini_New();
    }
    // IniHandle is not declared in the fixture, so it outlives the test; nulling it leaves no
    // disposed handle behind.
    void TearDown() override {
        Ini_Dispose(IniHandle);
        IniHandle = nullptr;
        fs::remove_all(dir);
    }

    // Binary mode keeps the \r\n line ends that the hand-built layout contains, so the bytes can
    // be compared exactly.
    std::string WrittenBytes() {
        EXPECT_EQ(Ini_WriteToFile(IniHandle, path.c_str()), IniOk);
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Acquires both parts from a fresh document read from bytes, over a
    // working copy that holds none of the expected values.
    void Acquire(const std::string& bytes) {
        // The file is overwritten and the document rebuilt from it, so nothing appended earlier
        // takes part in the read.
        std::ofstream(path, std::ios::binary) << bytes;
        Ini_Dispose(IniHandle);
        IniHandle = Ini_New();
        ASSERT_EQ(Ini_ReadFromFile(IniHandle, path.c_str()), IniOk);
        // para gets 11111 + i for key i (POWER 11111, GAIN 11126), so a value the load leaves
        // untouched shows up as a mismatch; the rows stay zero.
        Set scrambled{};
        for (int i = 0; i < 26; ++i)
            scrambled.para[i] = uint16_t(11111 + i);
        ToWorkingCopy(scrambled);
        // Each acquire call reads its own part of the document and can add one report popup.
        AcquireParaFromIniHandle();
        AcquireTechVecFromIniHandle();
    }

    fs::path dir;
    std::string path;
};

// The expected bytes are the parameter section followed by the 64 teach sections, with no GENERAL
// INFO block ahead of them.
TEST_F(ParaDocument, AppendsTheDocumentedSections) {
    Set s = files::PanelSet();
    ToWorkingCopy(s);
    AppendParaToIniHandle();
    AppendTechVecToIniHandle();
    EXPECT_EQ(WrittenBytes(), files::ParameterSection(s) + files::TeachSections(s));
}

TEST_F(ParaDocument, EverySixteenBitValueComesBackUnchanged) {
    // The patterns cover the top value, the high bit alone, zero, and a spread that wraps modulo
    // 65536: index 100 gives 252292, stored as 55684.
    const std::vector<std::function<uint16_t(int)>> patterns = {
        [](int) { return uint16_t(65535); },
        [](int) { return uint16_t(32768); },
        [](int) { return uint16_t(0); },
        [](int i) { return uint16_t(i * 2521 + 192); },
    };
    for (size_t p = 0; p < patterns.size(); ++p) {
        SCOPED_TRACE(p);
        Set s{};
        for (int i = 0; i < 26; ++i)
            s.para[i] = patterns[p](i);
        // Row r uses indices 100 + 8r to 107 + 8r (cells at +0 to +5, group at +6, hold at +7), so
        // no two values share an index with each other or with para.
        for (int r = 0; r < 64; ++r) {
            for (int c = 0; c < 6; ++c)
                s.rows[r].cell[c] = patterns[p](100 + 8 * r + c);
            s.rows[r].group = patterns[p](106 + 8 * r);
            s.rows[r].hold = patterns[p](107 + 8 * r);
        }
        ToWorkingCopy(s);
        AppendParaToIniHandle();
        AppendTechVecToIniHandle();
        Acquire(WrittenBytes());
        ExpectSame(FromWorkingCopy(), s);
        // A full round trip raises no report.
        EXPECT_TRUE(PopupLog().empty());
    }
}

// One broken-file case: edit turns the valid file into the broken one, and expect patches the
// file's set into what the load should give.
struct BrokenCase {
    const char* name;
    std::function<std::string(const std::string&)> edit;
    std::function<void(Set&)> expect; // what the load changes against the file's set
    std::string paraLines;            // report lines, empty: no report
    std::string teachLines;
};

// Returns 'no such line' when the key is absent, which the test asserts against.
std::string Para(const std::string& text, const std::string& key, const std::string& line) {
    return files::WithLine(text, "PARAMETER", key, line);
}

std::string Row7(const std::string& text, const std::string& key, const std::string& line) {
    return files::WithLine(text, "TEACH VECTOR 7", key, line);
}

class BrokenValues : public ParaDocument, public ::testing::WithParamInterface<BrokenCase> {};

// Reports are expected parameter first, then teach, and none at all when both report-line fields
// are empty.
TEST_P(BrokenValues, TakeTheirDefaultsAndAreReported) {
    const BrokenCase& c = GetParam();
    Set file = files::PanelSet();
    std::string text = c.edit(files::ParameterFile(file));
    // Stops a case whose key does not match the layout, which would otherwise run on an unbroken
    // file.
    ASSERT_NE(text, "no such line");
    Acquire(text);
    Set want = file;
    c.expect(want);
    ExpectSame(FromWorkingCopy(), want);
    std::vector<std::string> expected;
    if (!c.paraLines.empty())
        expected.push_back(ParaHeader + c.paraLines);
    if (!c.teachLines.empty())
        expected.push_back(TeachHeader + c.teachLines);
    EXPECT_EQ(Reports(), expected);
}

// Indices into ParaKeys and Set::para for the keys the cases touch.
enum { Power = 0, ExternTeach = 9, DynWinHi = 12, Gain = 15, CorrectionX = 23 };

// POWER = 65537 loads as 1 and -1 as 65535 with no report, i.e. modulo 65536, while a letter, a
// blank or 4294967296 gives the default 500 and a report.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenValues,
    ::testing::Values(
        BrokenCase{"ExternTeachMissing",
                   [](const std::string& file) { return Para(file, "EXTERN TEACH", ""); },
                   [](Set& s) { s.para[ExternTeach] = 0; }, "EXTEACH\n", ""},
        BrokenCase{"PowerAbove16Bits",
                   [](const std::string& file) { return Para(file, "POWER", "POWER = 65537"); },
                   [](Set& s) { s.para[Power] = 1; }, "", ""},
        BrokenCase{"PowerNegative",
                   [](const std::string& file) { return Para(file, "POWER", "POWER = -1"); },
                   [](Set& s) { s.para[Power] = 65535; }, "", ""},
        BrokenCase{"PowerWithLetter",
                   [](const std::string& file) { return Para(file, "POWER", "POWER = 12x"); },
                   [](Set& s) { s.para[Power] = 500; }, "POWER\n", ""},
        BrokenCase{"PowerBlank",
                   [](const std::string& file) { return Para(file, "POWER", "POWER ="); },
                   [](Set& s) { s.para[Power] = 500; }, "POWER\n", ""},
        BrokenCase{
            "PowerBeyond32Bits",
            [](const std::string& file) { return Para(file, "POWER", "POWER = 4294967296"); },
            [](Set& s) { s.para[Power] = 500; }, "POWER\n", ""},
        BrokenCase{"QuotedNumberAndOtherCaseKey",
                   [](const std::string& file) {
                       // A quoted value, and a lowercase key with no spaces around '=', are both
                       // read without a report.
                       return Para(Para(file, "DYNWIN HI", "DYNWIN HI = \"3400\""), "GAIN",
                                   "  gain=2");
                   },
                   [](Set& s) {
                       s.para[DynWinHi] = 3400;
                       s.para[Gain] = 2;
                   },
                   "", ""},
        BrokenCase{"CorrectionAndGainMissing",
                   [](const std::string& file) {
                       // Both missing keys take their defaults, 128 and 5, and are listed in key
                       // order, GAIN before CORRECTION VALUE X, though the edits remove them the
                       // other way round.
                       return Para(Para(file, "CORRECTION VALUE X", ""), "GAIN", "");
                   },
                   [](Set& s) {
                       s.para[CorrectionX] = 128;
                       s.para[Gain] = 5;
                   },
                   "GAIN\nCORRECTION VALUE X\n", ""},
        BrokenCase{"Row7WithoutHold",
                   [](const std::string& file) { return Row7(file, "HOLD", ""); },
                   [](Set& s) { s.rows[7].hold = 10; }, "", "TEACH VECTOR 7\n"},
        BrokenCase{"Row7ThreeFaultsReportedOnce",
                   [](const std::string& file) {
                       // Three faults in one row give a single report line for that row, and each
                       // field takes its row default: hold 10, cell 1, group 0.
                       return Row7(Row7(Row7(file, "HOLD", ""), "CELL 2", "CELL 2 = abc"), "GROUP",
                                   "");
                   },
                   [](Set& s) {
                       s.rows[7].hold = 10;
                       s.rows[7].cell[2] = 1;
                       s.rows[7].group = 0;
                   },
                   "", "TEACH VECTOR 7\n"},
        BrokenCase{"Rows0And63WithoutACell",
                   [](const std::string& file) {
                       // Rows are listed in row order, 0 before 63, though row 63 is edited first.
                       return files::WithLine(
                           files::WithLine(file, "TEACH VECTOR 63", "CELL 5", ""), "TEACH VECTOR 0",
                           "CELL 0", "");
                   },
                   [](Set& s) {
                       s.rows[0].cell[0] = 1;
                       s.rows[63].cell[5] = 1;
                   },
                   "", "TEACH VECTOR 0\nTEACH VECTOR 63\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// With nothing to read, every key and every row is reported and loaded with its default; rows get
// cells 1, group 0, hold 10.
TEST_F(ParaDocument, EmptyDocumentGivesEveryDefaultAndListsEverything) {
    Acquire("");
    Set want{};
    std::copy(std::begin(files::ParaDefaults), std::end(files::ParaDefaults), want.para);
    std::string paraLines, teachLines;
    for (int i = 0; i < 26; ++i)
        paraLines += std::string(i == ExternTeach ? "EXTEACH" : files::ParaKeys[i]) + "\n";
    for (int r = 0; r < 64; ++r) {
        want.rows[r] = TeachRow{{1, 1, 1, 1, 1, 1}, 0, 10};
        teachLines += "TEACH VECTOR " + std::to_string(r) + "\n";
    }
    ExpectSame(FromWorkingCopy(), want);
    std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], ParaHeader + paraLines);
    EXPECT_EQ(reports[1], TeachHeader + teachLines);
    // 76 header bytes, plus 10 one-digit rows of 15 bytes and 54 two-digit rows of 16 bytes: 76 +
    // 150 + 864 = 1090.
    EXPECT_EQ(reports[1].size(), 1090u);
}

} // namespace
