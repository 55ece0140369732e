// The commissioning report against the virtual sensor over TCP and a
// pseudo-terminal: the PDF's text from the tool's REPORT... and from the
// companion, a cancelled dialog, RAM and EEPROM that differ, an unreachable
// sensor; and the printout's labels and ring texts against the panels'.
#include "../unit/files_param_layout.h"
#include "core/attr_image.h"
#include "core/para_labels.h"
#include "link/com232.h"
#include "link/para_link.h"
#include "platform/popup.h"
#include "platform/report.h"
#include "shell/resource.h"
#include "shell/shell.h"
#include "tableattr/table_set.h"
#include "tableattr/tableattr.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include "sim_process.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Gets the report's text laid out as on the page, written to standard output, waiting up to 30 s
// for the converter.
std::string PdfText(const std::string& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    p.waitForFinished(30000);
    // Whether the typeface joins "fi" and "fl" depends on the fonts installed;
    // the text is the same either way.
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Replaces the single-character ligatures U+FB01 and U+FB02 with their two letters.
    text.replace(QChar(0xFB01), "fi").replace(QChar(0xFB02), "fl");
    return text.toStdString();
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The row specifications the sensor keeps for the first rows.
std::string Specification(int row) {
    // Row numbers in this text start at 1. Row 0 gets "PART 1 OK".
    return "PART " + std::to_string(row + 1) + " OK";
}

// A teach row as the report prints it: its number, six cells, group, hold and
// row specification.
bool HoldsTeachRow(const std::string& text, int row, const TeachRow& cells) {
    // For row 0, the pattern is a line that begins, after optional spaces, with 1, then the six
    // cells, group, hold and "PART 1 OK", separated by whitespace, and ends at a newline.
    QString pattern = QString(R"(\n\s*%1)").arg(row + 1);
    for (uint16_t cell : cells.cell)
        pattern += QString(R"(\s+%1)").arg(cell);
    pattern += QString(R"(\s+%1\s+%2\s+%3\n)")
                   .arg(cells.group)
                   .arg(cells.hold)
                   .arg(QString::fromStdString(Specification(row)));
    return QRegularExpression(pattern).match(QString::fromStdString(text)).hasMatch();
}

// Page numbers on every page, and more than one page.
void ExpectPageNumbers(const std::string& text) {
    // The total page count is read from "Page 1 of N". Pages 2 to N must then carry the same
    // total.
    QRegularExpressionMatch m =
        QRegularExpression(R"(Page 1 of (\d+))").match(QString::fromStdString(text));
    ASSERT_TRUE(m.hasMatch()) << text;
    int pages = m.captured(1).toInt();
    EXPECT_GT(pages, 1);
    for (int page = 2; page <= pages; ++page)
        EXPECT_TRUE(Holds(text, "Page " + std::to_string(page) + " of " + std::to_string(pages)));
}

// Serial number, every parameter label and the rows in use of set 0.
void ExpectContent(const std::string& text, const files::Set& set, uint16_t serialNumber) {
    EXPECT_TRUE(Holds(text, "SERIAL NUMBER: " + std::to_string(serialNumber))) << text;
    for (const ParaLabel& label : ParaLabels())
        EXPECT_TRUE(Holds(text, label.label)) << label.label;
    // Rows 0 to inUse-1 must be printed. The first row after them must not be.
    int inUse = set.para[6]; // MAX VEC NO
    for (int r = 0; r < inUse; ++r)
        EXPECT_TRUE(HoldsTeachRow(text, r, set.rows[r])) << "row " << r + 1 << "\n" << text;
    EXPECT_FALSE(HoldsTeachRow(text, inUse, set.rows[inUse])) << "a row not in use";
    ExpectPageNumbers(text);
}

// The set in both memories of set 0 (order 3 stores RAM into EEPROM), and
// colours and specifications for the rows.
void PrepareSensor(const files::Set& set) {
    files::ToWorkingCopy(set);
    ASSERT_EQ(AsOperation([] { return WriteParaSet(ToolLink(), 0, MemoryEeprom); }), 1);
    for (int row = 0; row < TableAttrRows; ++row) {
        // Gives rows colours from 0x203040 times row % 7, kept to 24 bits. For example, row 2
        // gives 0x406080 and row 7 gives 0.
        AssignRowColor(row, (0x203040 * (row % 7)) & 0xFFFFFF);
        SetSpecificationText(row, Specification(row));
    }
    // Stores the colours and specification texts into the sensor's EEPROM.
    ASSERT_EQ(AsOperation(SaveTableSettingsToEE), 1);
}

// Sets up a connected sensor holding PanelSet in RAM and EEPROM, with row colours and
// specifications, before each report test.
class ReportSim : public SimSuite {
  protected:
    void SetUp() override {
        SimSuite::SetUp();
        // The reply "ok\n" is the sensor's acceptance of the command.
        ASSERT_EQ(sensor_->Command("plausibility off"), "ok\n");
        ConnectToSim(*sensor_, GetParam());
        ASSERT_GE(ToolLink().OpenStatus, 0) << ToolLink().StatusText;
        ToolLink().LinkOk = 1;
        PrepareSensor(set);
        // Reads the serial number that the report must print.
        ASSERT_EQ(AsOperation([] { return ToolLink().ReadNameSerial(); }), 1);
        ClearStatusBox();
    }
    void TearDown() override {
        DisconnectTransport();
        SimSuite::TearDown();
    }
    // TRY TO CONNECT first: only an identification enables REPORT...; what it
    // said and asked of the sensor is not the report's.
    void Press() {
        // REPORT... is clicked on the connection page, after a successful TRY TO CONNECT there.
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CONNECTION);
        SetButtonsDimmed(0, 0);
        ShowSimOnConnectionPage(*sensor_, GetParam());
        ASSERT_EQ(UserEvent(Panels().ConnectionPage, CONN_CONNECT, Ev::Commit), 0);
        ASSERT_EQ(ToolLink().LinkOk, 1) << StatusBoxText();
        // Clears the status box and the sensor's log after the connection, so the checks see only
        // what REPORT... did.
        ClearStatusBox();
        sensor_->Command("log clear");
        ASSERT_EQ(UserEvent(Panels().ConnectionPage, CONN_REPORT, Ev::Commit), 0);
    }
    // Answers the comment and the print dialog, then clicks REPORT...
    void Report(const std::string& printer) {
        // Both answers are queued before the click: first the comment, then the printer.
        PopupAnswerText("line 7 after the retrofit");
        PopupAnswerPrinter(printer);
        Press();
    }
    std::string Pdf() const { return dir.filePath("report.pdf").toStdString(); }

    // The set PrepareSensor stores and ExpectContent compares against.
    files::Set set = files::PanelSet();
    // The report's directory. Tests check that it stays empty when nothing may be written.
    QTemporaryDir dir;
};

TEST_P(ReportSim, PdfHoldsTheSensorEveryLabelAndTheTeachRowsInUse) {
    Report(PdfPrinterName(Pdf()));
    EXPECT_TRUE(Holds(StatusBoxText(), "REPORT HAS BEEN WRITTEN TO:\n" + Pdf() + "\n"))
        << StatusBoxText();
    EXPECT_TRUE(Holds(StatusBoxText(), "REPORT: READING SET 1 FROM RAM AND EEPROM...\n"));
    // The report is the only file in the directory.
    EXPECT_EQ(fs::directory_iterator(dir.path().toStdString())->path().filename(), "report.pdf");
    std::string text = PdfText(Pdf());
    ExpectContent(text, set, ToolLink().SerialNumber);
    EXPECT_TRUE(Holds(text, "line 7 after the retrofit"));
    EXPECT_TRUE(Holds(text, GetParam() == Link::Tcp ? "CONNECTION: TCP/IP" : "CONNECTION: RS232"));
    // Two parameters checked as label and printed value on one line.
    for (const char* line : {R"(POWER MODE\s+DYN\n)", R"(CORRECTION VALUE RED\s+1.5000000\n)"})
        EXPECT_TRUE(QRegularExpression(line).match(QString::fromStdString(text)).hasMatch())
            << line;
}

TEST_P(ReportSim, ACancelledQuestionWritesNothingAndSaysNothing) {
    // With a comment and no printer, the comment dialog and the print dialog come up. Without a
    // comment, only the comment dialog does, so the report stops there.
    for (bool commentGiven : {true, false}) {
        SCOPED_TRACE(commentGiven);
        sensor_->Command("log clear");
        PopupLogClear();
        if (commentGiven)
            PopupAnswerText("not printed"); // and no printer chosen
        Press();
        EXPECT_EQ(PopupLog().size(), commentGiven ? 2u : 1u);
        EXPECT_TRUE(fs::is_empty(dir.path().toStdString()));
        EXPECT_EQ(StatusBoxText(), "");
        EXPECT_TRUE(LoggedRequests(*sensor_).empty()) << "the sensor is left alone";
    }
}

TEST_P(ReportSim, RamThatDiffersFromEepromIsSaidWithTheDifference) {
    files::Set ram = set;
    // Parameter 0 is POWER. RAM gets 650 while EEPROM keeps the set's value.
    ram.para[0] = 650; // POWER
    files::ToWorkingCopy(ram);
    ASSERT_EQ(AsOperation([] { return WriteParaSet(ToolLink(), 0, MemoryRam); }), 1);
    Report(PdfPrinterName(Pdf()));
    std::string text = PdfText(Pdf());
    // The text is split at the two set headings, so the difference is checked under SET 0 and
    // agreement under SET 1.
    size_t set0 = text.find("SET 0"), set1 = text.find("SET 1");
    ASSERT_LT(set0, set1) << text;
    std::string first = text.substr(set0, set1 - set0), second = text.substr(set1);
    EXPECT_TRUE(Holds(first, "RAM AND EEPROM DO NOT AGREE")) << first;
    EXPECT_TRUE(Holds(first, "[PARAMETER] POWER: 650 -> 700")) << first;
    EXPECT_TRUE(Holds(second, "RAM AND EEPROM AGREE.")) << second;
}

TEST_P(ReportSim, AFailureWritesNothingAndIsSaid) {
    // The folder "gone" does not exist, so this path cannot be written.
    const std::string unwritable = dir.filePath("gone/report.pdf").toStdString();
    const struct {
        const char* fault; // on the table-attribute read, or none
        std::string pdf, said;
    } cases[] = {
        {"", unwritable, "ATTENTION!   REPORT COULD NOT BE WRITTEN TO:\n" + unwritable + "\n\n"},
        {"fault 184 hdrcrc", Pdf(), "ATTENTION! \nRECEIVED HEADER FRAME IS INCORRECT!\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // Each case connects anew, so a case does not depend on the state the case before left.
        ConnectToSim(*sensor_, GetParam());
        ClearStatusBox();
        // The first case has no fault command. It fails only at writing the file.
        if (*c.fault) {
            ASSERT_EQ(sensor_->Command(c.fault), "ok\n");
        }
        Report(PdfPrinterName(c.pdf));
        EXPECT_TRUE(Holds(StatusBoxText(), c.said)) << StatusBoxText();
        EXPECT_FALSE(Holds(StatusBoxText(), "HAS BEEN WRITTEN"));
        EXPECT_TRUE(fs::is_empty(dir.path().toStdString()));
        // Clears the fault so the next case reads the sensor without it.
        ASSERT_EQ(sensor_->Command("fault clear"), "ok\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Links, ReportSim, ::testing::Values(Link::Tcp, Link::Pty), LinkName);

struct CompanionRun {
    int code;
    std::string err;
};

// Runs the companion with args for up to 60 s. A run that does not finish gives code -1.
CompanionRun Companion(const QStringList& args) {
    QProcess p;
    p.start(K4_CLI_PATH, args);
    if (!p.waitForFinished(60000))
        return {-1, "did not finish"};
    return {p.exitCode(), p.readAllStandardError().toStdString()};
}

class CompanionReport : public SimSuite {};

TEST_P(CompanionReport, WritesThePdf) {
    ASSERT_EQ(sensor_->Command("plausibility off"), "ok\n");
    ConnectToSim(*sensor_, GetParam());
    files::Set set = files::PanelSet();
    PrepareSensor(set);
    ASSERT_EQ(AsOperation([] { return ToolLink().ReadNameSerial(); }), 1);
    // The tool lets go of the sensor so the companion can open the same port or pseudo-terminal.
    DisconnectTransport();
    QTemporaryDir dir;
    QString pdf = dir.filePath("line7.pdf");
    QStringList link = GetParam() == Link::Tcp
                           ? QStringList{"--tcp", QString("127.0.0.1:%1").arg(sensor_->tcpPort())}
                           : QStringList{"--com", QString::number(sensor_->comNumber())};
    CompanionRun run = Companion(QStringList{"report", pdf, "--comment", "night shift"} + link);
    ASSERT_EQ(run.code, 0) << run.err;
    std::string text = PdfText(pdf.toStdString());
    ExpectContent(text, set, ToolLink().SerialNumber);
    EXPECT_TRUE(Holds(text, "night shift"));
}

INSTANTIATE_TEST_SUITE_P(Links, CompanionReport, ::testing::Values(Link::Tcp, Link::Pty), LinkName);

TEST(CompanionReportFailure, AnUnreachableSensorWritesNothingAndSaysWhy) {
    QTemporaryDir dir;
    QString pdf = dir.filePath("never.pdf");
    // Port 1 on the loopback: nothing listens there.
    CompanionRun run = Companion({"report", pdf, "--tcp", "127.0.0.1:1"});
    // The companion exits with code 3 and writes no file.
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_TRUE(Holds(run.err, "kandelo4-qvx-cli: cannot open 127.0.0.1:1")) << run.err;
    EXPECT_TRUE(fs::is_empty(dir.path().toStdString()));
}

// Whatever the panels name or show, the printout names and shows alike.
TEST(ReportLabels, AreThoseOfThePanelsWithTheirRingTexts) {
    std::vector<CtrlDef> controls = ParameterPageDef().controls;
    // GH_COLORGROUP is the one control taken from the group and hold page.
    for (const CtrlDef& c : GroupHoldPageDef().controls)
        if (c.id == GH_COLORGROUP)
            controls.push_back(c);
    int compared = 0;
    for (const CtrlDef& c : controls) {
        // Only value controls are compared. Other kinds have no parameter label.
        if (c.kind != Ctl::Ring && c.kind != Ctl::Numeric && c.kind != Ctl::Slide &&
            c.kind != Ctl::Binary)
            continue;
        SCOPED_TRACE(c.label);
        auto label = std::find_if(ParaLabels().begin(), ParaLabels().end(),
                                  [&](const ParaLabel& l) { return c.label == l.label; });
        ASSERT_NE(label, ParaLabels().end());
        // The report needs as many ring texts as the panel control has items, and the same text
        // for each item's value.
        EXPECT_EQ(c.items.size(), label->ring.size());
        for (const RingItem& item : c.items)
            EXPECT_EQ(ParaValueText(*label, uint16_t(item.value)), item.label);
        ++compared;
    }
    // The count shows that all 16 value controls were reached.
    EXPECT_EQ(compared, 16);
}

} // namespace
