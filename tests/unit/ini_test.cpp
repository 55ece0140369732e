/*
 * Exercises the Ini_ document calls end to end. Each test builds a document with the Put calls,
 * writes it to a file and compares the exact bytes, or reads files and buffers and looks items up
 * with the Get calls. A fixture gives every test its own temporary folder and a fresh document,
 * which TearDown disposes. Helpers write, reread and list that folder. Parameterized suites cover
 * string escaping, the splitting of long values into numbered pieces, the layouts the reader
 * tolerates, and strict integer parsing. Plain tests cover ordering, duplicates, name checks, size
 * limits, failed writes and null arguments.
 */
#include "core/ini.h"
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every line the writer emits is expected to end in carriage return and line feed.
const std::string CRLF = "\r\n";

std::string Line(const std::string& text) {
    return text + CRLF;
}

// Builds a repeating a-to-z run, so a cut point in a long value shows in its content; for example,
// Letters(28) ends in "ab".
std::string Letters(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += char('a' + i % 26);
    return s;
}

// A fresh folder per test, and a fresh document that is disposed at the end.
class Ini : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the trailing six Xs in place, so the pattern needs a writable buffer
        // that ends in exactly those Xs.
        std::string pattern = (fs::temp_directory_path() / "k4iniXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (dir / "Parameter.ini").string();
        ini = Ini_New();
    }
    void TearDown() override {
        // Reread may have replaced the document, so the pointer disposed here is whichever one is
        // current.
        Ini_Dispose(ini);
        fs::remove_all(dir);
    }

    std::string Written() {
        // A failed write is recorded as a test failure, not an abort, so the bytes still get
        // compared.
        EXPECT_EQ(Ini_WriteToFile(ini, path.c_str()), IniOk);
        return FileBytes(path);
    }
    static std::string FileBytes(const std::string& file) {
        // Binary mode keeps CR and LF exactly as written, so line ends are compared byte for byte.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Binary mode lets hand-made files keep bare LF or CR line ends.
    void WriteFile(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // Reads the file into a fresh document in place of the current one.
    void Reread() {
        // Reading appends to a document rather than replacing it, so a fresh document is needed
        // for a clean reread.
        Ini_Dispose(ini);
        ini = Ini_New();
        ASSERT_EQ(Ini_ReadFromFile(ini, path.c_str()), IniOk);
    }
    std::string Get(const char* section, const char* tag, int* result = nullptr) {
        char buffer[4096];
        // On a miss, the call leaves an empty string in the buffer, as StringIsCutToTheBuffer
        // checks; that is what makes returning the buffer valid.
        int r = Ini_GetStringIntoBuffer(ini, section, tag, buffer, sizeof buffer);
        if (result)
            *result = r;
        return buffer;
    }
    // Used after writes to show that no temporary or backup file is left beside the target.
    std::vector<std::string> Listing() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path dir;
    std::string path;
    IniDoc ini = nullptr;
};

// Sections come out in first-put order, each followed by one empty line. Strings are quoted and
// numbers are not, booleans are written as True, and the unsigned 32-bit maximum prints in full.
TEST_F(Ini, WritesTheDocumentedLayout) {
    Ini_PutString(ini, "GENERAL INFO", "FILE TYPE:", "Parameter");
    Ini_PutString(ini, "GENERAL INFO", "SCOPE VERSION:", "KANDELO4 QVX Scope V1.1");
    Ini_PutInt(ini, "PARAMETER", "POWER", 500);
    Ini_PutInt(ini, "PARAMETER", "OFFSET", -12);
    Ini_PutInt(ini, "PARAMETER", "GAIN", 0);
    Ini_PutString(ini, "TEACH VECTOR 0", "Row specification", "");
    Ini_PutUInt(ini, "TEACH VECTOR 0", "Row color", 4294967295u);
    Ini_PutDouble(ini, "TEACH VECTOR 0", "Scale", -0.5);
    Ini_PutBoolean(ini, "TEACH VECTOR 0", "Visible", true);
    const std::string expected = Line("[GENERAL INFO]") + Line("FILE TYPE: = \"Parameter\"") +
                                 Line("SCOPE VERSION: = \"KANDELO4 QVX Scope V1.1\"") + CRLF +
                                 Line("[PARAMETER]") + Line("POWER = 500") + Line("OFFSET = -12") +
                                 Line("GAIN = 0") + CRLF + Line("[TEACH VECTOR 0]") +
                                 Line("Row specification = \"\"") + Line("Row color = 4294967295") +
                                 Line("Scale = -0.5") + Line("Visible = True") + CRLF;
    EXPECT_EQ(Written(), expected);
}

// Removing a section's only item keeps the section, which is still written with its header and its
// empty line.
TEST_F(Ini, AnEmptySectionStillGetsItsEmptyLine) {
    Ini_PutInt(ini, "A", "X", 1);
    Ini_RemoveItem(ini, "A", "X");
    Ini_PutInt(ini, "B", "Y", 2);
    EXPECT_EQ(Written(), Line("[A]") + CRLF + Line("[B]") + Line("Y = 2") + CRLF);
}

TEST_F(Ini, EmptyDocumentWritesAnEmptyFile) {
    EXPECT_EQ(Written(), "");
}

struct EscapeCase {
    std::string value;
    std::string written; // between the quotes
};
// Failure output names each case by its escaped form, because raw control bytes would not print
// readably.
void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << "written as " << c.written;
}

class IniEscape : public Ini, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(IniEscape, WritesOneEscapedLineAndReadsBackEqual) {
    const EscapeCase& c = GetParam();
    ASSERT_EQ(Ini_PutString(ini, "S", "T", c.value.c_str()), IniOk);
    // The value must come out as one quoted line in escaped form, then read back equal with a
    // positive result.
    EXPECT_EQ(Written(), Line("[S]") + Line("T = \"" + c.written + "\"") + CRLF);
    Reread();
    int result = 0;
    EXPECT_EQ(Get("S", "T", &result), c.value);
    EXPECT_GT(result, 0);
}

// Quote, backslash, tab, CR and LF get letter escapes. Other control bytes and 0x7f get two
// lowercase hex digits, while bytes from 0x80 up pass through unchanged. Inside quotes,
// surrounding blanks, '=', ';' and brackets need no escape.
INSTANTIATE_TEST_SUITE_P(
    Bytes, IniEscape,
    ::testing::Values(EscapeCase{"say \"hi\"\\\tnow\r\nnext", "say \\\"hi\\\"\\\\\\tnow\\r\\nnext"},
                      EscapeCase{"", ""}, EscapeCase{std::string(1, '\x07'), "\\x07"},
                      EscapeCase{std::string(1, '\x1f'), "\\x1f"},
                      EscapeCase{std::string(1, '\x7f'), "\\x7f"},
                      EscapeCase{"\x01 \x80\xff", "\\x01 \x80\xff"},
                      EscapeCase{"  padded  ", "  padded  "},
                      EscapeCase{"a = b ; [c]", "a = b ; [c]"}));

struct PieceCase {
    size_t tagLength;
    std::string value;               // as stored, escaped
    std::vector<std::string> pieces; // expected piece texts; one entry: a single plain line
};
void PrintTo(const PieceCase& c, std::ostream* os) {
    *os << c.tagLength << "-character tag, " << c.value.size() << "-character value";
}

class IniPieces : public Ini, public ::testing::WithParamInterface<PieceCase> {};

// A value longer than 80 escaped characters is written as quoted pieces named after the tag plus "
// Line0001", " Line0002" and so on; a shorter value is one plain line.
TEST_P(IniPieces, SplitsLongValuesAndJoinsThemOnRead) {
    const PieceCase& c = GetParam();
    const std::string tag(c.tagLength, 't');
    const std::string stored = c.value;
    std::string decoded;
    // Undoes one-character backslash escapes, so each case can be given in the escaped form the
    // file will show.
    for (size_t i = 0; i < stored.size(); ++i)
        decoded += stored[i] == '\\' ? stored[++i] : stored[i];
    ASSERT_EQ(Ini_PutString(ini, "S", tag.c_str(), decoded.c_str()), IniOk);
    std::string expected = Line("[S]");
    if (c.pieces.size() == 1) {
        // A single line keeps at most 255 characters of the tag.
        expected += Line(tag.substr(0, 255) + " = \"" + c.pieces[0] + "\"");
    } else {
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            char number[24];
            std::snprintf(number, sizeof number, "%04zu", i + 1);
            // Piece numbers have four digits with leading zeros. The tag is cut to 246 characters,
            // so 246 + " Line" (5) + 4 digits = 255.
            expected += Line(tag.substr(0, 246) + " Line" + number + " = \"" + c.pieces[i] + "\"");
        }
    }
    EXPECT_EQ(Written(), expected + CRLF);
    if (c.tagLength > 246)
        return; // a cut tag no longer names the item
    Reread();
    // The pieces read back as one item, not one item per line.
    EXPECT_EQ(Ini_NumberOfItems(ini, "S"), 1);
    EXPECT_EQ(Get("S", tag.c_str()), decoded);
}

// The cut counts escaped characters. With 200 letters the pieces are 80, 80 and 40 characters.
// With 81 letters the last piece is "c", because index 80 gives 80 mod 26 = 2. A 300-character tag
// is cut to 255 or 246 characters, depending on whether the value is split.
INSTANTIATE_TEST_SUITE_P(
    Lengths, IniPieces,
    ::testing::Values(
        PieceCase{
            3,
            Letters(200),
            {Letters(200).substr(0, 80), Letters(200).substr(80, 80), Letters(200).substr(160)}},
        PieceCase{3, Letters(80), {Letters(80)}}, PieceCase{3, Letters(81), {Letters(80), "c"}},
        PieceCase{3, Letters(160), {Letters(80), Letters(160).substr(80)}},
        // the cut falls between the backslash and the quote of an escape
        PieceCase{3, Letters(79) + "\\\"" + Letters(5), {Letters(79) + "\\", "\"" + Letters(5)}},
        PieceCase{246, Letters(100), {Letters(80), Letters(100).substr(80)}},
        PieceCase{300, Letters(100), {Letters(80), Letters(100).substr(80)}},
        PieceCase{300, Letters(10), {Letters(10)}}));

// Re-putting an item that matches, ignoring case and surrounding blanks, keeps its section name
// and place but takes the new tag spelling and value. So the second round's " power " replaces
// POWER in place, as "power = 601".
TEST_F(Ini, RePuttingKeepsThePlaceAndSavingTwiceIsIdentical) {
    for (int round = 0; round < 2; ++round) {
        Ini_PutString(ini, "GENERAL INFO", "FILE TYPE:", "Parameter");
        Ini_PutInt(ini, "PARAMETER", "POWER", 500);
        Ini_PutInt(ini, "PARAMETER", "AVERAGE", 1);
        Ini_PutInt(ini, " parameter ", " power ", 600 + round);
    }
    const std::string first = Written();
    EXPECT_EQ(first, Line("[GENERAL INFO]") + Line("FILE TYPE: = \"Parameter\"") + CRLF +
                         Line("[PARAMETER]") + Line("power = 601") + Line("AVERAGE = 1") + CRLF);
    // Writing again without changes must give identical bytes.
    EXPECT_EQ(Written(), first);
}

TEST_F(Ini, ReadDocumentWritesBackTheSameBytes) {
    Ini_PutString(ini, "GENERAL INFO", "FILE TYPE:", "Table Attributes");
    // The value needs escapes and is long enough to split into pieces, so the reread must rejoin
    // and unescape it exactly.
    Ini_PutString(ini, "TEACH VECTOR 1", "Row specification", ("\"x\"\t" + Letters(150)).c_str());
    Ini_PutInt(ini, "TEACH VECTOR 1", "Row color", 16711680);
    Ini_PutString(ini, "EMPTY", "E", "");
    const std::string first = Written();
    Reread();
    EXPECT_EQ(Written(), first);
}

// A buffer read keeps every duplicate line. One Put then replaces all items that match ignoring
// case: X=1 and x = 3 give way to a single X = 9 in the first one's place.
TEST_F(Ini, PuttingReplacesEveryDuplicateReadFromAFile) {
    const std::string text = "[S]\nX=1\nY=2\nx = 3\n";
    ASSERT_EQ(Ini_ReadFromBuffer(ini, text.data(), text.size()), IniOk);
    Ini_PutInt(ini, "s", "X", 9);
    EXPECT_EQ(Written(), Line("[S]") + Line("X = 9") + Line("Y = 2") + CRLF);
}

TEST_F(Ini, LookUpsIgnoreCaseAndSurroundingBlanks) {
    Ini_PutString(ini, "GENERAL INFO", "FILE TYPE:", "Parameter");
    Written();
    Reread();
    const char* spellings[][2] = {{"GENERAL INFO", "FILE TYPE:"},
                                  {"general info", "file type:"},
                                  {"  General Info\t", " FILE type:  "}};
    for (auto& s : spellings) {
        int result = 0;
        EXPECT_EQ(Get(s[0], s[1], &result), "Parameter") << s[0] << "/" << s[1];
        EXPECT_GT(result, 0);
    }
    // Blanks inside a name count, and the trailing colon is part of the tag.
    const char* misses[][2] = {{"GENERAL  INFO", "FILE TYPE:"}, {"GENERAL INFO", "FILE TYPE"}};
    for (auto& s : misses) {
        int result = -1;
        EXPECT_EQ(Get(s[0], s[1], &result), "");
        EXPECT_EQ(result, IniNotFound);
    }
}

// Bare LF line ends, no empty line before a header, blanks around '=' and names, lower-case
// headers and unpadded piece numbers all read the same as the written layout.
TEST_F(Ini, HandEditedFileReadsLikeTheWrittenOne) {
    Ini_PutString(ini, "GENERAL INFO", "FILE TYPE:", "Parameter");
    Ini_PutInt(ini, "PARAMETER", "POWER", 500);
    Ini_PutString(ini, "TEACH VECTOR 0", "Row specification", std::string(90, 'r').c_str());
    const std::string written = Written();
    WriteFile("[general info]\n  FILE TYPE:=\"Parameter\"  \n\n[ Parameter ]\nPOWER   =   500\n"
              "[teach vector 0]\nRow specification Line0001=\"" +
              std::string(80, 'r') + "\"\nRow specification Line0002 = \"rrrrrrrrrr\"\n");
    Reread();
    EXPECT_EQ(Get("GENERAL INFO", "FILE TYPE:"), "Parameter");
    int32_t power = 0;
    EXPECT_EQ(Ini_GetInt(ini, "PARAMETER", "POWER", &power), IniFound);
    EXPECT_EQ(power, 500);
    EXPECT_EQ(Get("TEACH VECTOR 0", "Row specification"), std::string(90, 'r'));
}

struct ReadCase {
    const char* name;
    std::string text;
    const char* section;
    const char* tag;
    int result;          // of Ini_GetStringIntoBuffer
    std::string decoded; // value when found
};
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class IniAccept : public Ini, public ::testing::WithParamInterface<ReadCase> {};

// The fixture's Get returns the decoded value and the call's result code, which are checked
// together.
TEST_P(IniAccept, FindsWhatTheLayoutAllows) {
    const ReadCase& c = GetParam();
    ASSERT_EQ(Ini_ReadFromBuffer(ini, c.text.data(), c.text.size()), IniOk) << c.name;
    // Starts at -9, so a result left unset cannot match any case.
    int result = -9;
    EXPECT_EQ(Get(c.section, c.tag, &result), c.decoded) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
}

// A line ends at CR, LF or either pair, and is cut at 1024 bytes: "A = " plus 1020 letters. A
// malformed header leaves the previous section current, and the last ']' closes a name. Items
// before any section are dropped, and an empty value counts as missing. The first duplicate wins,
// and a repeated section stays separate. A hex escape needs two digits, and an unknown escape
// gives its letter. Pieces join only from Line1 in unbroken order.
INSTANTIATE_TEST_SUITE_P(
    Files, IniAccept,
    ::testing::Values(
        ReadCase{"crlf", "[S]\r\nA = \"x\"\r\n", "S", "A", 1, "x"},
        ReadCase{"cr only", "[S]\rB=1\rA = \"x\"\r", "S", "A", 1, "x"},
        ReadCase{"lf cr", "[S]\n\rA=x\n\r", "S", "A", 1, "x"},
        ReadCase{"no final line end", "[S]\nA=x", "S", "A", 1, "x"},
        ReadCase{"blank lines between", "[S]\r\n\r\n\n\r\rA=x", "S", "A", 1, "x"},
        ReadCase{"comment", "[S]\n ; A = x\n", "S", "A", 0, ""},
        ReadCase{"semicolon inside a value", "[S]\nA = x ; y\n", "S", "A", 1, "x ; y"},
        ReadCase{"malformed section keeps the previous one", "[S]\n[T] junk\nA=x\n", "S", "A", 1,
                 "x"},
        ReadCase{"malformed section is no section", "[S]\n[T] junk\nA=x\n", "T", "A", 0, ""},
        ReadCase{"unclosed section", "[S]\n[T\nA=x\n", "S", "A", 1, "x"},
        ReadCase{"last bracket counts", "[S]\n[a]b] \t\nA=x\n", "a]b", "A", 1, "x"},
        ReadCase{"empty section name", "[ ]\nA=x\n", "", "A", 1, "x"},
        ReadCase{"item before the first section", "A=x\n[S]\n", "S", "A", 0, ""},
        ReadCase{"empty value is missing", "[S]\nA =   \n", "S", "A", 0, ""},
        ReadCase{"empty tag is ignored", "[S]\n = x\n", "S", "", 0, ""},
        ReadCase{"no equals sign", "[S]\nA x\n", "S", "A x", 0, ""},
        ReadCase{"first equals splits", "[S]\nA = b = c\n", "S", "A", 1, "b = c"},
        ReadCase{"quoted empty", "[S]\nA = \"\"\n", "S", "A", 1, ""},
        ReadCase{"lone quote stays", "[S]\nA = \"\n", "S", "A", 1, "\""},
        ReadCase{"quote at one end stays", "[S]\nA = \"x\n", "S", "A", 1, "\"x"},
        ReadCase{"blanks inside quotes", "[S]\nA = \" x \"\n", "S", "A", 1, " x "},
        ReadCase{"first duplicate wins", "[S]\nA=1\nA=2\n[S]\nA=3\n", "S", "A", 1, "1"},
        ReadCase{"duplicate section not merged", "[S]\nA=1\n[S]\nB=2\n", "S", "B", 0, ""},
        ReadCase{"escapes in unquoted value", "[S]\nA = a\\tb\\x4A\\x4aZ\\q\\\\\n", "S", "A", 1,
                 "a\tbJJZq\\"},
        ReadCase{"bad hex escape gives x", "[S]\nA = \\x4\n", "S", "A", 1, "x4"},
        ReadCase{"trailing backslash", "[S]\nA = a\\\n", "S", "A", 1, "a\\"},
        ReadCase{"long line cut at 1024", "[S]\nA = " + std::string(1030, 'v') + "\n", "S", "A", 1,
                 std::string(1020, 'v')},
        ReadCase{"rest of a long line dropped", "[S]\nA=" + std::string(1022, 'v') + "XYZ\nB=1\n",
                 "S", "A", 1, std::string(1022, 'v')},
        ReadCase{"pieces joined", "[S]\nT Line0001 = \"ab\"\nT Line0002 = \"cd\"\nT Line3=e\n", "S",
                 "T", 1, "abcde"},
        ReadCase{"pieces must start at one", "[S]\nT Line0002 = ab\n", "S", "T", 0, ""},
        ReadCase{"pieces stop at a gap", "[S]\nT Line0001 = ab\nT Line0003 = cd\n", "S",
                 "T Line0003", 1, "cd"},
        ReadCase{"pieces stop at another item", "[S]\nT Line1=a\nU=0\nT Line2=b\n", "S", "T", 1,
                 "a"},
        ReadCase{"pieces stop at another base", "[S]\nT Line1=a\nU Line2=b\n", "S", "T", 1, "a"},
        ReadCase{"huge piece number", "[S]\nT Line99999999999999999999999=a\n", "S",
                 "T Line99999999999999999999999", 1, "a"},
        ReadCase{"nul byte kept in line", std::string("[S]\nA=a\0b\n", 10), "S", "A", 1, "a"}));

struct IntCase {
    std::string value; // as written after "="
    int result;
    int32_t number; // expected when found
};
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << c.value;
}

class IniInt : public Ini, public ::testing::WithParamInterface<IntCase> {};

// The result is reduced to its sign. A failed or missing parse must leave the variable at its
// sentinel 12345.
TEST_P(IniInt, IsStrict) {
    const IntCase& c = GetParam();
    const std::string text = "[S]\nI = " + c.value + "\n";
    ASSERT_EQ(Ini_ReadFromBuffer(ini, text.data(), text.size()), IniOk);
    int32_t number = 12345;
    int result = Ini_GetInt(ini, "S", "I", &number);
    EXPECT_EQ(result > 0 ? 1 : result < 0 ? -1 : 0, c.result) << c.value;
    EXPECT_EQ(number, c.result > 0 ? c.number : 12345) << c.value;
}

// Accepted: an optional sign, leading zeros and blanks inside quotes, across the full int32 range.
// An empty or blank quoted value counts as missing. Any other character, a second sign, hex, a
// decimal point, or one past either end of the range is an error.
INSTANTIATE_TEST_SUITE_P(
    Values, IniInt,
    ::testing::Values(IntCase{"42", 1, 42}, IntCase{"-7", 1, -7}, IntCase{"+5", 1, 5},
                      IntCase{"\" 17 \"", 1, 17}, IntCase{"00012", 1, 12},
                      IntCase{"2147483647", 1, 2147483647},
                      IntCase{"-2147483648", 1, -2147483647 - 1}, IntCase{"12a", -1, 0},
                      IntCase{"\"\"", 0, 0}, IntCase{"\"  \"", 0, 0}, IntCase{"2147483648", -1, 0},
                      IntCase{"-2147483649", -1, 0}, IntCase{"99999999999999999999999", -1, 0},
                      IntCase{"--1", -1, 0}, IntCase{"+", -1, 0}, IntCase{"1 2", -1, 0},
                      IntCase{"0x10", -1, 0}, IntCase{"1.0", -1, 0}, IntCase{"\"x\"", -1, 0}));

TEST_F(Ini, MissingIntegerLeavesTheVariable) {
    Ini_PutInt(ini, "S", "I", 3);
    int32_t number = 77;
    // Both a missing tag and a missing section report IniNotFound and leave the variable
    // unchanged.
    EXPECT_EQ(Ini_GetInt(ini, "S", "J", &number), IniNotFound);
    EXPECT_EQ(Ini_GetInt(ini, "T", "I", &number), IniNotFound);
    EXPECT_EQ(number, 77);
}

// Doubles, including values near the ends of their range, must read back exactly equal to what was
// put.
TEST_F(Ini, OtherTypesRoundTripAndParseStrictly) {
    const double doubles[] = {0.1, -2.5e-300, 1e300, 123456789.125, 0.0};
    for (size_t i = 0; i < std::size(doubles); ++i)
        Ini_PutDouble(ini, "D", ("d" + std::to_string(i)).c_str(), doubles[i]);
    Ini_PutUInt(ini, "U", "max", 4294967295u);
    Ini_PutBoolean(ini, "B", "yes", true);
    Ini_PutBoolean(ini, "B", "no", false);
    Written();
    Reread();
    for (size_t i = 0; i < std::size(doubles); ++i) {
        double d = -1;
        EXPECT_EQ(Ini_GetDouble(ini, "D", ("d" + std::to_string(i)).c_str(), &d), IniFound);
        EXPECT_EQ(d, doubles[i]);
    }
    uint32_t u = 0;
    EXPECT_EQ(Ini_GetUInt(ini, "U", "max", &u), IniFound);
    EXPECT_EQ(u, 4294967295u);
    bool yes = false, no = true;
    EXPECT_EQ(Ini_GetBoolean(ini, "B", "yes", &yes), IniFound);
    EXPECT_EQ(Ini_GetBoolean(ini, "B", "no", &no), IniFound);
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);

    // Doubles accept a leading plus, but not trailing text, a double sign or overflow. Unsigned
    // values refuse a minus and 4294967296. Booleans read "True" in any case and any nonzero
    // integer as true, while other words such as yes are refused.
    const std::string text = "[P]\nd1 = +1.5\nd2 = 1.5x\nd3 = +-1\nd4=1e999\nu1 = -1\n"
                             "u2=4294967296\nb1 = tRUE\nb2 = 0\nb3 = 2\nb4 = yes\n";
    ASSERT_EQ(Ini_ReadFromBuffer(ini, text.data(), text.size()), IniOk);
    double d = 9;
    EXPECT_EQ(Ini_GetDouble(ini, "P", "d1", &d), IniFound);
    EXPECT_EQ(d, 1.5);
    for (const char* tag : {"d2", "d3", "d4"})
        EXPECT_EQ(Ini_GetDouble(ini, "P", tag, &d), IniErrInvalid) << tag;
    // Failed double parses leave the variable at the last good value.
    EXPECT_EQ(d, 1.5);
    for (const char* tag : {"u1", "u2"})
        EXPECT_EQ(Ini_GetUInt(ini, "P", tag, &u), IniErrInvalid) << tag;
    const std::pair<const char*, int> booleans[] = {{"b1", 1}, {"b2", 0}, {"b3", 1}};
    for (auto [tag, expected] : booleans) {
        bool b = !expected;
        EXPECT_EQ(Ini_GetBoolean(ini, "P", tag, &b), IniFound) << tag;
        EXPECT_EQ(b, bool(expected)) << tag;
    }
    EXPECT_EQ(Ini_GetBoolean(ini, "P", "b4", &yes), IniErrInvalid);
}

// A 4-byte buffer takes three characters and the terminator. A miss empties the buffer, and a zero
// size is an error.
TEST_F(Ini, StringIsCutToTheBuffer) {
    Ini_PutString(ini, "S", "T", "abcdef");
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_GT(Ini_GetStringIntoBuffer(ini, "S", "T", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(Ini_GetStringIntoBuffer(ini, "S", "missing", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_LT(Ini_GetStringIntoBuffer(ini, "S", "T", buffer, 0), 0);
}

TEST_F(Ini, SectionsAndItemsCanBeCountedNamedAndRemoved) {
    Ini_PutInt(ini, "A", "X", 1);
    Ini_PutInt(ini, "A", "Y", 2);
    Ini_PutInt(ini, "B", "Z", 3);
    Ini_PutInt(ini, "C", "W", 4);
    EXPECT_EQ(Ini_NumberOfSections(ini), 3);
    EXPECT_EQ(Ini_NumberOfItems(ini, " a "), 2);
    EXPECT_EQ(Ini_NumberOfItems(ini, "none"), 0);
    EXPECT_EQ(Ini_SectionExists(ini, "b"), IniFound);
    EXPECT_EQ(Ini_SectionExists(ini, "D"), IniNotFound);
    EXPECT_EQ(Ini_ItemExists(ini, "A", "y"), IniFound);
    EXPECT_EQ(Ini_ItemExists(ini, "A", "Z"), IniNotFound);
    char name[8];
    // Section numbers start at 1 and follow first-put order. Past the last section the name is
    // emptied, and 0 is an error.
    EXPECT_EQ(Ini_NthSectionName(ini, 2, name, sizeof name), IniFound);
    EXPECT_STREQ(name, "B");
    EXPECT_EQ(Ini_NthSectionName(ini, 4, name, sizeof name), IniNotFound);
    EXPECT_STREQ(name, "");
    EXPECT_LT(Ini_NthSectionName(ini, 0, name, sizeof name), 0);

    EXPECT_EQ(Ini_RemoveItem(ini, "a", "X"), IniFound);
    EXPECT_EQ(Ini_RemoveItem(ini, "A", "X"), IniNotFound);
    EXPECT_EQ(Ini_RemoveSection(ini, "b"), IniFound);
    EXPECT_EQ(Ini_RemoveSection(ini, "B"), IniNotFound);
    EXPECT_EQ(Written(), Line("[A]") + Line("Y = 2") + CRLF + Line("[C]") + Line("W = 4") + CRLF);
}

// Put refuses tags that are empty or blank, contain '=' or a line break, or start with ';' or '['.
// A section name with a line break is refused too, and no section is created.
TEST_F(Ini, RefusesNamesThatWouldNotReadBack) {
    const char* badTags[] = {"", "  ", "a=b", "a\nb", "a\rb", ";a", "[a]"};
    for (const char* tag : badTags)
        EXPECT_EQ(Ini_PutInt(ini, "S", tag, 1), IniErrName) << tag;
    EXPECT_EQ(Ini_PutString(ini, "S\r\n[T]", "A", "x"), IniErrName);
    EXPECT_EQ(Ini_NumberOfSections(ini), 0);
    EXPECT_EQ(Ini_PutString(ini, nullptr, "A", "x"), IniErrArgument);
    EXPECT_EQ(Ini_PutString(ini, "S", "A", nullptr), IniErrArgument);
    EXPECT_EQ(Ini_PutInt(nullptr, "S", "A", 1), IniErrArgument);
}

// A read fails for a missing path and for a path that is a folder, and either failure leaves the
// document empty.
TEST_F(Ini, MissingFileLeavesTheDocumentEmpty) {
    EXPECT_EQ(Ini_ReadFromFile(ini, (dir / "none.ini").c_str()), IniErrOpen);
    EXPECT_EQ(Ini_ReadFromFile(ini, dir.c_str()), IniErrRead);
    int result = -1;
    EXPECT_EQ(Get("GENERAL INFO", "FILE TYPE:", &result), "");
    EXPECT_EQ(result, IniNotFound);
    EXPECT_EQ(Ini_NumberOfSections(ini), 0);
}

// The limit is 16 MiB, and one byte over refuses the whole input, from a buffer or a file, before
// any item is taken.
TEST_F(Ini, OversizedInputIsRefusedWhole) {
    std::string text = "[S]\nA=1\n";
    text.resize((size_t(16) << 20) + 1, '\n'); // one byte over the 16 MiB accepted
    EXPECT_EQ(Ini_ReadFromBuffer(ini, text.data(), text.size()), IniErrTooLarge);
    WriteFile(text);
    EXPECT_EQ(Ini_ReadFromFile(ini, path.c_str()), IniErrTooLarge);
    EXPECT_EQ(Ini_NumberOfSections(ini), 0);
}

TEST_F(Ini, ReadingAppendsToTheDocument) {
    Ini_PutInt(ini, "A", "X", 1);
    const std::string text = "[B]\nY=2\n";
    ASSERT_EQ(Ini_ReadFromBuffer(ini, text.data(), text.size()), IniOk);
    EXPECT_EQ(Written(), Line("[A]") + Line("X = 1") + CRLF + Line("[B]") + Line("Y = 2") + CRLF);
}

// The file-size limit makes the write fail part-way, even for root. Runs in a child.
[[noreturn]] void WriteUnderSizeLimit(IniDoc ini, const std::string& path, rlim_t bytes) {
    // Ignoring SIGXFSZ turns the size-limit breach into a failed write instead of killing the
    // child. The exit code tells whether the call returned IniErrWrite.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::exit(Ini_WriteToFile(ini, path.c_str()) == IniErrWrite ? 0 : 1);
}

// The 50000-byte value cannot fit under the 4096-byte limit. The old file must stay byte for byte,
// and no leftover file may remain. A target in a missing folder also fails and creates nothing.
TEST_F(Ini, FailedWriteLeavesTheOldFile) {
    const std::string old = Line("[OLD]") + Line("KEEP = 1") + CRLF;
    WriteFile(old);
    Ini_PutString(ini, "NEW", "BIG", std::string(50000, 'n').c_str());
    EXPECT_EXIT(WriteUnderSizeLimit(ini, path, 4096), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(Listing(), std::vector<std::string>{"Parameter.ini"});

    const std::string elsewhere = (dir / "no folder" / "x.ini").string();
    EXPECT_LT(Ini_WriteToFile(ini, elsewhere.c_str()), 0);
    EXPECT_EQ(Listing(), std::vector<std::string>{"Parameter.ini"});
}

// Replacing a longer file must leave no tail of old bytes, and the owner-only permissions must
// survive.
TEST_F(Ini, WriteReplacesTheFileAndKeepsItsPermissions) {
    WriteFile("old contents that are longer than the new ones\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    Ini_PutInt(ini, "S", "A", 1);
    EXPECT_EQ(Written(), Line("[S]") + Line("A = 1") + CRLF);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Listing(), std::vector<std::string>{"Parameter.ini"});
}

// Each call refuses a null document, a null buffer, tag or output pointer, or an empty path with a
// negative result. Ini_Dispose takes a null document without failing.
TEST_F(Ini, NullArgumentsAreRefused) {
    char buffer[4];
    int32_t i = 0;
    EXPECT_LT(Ini_ReadFromFile(nullptr, path.c_str()), 0);
    EXPECT_LT(Ini_ReadFromBuffer(ini, nullptr, 1), 0);
    EXPECT_LT(Ini_WriteToFile(ini, ""), 0);
    EXPECT_LT(Ini_GetInt(ini, "S", nullptr, &i), 0);
    EXPECT_LT(Ini_GetInt(ini, "S", "T", nullptr), 0);
    EXPECT_LT(Ini_GetStringIntoBuffer(nullptr, "S", "T", buffer, sizeof buffer), 0);
    EXPECT_LT(Ini_NumberOfSections(nullptr), 0);
    Ini_Dispose(nullptr);
}

} // namespace
