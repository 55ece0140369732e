// The command-line companion as a program against the virtual sensor over TCP
// and a pseudo-terminal: round trips through files, diff, the exit codes and
// reasons of every failure, and files shared with the tool.
#include "../unit/files_param_layout.h"
#include "../unit/record_lines.h"
#include "core/record_reader.h"
#include "params/params.h"
#include "platform/popup.h"
#include "platform/ui.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include "plausible_set.h"
#include "scripted_peer.h"
#include "sim_process.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int code;
    std::string out, err;
};

// Runs the companion once with exactly the given arguments and waits up to 60 s. A run that does
// not finish gives code -1 with "did not finish" as its error text. A run that does not exit
// normally, such as one ended by a signal, gives -2. Neither value can be mistaken for the tool's
// own exit codes 0 to 6 that the tests check.
CliRun Cli(const std::vector<std::string>& args) {
    QProcess p;
    QStringList list;
    for (const std::string& a : args)
        list << QString::fromStdString(a);
    p.start(K4_CLI_PATH, list);
    if (!p.waitForFinished(60000))
        return {-1, "", "did not finish"};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2,
            p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// Reads the whole file as binary, so "\r\n" line ends arrive unchanged. A file that cannot be
// opened gives an empty string, which lets the record tests poll a file before the tool has
// created it.
std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Binary mode keeps the "\r\n" line ends of the generated files exactly as built, and the
// temporary stream replaces any earlier content of the file.
void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The reference set of the tests, built from the plausible image's parameter block and teach
// table.
files::Set PlausibleSet() {
    const ParaSetImage image = PlausibleImage();
    return files::FromRecord(image.para, image.teach);
}

// A loopback port nobody listens on: bound once, then released.
int ClosedPort() {
    // The zeroed address has port 0, so bind makes the system pick a free loopback port, and
    // getsockname reads that port back. Closing the socket leaves the port with no listener, so a
    // connection to it is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// The two ways the companion reaches the virtual sensor; each parameterised test runs once for
// each value.
enum class Link { Tcp, Pty };

// Each test gets its own sensor object and its own scratch folder; the link arguments are read
// from that sensor.
class CliTest : public ToolFixture, public ::testing::WithParamInterface<Link> {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        dir = files::NewFolder("k4cli");
    }
    // Tears down in the reverse order of SetUp: the scratch folder and everything the companion
    // wrote into it go first, then the base fixture.
    void TearDown() override {
        fs::remove_all(dir);
        ToolFixture::TearDown();
    }
    std::string In(const char* name) const { return (dir / name).string(); }
    std::vector<std::string> LinkArgs() const {
        if (GetParam() == Link::Tcp)
            return {"--tcp", "127.0.0.1:" + std::to_string(sensor.tcpPort())};
        return {"--com", std::to_string(sensor.comNumber())};
    }
    CliRun Do(std::vector<std::string> args) const {
        for (const std::string& a : LinkArgs())
            args.push_back(a);
        return Cli(args);
    }

    SimProcess sensor;
    fs::path dir;
};

// Writes set 1 in EEPROM and reads the same place back, then reads with no --set or --memory. That
// last file must differ, which shows that the send touched only set 1 in EEPROM.
TEST_P(CliTest, SendThenGetGivesTheSameFileBackByteForByte) {
    std::string file = files::ParameterFile(PlausibleSet());
    WriteBytes(In("in.ini"), file);
    CliRun sent = Do({"send", In("in.ini"), "--set", "1", "--memory", "eeprom"});
    ASSERT_EQ(sent.code, 0) << sent.err;
    CliRun got = Do({"get", In("out.ini"), "--set", "1", "--memory", "eeprom"});
    ASSERT_EQ(got.code, 0) << got.err;
    // The comparison covers every byte, line ends included, so a reformatted file fails even when
    // its values are equal.
    EXPECT_EQ(Bytes(In("out.ini")), file);
    // Set 0 was left alone.
    CliRun other = Do({"get", In("set0.ini")});
    ASSERT_EQ(other.code, 0) << other.err;
    EXPECT_NE(Bytes(In("set0.ini")), file);
}

// When the file equals the sensor, diff exits 0 and prints nothing. Otherwise it exits 1 and
// prints one line per changed key as "[SECTION] KEY: file -> sensor". The file's 650 against the
// sensor's 640 gives "POWER: 650 -> 640".
TEST_P(CliTest, DiffNamesExactlyTheChangedKeys) {
    std::string file = files::ParameterFile(PlausibleSet());
    WriteBytes(In("in.ini"), file);
    ASSERT_EQ(Do({"send", In("in.ini")}).code, 0);
    CliRun same = Do({"diff", In("in.ini")});
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, "");

    // WithLine replaces the named key's line inside the named section, so each edit changes one
    // value only.
    std::string changed = files::WithLine(file, "PARAMETER", "POWER", "POWER = 650");
    changed = files::WithLine(changed, "TEACH VECTOR 7", "HOLD", "HOLD = 99");
    WriteBytes(In("changed.ini"), changed);
    CliRun differ = Do({"diff", In("changed.ini")});
    EXPECT_EQ(differ.code, 1) << differ.err;
    // The parameter line comes before the teach line, in the order of the file's sections.
    EXPECT_EQ(differ.out, "[PARAMETER] POWER: 650 -> 640\n[TEACH VECTOR 7] HOLD: 99 -> 17\n");
}

// Both sets hold `stored` in EEPROM and `working` in RAM, which differs from it
// in two parameters and one teach cell.
class CliEepromTest : public CliTest {
  protected:
    // Stored goes to set 0 and to set 1 in EEPROM first, and working is sent to both sets last.
    // What the tests then read back from RAM is working, 650, 3 and 777 against the stored 640, 4
    // and 702.
    void SetUp() override {
        CliTest::SetUp();
        stored = files::ParameterFile(PlausibleSet());
        working = files::WithLine(stored, "PARAMETER", "POWER", "POWER = 650");
        working = files::WithLine(working, "PARAMETER", "GAIN", "GAIN = 3");
        working = files::WithLine(working, "TEACH VECTOR 7", "CELL 2", "CELL 2 = 777");
        WriteBytes(In("stored.ini"), stored);
        WriteBytes(In("working.ini"), working);
        ASSERT_EQ(Do({"send", In("stored.ini")}).code, 0);
        ASSERT_EQ(Do({"send", In("stored.ini"), "--set", "1", "--memory", "eeprom"}).code, 0);
        for (const char* set : {"0", "1"})
            ASSERT_EQ(Do({"send", In("working.ini"), "--set", set}).code, 0);
    }
    // Reads one set's RAM into ram.ini, overwriting the file on each call. EXPECT rather than
    // ASSERT keeps the helper returning, so a failed get shows up as a byte mismatch in the
    // caller.
    std::string RamOf(const char* set) {
        CliRun got = Do({"get", In("ram.ini"), "--set", set});
        EXPECT_EQ(got.code, 0) << got.err;
        return Bytes(In("ram.ini"));
    }
    std::string stored, working;
};

// With no file, diff compares RAM, the first column, with EEPROM, the second, in set 0 unless
// --set is given. In JSON each teach entry also carries row and column, taken from "TEACH VECTOR
// 7" and "CELL 2".
TEST_P(CliEepromTest, DiffAgainstEepromListsTheThreeDifferencesAndLeavesRamAsItWas) {
    CliRun text = Do({"diff", "--against", "eeprom"});
    EXPECT_EQ(text.code, 1) << text.err;
    EXPECT_EQ(text.out, "[PARAMETER] POWER: 650 -> 640\n[PARAMETER] GAIN: 3 -> 4\n"
                        "[TEACH VECTOR 7] CELL 2: 777 -> 702\n");

    CliRun json = Do({"diff", "--against", "eeprom", "--set", "1", "--json"});
    EXPECT_EQ(json.code, 1) << json.err;
    QJsonParseError error{};
    QJsonObject all = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out;
    EXPECT_EQ(
        all,
        (QJsonObject{
            {"set", 1},
            {"first", "RAM"},
            {"second", "EEPROM"},
            {"differences",
             QJsonArray{
                 QJsonObject{
                     {"section", "PARAMETER"}, {"key", "POWER"}, {"first", 650}, {"second", 640}},
                 QJsonObject{
                     {"section", "PARAMETER"}, {"key", "GAIN"}, {"first", 3}, {"second", 4}},
                 QJsonObject{{"section", "TEACH VECTOR 7"},
                             {"key", "CELL 2"},
                             {"row", 7},
                             {"column", 2},
                             {"first", 777},
                             {"second", 702}}}}}))
        << json.out;
    // Order 4 loads both sets; both are back in RAM.
    EXPECT_EQ(RamOf("0"), working);
    EXPECT_EQ(RamOf("1"), working);

    // Once working is also in set 0's EEPROM, both forms report nothing and exit 0. The text form
    // prints nothing, and the JSON form still prints an object whose "differences" array is empty.
    ASSERT_EQ(Do({"send", In("working.ini"), "--memory", "eeprom"}).code, 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"diff", "--against", "eeprom"}, {"diff", "--against", "eeprom", "--json"}}) {
        CliRun none = Do(args);
        EXPECT_EQ(none.code, 0) << none.err;
        // The text form has three arguments and the JSON form four, so the argument count tells
        // which output to check.
        if (args.size() == 3)
            EXPECT_EQ(none.out, "");
        else
            EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(none.out))["differences"],
                      QJsonArray{})
                << none.out;
    }
}

TEST_P(CliEepromTest, AFileAgainstEepromLeavesRamAsItWas) {
    // A file given with --memory eeprom is compared with EEPROM, not with RAM. The file's values
    // come first in each line, and RAM must still read back as working afterwards.
    CliRun diff = Do({"diff", In("working.ini"), "--memory", "eeprom"});
    EXPECT_EQ(diff.code, 1) << diff.err;
    EXPECT_EQ(diff.out, "[PARAMETER] POWER: 650 -> 640\n[PARAMETER] GAIN: 3 -> 4\n"
                        "[TEACH VECTOR 7] CELL 2: 777 -> 702\n");
    EXPECT_EQ(RamOf("0"), working);
}

TEST_P(CliEepromTest, AFailedWriteBackSaysThatRamHoldsTheEepromSet) {
    // A fault scripted into the sensor makes the diff fail part way through. The diff then exits 2
    // and prints no differences. Its error text states the sensor's resulting state, and once
    // faults are cleared, set 1's RAM reads back as the EEPROM content, stored, not working.
    ASSERT_EQ(sensor.Command("fault 1 status 1 0"), "ok\n");
    CliRun diff = Do({"diff", "--against", "eeprom"});
    EXPECT_EQ(diff.code, 2) << diff.err;
    EXPECT_EQ(diff.out, "");
    EXPECT_NE(diff.err.find("THE SENSOR'S RAM NOW HOLDS THE EEPROM SET"), std::string::npos)
        << diff.err;
    ASSERT_EQ(sensor.Command("fault clear"), "ok\n");
    EXPECT_EQ(RamOf("1"), stored);
}

TEST_P(CliTest, IdentifyShowsFirmwareNameAndSerial) {
    CliRun r = Do({"identify"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Each field sits on its own line; the serial number 4711 is the one the virtual sensor
    // reports.
    EXPECT_NE(r.out.find("FIRMWARE: KANDELO4 QVX V1.1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ACCEPTED: yes\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SERIAL NUMBER: 4711\n"), std::string::npos) << r.out;
}

// One damaged input for send: a label for messages, the file bytes, the exit code send must give
// and a piece of its one-line reason.
struct FileFault {
    const char* name;
    std::string bytes;
    int sendCode;
    const char* reason;
};

// Code 5 covers files refused before anything is sent: a wrong type, a wrong version or missing
// values. Code 6 covers a file that was sent but whose out-of-range value the sensor reset, here
// AVERAGE = 60000, counted as one reset.
TEST_P(CliTest, RefusedFilesAndPlausibilityGiveTheirCodeAndReason) {
    std::string good = files::ParameterFile(PlausibleSet());
    const FileFault cases[] = {
        {"other type",
         files::WithLine(good, "GENERAL INFO", "FILE TYPE:", "FILE TYPE: = \"Panel Settings\""), 5,
         "is not a parameter file"},
        {"other version",
         files::WithLine(good, "GENERAL INFO",
                         "SCOPE VERSION:", "SCOPE VERSION: = \"KANDELO4 QVX Scope V1.0\""),
         5, "is not of scope version"},
        {"missing key", files::WithLine(good, "TEACH VECTOR 7", "HOLD", ""), 5,
         "lacks valid values for: TEACH VECTOR 7"},
        {"out of range", files::WithLine(good, "PARAMETER", "AVERAGE", "AVERAGE = 60000"), 6,
         "the sensor reset 1 values"},
    };
    for (const FileFault& c : cases) {
        WriteBytes(In("case.ini"), c.bytes);
        CliRun sent = Do({"send", In("case.ini")});
        EXPECT_EQ(sent.code, c.sendCode) << c.name << ": " << sent.err;
        EXPECT_NE(sent.err.find(c.reason), std::string::npos) << c.name << ": " << sent.err;
        // Exactly one newline means the whole reason is a single line on stderr.
        EXPECT_EQ(std::count(sent.err.begin(), sent.err.end(), '\n'), 1) << c.name;
        // A file refused for its content is refused by diff too, with exit code 2.
        if (c.sendCode == 5) {
            EXPECT_EQ(Do({"diff", In("case.ini")}).code, 2) << c.name;
        }
    }
    // A path that does not exist gives the same code 5 as a refused file.
    CliRun missing = Do({"send", In("nowhere.ini")});
    EXPECT_EQ(missing.code, 5);
    EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
}

TEST_P(CliTest, AFileFromGetLoadsInTheToolWithoutAQuestion) {
    WriteBytes(In("in.ini"), files::ParameterFile(PlausibleSet()));
    ASSERT_EQ(Do({"send", In("in.ini")}).code, 0);
    ASSERT_EQ(Do({"get", In("got.ini")}).code, 0);

    // Memory choice 3 is set only around the GET click and restored to 1 right after, before any
    // assertion can stop the test.
    ParaPanels().ParaMemory = 3;
    SetCtrlDimmed(Panels().MainPanel, MAIN_GET, false);
    // Scripts the file dialog to answer with the companion's file, so the click loads that file
    // without a person choosing it.
    PopupAnswerPath(In("got.ini"), FileSelectExisting);
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GET, Ev::Commit), 0);
    ParaPanels().ParaMemory = 1;
    // Exactly one popup entry is allowed; on failure the message prints the last entry's text.
    ASSERT_EQ(PopupLog().size(), 1u) << PopupLog().back().text;
    GetPanelValues();
    // The panel values are read into the working copy before it is compared with the reference
    // set.
    files::ExpectSame(files::FromWorkingCopy(), PlausibleSet());
}

// The reverse direction: the tool saves the working copy through SEND into a new file chosen by
// the scripted dialog. The companion then sends that file with code 0, and diff finds nothing
// between the file and the sensor.
TEST_P(CliTest, AFileSavedByTheToolIsAcceptedBySend) {
    files::ToWorkingCopy(PlausibleSet());
    SetPanelValues();
    ParaPanels().ParaMemory = 3;
    SetCtrlDimmed(Panels().MainPanel, MAIN_SEND, false);
    PopupAnswerPath(In("saved.ini"), FileSelectNew);
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_SEND, Ev::Commit), 0);
    ParaPanels().ParaMemory = 1;
    CliRun sent = Do({"send", In("saved.ini")});
    EXPECT_EQ(sent.code, 0) << sent.err;
    CliRun same = Do({"diff", In("saved.ini")});
    EXPECT_EQ(same.code, 0) << same.out << same.err;
}

// Counts the data lines below the column header. The header line is found by "DATE\t" and skipped
// up to its "\r\n", and each newline after it counts one line. A file without the header yet, for
// example one not yet written, counts 0.
size_t DataLines(const std::string& bytes) {
    size_t body = bytes.find("DATE\t");
    if (body == std::string::npos)
        return 0;
    body = bytes.find("\r\n", body) + 2;
    return size_t(std::count(bytes.begin() + long(body), bytes.end(), '\n'));
}

TEST_P(CliTest, RecordWritesTheFramesAndCtrlCKeepsEveryLine) {
    // Three frames at 0.05 s intervals must give exactly three data lines.
    CliRun three = Do({"record", In("three.dat"), "--frames", "3", "--interval", "0.05"});
    ASSERT_EQ(three.code, 0) << three.err;
    std::string bytes = Bytes(In("three.dat"));
    // rfind with position 0 can match only at index 0, so this checks that the file begins with a
    // newline.
    EXPECT_EQ(bytes.rfind("\n", 0), 0u);
    EXPECT_EQ(DataLines(bytes), 3u) << bytes;

    // With --frames 0 the recording runs until it is stopped. It is started directly, rather than
    // through Cli, so the test can signal it while it runs.
    QProcess endless;
    QStringList args = {
        "record", QString::fromStdString(In("endless.dat")), "--frames", "0", "--interval", "0.02"};
    for (const std::string& a : LinkArgs())
        args << QString::fromStdString(a);
    endless.start(K4_CLI_PATH, args);
    QElapsedTimer clock;
    clock.start();
    // waitForReadyRead(50) serves as a pause of at most 50 ms between polls of the file. Polling
    // gives up after 20 s.
    while (DataLines(Bytes(In("endless.dat"))) < 5 && clock.elapsed() < 20000)
        endless.waitForReadyRead(50);
    ASSERT_GE(DataLines(Bytes(In("endless.dat"))), 5u) << "five lines before Ctrl-C";
    ::kill(pid_t(endless.processId()), SIGINT);
    ASSERT_TRUE(endless.waitForFinished(20000));
    EXPECT_EQ(endless.exitCode(), 0);
    std::string kept = Bytes(In("endless.dat"));
    EXPECT_GE(DataLines(kept), 5u);
    EXPECT_EQ(kept.substr(kept.size() - 2), "\r\n");
}

// A recording that runs while the test acts on the sensor; stderr is read as it comes.
struct RunningRecord {
    RunningRecord(const std::vector<std::string>& args) {
        QStringList list;
        for (const std::string& a : args)
            list << QString::fromStdString(a);
        // The read channel is stderr, so waitForReadyRead in the helpers below wakes on the
        // companion's messages.
        process.setReadChannel(QProcess::StandardError);
        process.start(K4_CLI_PATH, list);
    }
    // A redirected stderr shows no progress, so the file tells how far it is.
    void WaitForLines(const std::string& file, size_t lines) {
        QElapsedTimer clock;
        clock.start();
        // Polls the file in steps of at most 50 ms for up to 20 s.
        while (DataLines(Bytes(file)) < lines && clock.elapsed() < 20000)
            process.waitForReadyRead(50);
        ASSERT_GE(DataLines(Bytes(file)), lines) << "the recording did not reach " << lines;
    }
    void WaitFor(const std::string& text) {
        // Keeps reading stderr until the text appears or 20 s pass with no new output.
        while (err.find(text) == std::string::npos && process.waitForReadyRead(20000))
            err += process.readAllStandardError().toStdString();
    }
    // Waits up to 60 s for the end. A timeout gives -1, otherwise the rest of stderr is collected
    // before the exit code is returned.
    int Finish() {
        if (!process.waitForFinished(60000))
            return -1;
        err += process.readAllStandardError().toStdString();
        return process.exitCode();
    }
    QProcess process;
    std::string err;
};

// Twelve frames at 0.25 s with up to 30 s to reconnect. The drop is started after three lines, so
// lines exist on both sides of the gap.
TEST_P(CliTest, RecordGetsTheSameSensorBackAfterADropAndNamesTheGap) {
    std::vector<std::string> args = {"record",     In("gap.dat"), "--frames",    "12",
                                     "--interval", "0.25",        "--reconnect", "30"};
    for (const std::string& a : LinkArgs())
        args.push_back(a);
    RunningRecord r(args);
    r.WaitForLines(In("gap.dat"), 3);
    EXPECT_EQ(sensor.Command("drop 3"), "ok\n");
    ASSERT_EQ(r.Finish(), 0) << r.err;
    // stderr is a pipe here, so the companion prints no "recorded" progress.
    EXPECT_EQ(r.err.find("recorded "), std::string::npos) << "no progress off a terminal";
    EXPECT_NE(r.err.find("reconnecting... attempt"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("sensor back: QVX VIRTUAL SENSOR, serial number 4711"), std::string::npos);
    // Twelve lines in all: the drop costs time but no requested frame.
    EXPECT_EQ(DataLines(Bytes(In("gap.dat"))), 12u) << "every line before and after the gap";
    std::string out = r.process.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("12 frames -> "), std::string::npos) << out;
    // The stdout summary names the frame count and then names the gap on a line of its own.
    EXPECT_NE(out.find("\ngap "), std::string::npos) << out;
}

// The drop outlasts the 2 s allowed for reconnecting. The run then ends with code 3, the same code
// as a sensor that cannot be reached at all, and its message quotes the 2 s.
TEST_P(CliTest, RecordGivesUpWithTheLinkCodeWhenTheDropOutlastsTheReconnectTime) {
    std::vector<std::string> args = {"record",     In("lost.dat"), "--frames",    "0",
                                     "--interval", "0.05",         "--reconnect", "2"};
    for (const std::string& a : LinkArgs())
        args.push_back(a);
    RunningRecord r(args);
    r.WaitForLines(In("lost.dat"), 3);
    EXPECT_EQ(sensor.Command("drop 30"), "ok\n");
    EXPECT_EQ(r.Finish(), 3) << "the link code: " << r.err;
    EXPECT_NE(r.err.find("NO SENSOR WITHIN 2 S"), std::string::npos) << r.err;
    // A leading newline puts the tool's error on a line of its own after any earlier output.
    EXPECT_NE(r.err.find("\nkandelo4-qvx-cli: "), std::string::npos) << "on a line of its own";
    const size_t lines = DataLines(Bytes(In("lost.dat")));
    EXPECT_GE(lines, 3u);
    std::string out = r.process.readAllStandardOutput().toStdString();
    // The summary's count must equal the data lines actually in the file, and it marks the
    // recording as ended early.
    EXPECT_NE(out.find(std::to_string(lines) + " frames -> " + In("lost.dat") +
                       " (recording ended early)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(sensor.Command("drop 0"), "ok\n");
}

// Replies damaged on the way (bad CRC, stray bytes, cut short), the firmware text cut
// short while the sensor is sought again: each costs a gap, never a line of zeros.
TEST_P(CliTest, RecordGoesOnAfterDamagedRepliesAndWritesNoDamagedLine) {
    // Eight frames, with five damaging faults scripted once a first line exists. Each fault costs
    // a gap, but the run must still end with code 0 and eight whole lines.
    std::vector<std::string> args = {"record", In("damaged.dat"), "--frames", "8", "--interval",
                                     "0.1",    "--reconnect",     "30"};
    for (const std::string& a : LinkArgs())
        args.push_back(a);
    RunningRecord r(args);
    r.WaitForLines(In("damaged.dat"), 1);
    for (const char* fault : {"fault 8 short 10", "fault 7 short 10", "fault 8 datacrc",
                              "fault 8 hdrcrc", "fault 8 garbage 5"})
        ASSERT_EQ(sensor.Command(fault), "ok\n") << fault;
    ASSERT_EQ(r.Finish(), 0) << r.err;
    RecordData data = ReadRecordFile(In("damaged.dat"));
    ASSERT_EQ(data.Lines(), 8u);
    // The last signal column holds the temperature. Every line must show at least 30 there, so a
    // line built from a zeroed or damaged frame would fail.
    for (int16_t temperature : data.values[recfmt::Signals - 1])
        EXPECT_GE(temperature, 30) << "a line from a damaged frame";
    std::string out = r.process.readAllStandardOutput().toStdString();
    // Damage in a row leaves one stretch without lines, named once.
    EXPECT_GE(std::count(out.begin(), out.end(), '\n'), 1 + 1) << "no gap named: " << out;
}

// hwinfo writes a file typed "Hardware Initial File" whose [HARDWARE INFO] section starts at DATA
// Line0001 and which also holds the sensor's parameter sections, here the set just sent.
TEST_P(CliTest, HwinfoWritesTheSnapshotOfTheSensor) {
    WriteBytes(In("in.ini"), files::ParameterFile(PlausibleSet()));
    ASSERT_EQ(Do({"send", In("in.ini")}).code, 0);
    CliRun r = Do({"hwinfo", In("hw.ini")});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string bytes = Bytes(In("hw.ini"));
    EXPECT_NE(bytes.find("FILE TYPE: = \"Hardware Initial File\""), std::string::npos);
    EXPECT_NE(bytes.find("[HARDWARE INFO]\r\nDATA Line0001 = \""), std::string::npos) << bytes;
    // Its parameter sections are the sensor's set.
    EXPECT_NE(bytes.find(files::ParameterSection(PlausibleSet())), std::string::npos);
}

// The name function makes each run end in Tcp or Pty, so a failure names its link.
INSTANTIATE_TEST_SUITE_P(Links, CliTest, ::testing::Values(Link::Tcp, Link::Pty),
                         [](const auto& test) { return test.param == Link::Tcp ? "Tcp" : "Pty"; });
INSTANTIATE_TEST_SUITE_P(Links, CliEepromTest, ::testing::Values(Link::Tcp, Link::Pty),
                         [](const auto& test) { return test.param == Link::Tcp ? "Tcp" : "Pty"; });

// Three kinds of failure. A port with no listener gives code 3 and "cannot open". A peer reporting
// other firmware gives code 4, and no output file is created. Bad arguments give code 2 with "see
// --help".
TEST(CliFailures, NoSensorWrongFirmwareAndBadArguments) {
    int unused = ClosedPort();
    CliRun none = Cli({"identify", "--tcp", "127.0.0.1:" + std::to_string(unused)});
    EXPECT_EQ(none.code, 3) << none.err;
    EXPECT_NE(none.err.find("cannot open 127.0.0.1:"), std::string::npos) << none.err;

    ScriptedPeer peer = ScriptedPeer::Tcp();
    // The firmware text is zero-padded to 72 bytes in the reply to order 1. The companion's
    // message shortens "KANDELO4 QVX V1.2.0 B" to "KANDELO4 QVX V1.2".
    std::vector<uint8_t> firmware(72, 0);
    std::string text = "KANDELO4 QVX V1.2.0 B";
    std::copy(text.begin(), text.end(), firmware.begin());
    peer.Script({{ResponseFrame(1, 0, firmware)}}, true);
    CliRun wrong =
        Cli({"get", "/tmp/k4cli-never.ini", "--tcp", "127.0.0.1:" + std::to_string(peer.port())});
    EXPECT_EQ(wrong.code, 4) << wrong.err;
    EXPECT_NE(wrong.err.find("firmware KANDELO4 QVX V1.2 is not KANDELO4 QVX V1.1"),
              std::string::npos)
        << wrong.err;
    EXPECT_FALSE(fs::exists("/tmp/k4cli-never.ini"));
    peer.Stop();

    // Each list is refused with code 2 and a pointer to --help: no command, an unknown command, a
    // missing file, a set or memory that is not offered, two links at once, an option the command
    // does not take, or a diff combination that conflicts.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"fly"},
                                               {"get"},
                                               {"get", "f.ini", "--set", "2"},
                                               {"send", "f.ini", "--memory", "flash"},
                                               {"identify", "--com", "1", "--tcp", "h:1"},
                                               {"record", "f.dat"},
                                               {"identify", "--baud", "115200"},
                                               {"diff", "f.ini", "--against", "eeprom"},
                                               {"diff", "--against", "eeprom", "--memory", "ram"},
                                               {"diff", "--against", "file"},
                                               {"get", "f.ini", "--json"}}) {
        CliRun bad = Cli(args);
        EXPECT_EQ(bad.code, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(bad.err.find("see --help"), std::string::npos) << bad.err;
    }
    CliRun help = Cli({"--help"});
    EXPECT_EQ(help.code, 0);
    // --help must list every command together with its argument.
    for (const char* command : {"identify", "get FILE", "send FILE", "diff FILE", "record FILE",
                                "hwinfo FILE", "stats FILE"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    EXPECT_EQ(Cli({"--version"}).out.rfind("kandelo4-qvx-cli 1.1", 0), 0u);
}

// RED 10, 20, 30, 60 a second apart, a line of another kind, RED 100 an hour
// later; GREEN twice RED, TEMP 41.
TEST(CliStats, PrintsTheStatisticsOfTheSpanAndNamesTheLinesLeftOut) {
    // A temporary path with the process id in its name keeps parallel runs apart.
    std::string path =
        (fs::temp_directory_path() / ("k4stats_" + std::to_string(getpid()))).string();
    std::string bytes = RecordFileHeader("L3");
    // Builds a record line at hour:00:second with GREEN set to twice RED and TEMP at 41. Every
    // other signal stays 0, so each of them shows 0.00 throughout.
    auto line = [](int hour, int second, int16_t red) {
        DataFrame f{};
        f.Red = red;
        f.Green = int16_t(2 * red);
        f.Temp = 41;
        return RecordLineAt(f, hour, 0, second);
    };
    bytes += line(9, 0, 10) + line(9, 1, 20) + line(9, 2, 30) + line(9, 3, 60) + "garbage\r\n" +
             line(10, 3, 100);
    WriteBytes(path, bytes);

    CliRun span =
        Cli({"stats", path, "--from", "03-14-2014 09:00:01", "--to", "03-14-2014 09:00:03"});
    EXPECT_EQ(span.code, 0) << span.err;
    EXPECT_EQ(span.err, "kandelo4-qvx-cli: " + path + " line 10: 13 fields expected, 1 found\n");
    EXPECT_EQ(span.out, path + ": 5 lines in 2 runs\n"
                               "03-14-2014 09:00:01 - 03-14-2014 09:00:03: 3 lines\n"
                               "               MEAN     MIN     MAX    STD DEV\n"
                               "RED           36.67      20      60      20.82\n"
                               "GREEN         73.33      40     120      41.63\n"
                               "BLUE           0.00       0       0       0.00\n"
                               "X s            0.00       0       0       0.00\n"
                               "Y i            0.00       0       0       0.00\n"
                               "INT M          0.00       0       0       0.00\n"
                               "delta C        0.00       0       0       0.00\n"
                               "COLOR          0.00       0       0       0.00\n"
                               "GROUP          0.00       0       0       0.00\n"
                               "TRIGGER        0.00       0       0       0.00\n"
                               "TEMP          41.00      41      41       0.00\n");

    // Without a span all five lines count: mean 220/5 = 44. The squared deviations sum to 5320,
    // divided by 4 gives 1330, whose root is 36.47.
    CliRun all = Cli({"stats", path});
    EXPECT_EQ(all.code, 0) << all.err;
    EXPECT_NE(all.out.find("03-14-2014 09:00:00 - 03-14-2014 10:00:03: 5 lines\n"),
              std::string::npos)
        << all.out;
    EXPECT_NE(all.out.find("RED           44.00      10     100      36.47\n"), std::string::npos)
        << all.out;

    // A span after every line is not an error: code 0 with "no line in the span".
    CliRun none = Cli({"stats", path, "--from", "03-15-2014 00:00:00"});
    EXPECT_EQ(none.code, 0) << none.err;
    EXPECT_NE(none.out.find("no line in the span"), std::string::npos) << none.out;

    // A file without the record header gives code 5, and once the file is removed, the system's
    // "No such file" reason shows.
    WriteBytes(path, "name;red\r\nx;1\r\n");
    CliRun other = Cli({"stats", path});
    EXPECT_EQ(other.code, 5);
    EXPECT_NE(other.err.find(path + " is not a record file"), std::string::npos) << other.err;
    fs::remove(path);
    CliRun missing = Cli({"stats", path});
    EXPECT_EQ(missing.code, 5);
    EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;

    // A time without a date, a --from later than --to, and --from on a command that does not take
    // it are each refused with code 2.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"stats", path, "--from", "09:00:00"},
             {"stats", path, "--from", "03-14-2014 09:00:02", "--to", "03-14-2014 09:00:01"},
             {"get", "f.ini", "--from", "03-14-2014 09:00:00"}}) {
        CliRun bad = Cli(args);
        // The third and fourth arguments are the option and its value, which name the failing
        // case.
        EXPECT_EQ(bad.code, 2) << args[2] << " " << args[3];
        EXPECT_NE(bad.err.find("see --help"), std::string::npos) << bad.err;
    }
}

} // namespace
