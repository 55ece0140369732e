// A lost link during GO and a timed recording, against the virtual sensor's drop: the
// loop gets the same sensor back by itself, refuses another one, ends at STOP or when
// the reconnect time is over; the SENSOR field says what holds; the reconnect time
// is kept in the panel settings file.
#include "core/identify.h"
#include "core/record_reader.h"
#include "link/com232.h"
#include "link/events.h"
#include "link/ini_general.h"
#include "live/live.h"
#include "params/params.h"
#include "platform/popup.h"
#include "platform/ui.h"
#include "recorder/recorder.h"
#include "shell/sensor_commands.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The SENSOR field's text while the virtual sensor is named; tests compare against it to see that
// the link holds again after a drop or a failure.
const char* const SimDisplay = "KANDELO4 QVX V1.1-SIM";

// True when `part` occurs anywhere in `text`; an empty `part` always matches, since find returns 0
// for it.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// rfind with start position 0 can only match at the front, so this is a prefix test on the SENSOR
// line; the ellipsis is one character, and three dots would not match.
bool Reconnecting() {
    return SensorLineText().rfind("RECONNECTING…", 0) == 0;
}

// The page in front on the main tab; tests use it to see whether the tool switched to the
// connection page after a failure.
int FrontPage() {
    return GetActiveTabPage(Panels().MainPanel, MAIN_TAB);
}

// Makes the settings file one an older program wrote, without its own
// section for the reconnect time; returns what it held before.
std::string DropReconnectSection(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The pattern takes "[RECONNECT]" and everything up to the next '[' or the end, so the
    // section's keys go with its header; for example "[A]\nx=1\n[RECONNECT]\ns=17\n[B]" becomes
    // "[A]\nx=1\n[B]".
    const QString older =
        QString::fromStdString(text.str()).remove(QRegularExpression("\\[RECONNECT\\][^\\[]*"));
    // The temporary stream truncates the file and is closed at the end of the statement, so reads
    // after this call see the shortened text.
    std::ofstream(file) << older.toStdString();
    // The text before the removal, so a caller can check that the section was there at all.
    return text.str();
}

// Each test of this fixture runs once for each Link value given at the instantiation below,
// against its own virtual sensor process.
class Reconnect : public ToolFixture, public ::testing::WithParamInterface<Link> {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        SensorLink& link = ToolLink();
        ConnectToSim(sensor_, GetParam());
        ASSERT_GE(link.OpenStatus, 0) << link.StatusText;
        // The two reads run as one sensor operation; their results must add up to 2, one for each
        // read that succeeded.
        ASSERT_EQ(AsOperation([&link] { return link.ReadFirmwareId() + link.ReadNameSerial(); }),
                  2);
        // Long enough that a drop is bridged; tests that need the give-up path lower it, as the 2
        // s case does.
        link.ReconnectSeconds = 60;
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
        sensor_.Command("target red");
    }
    void TearDown() override {
        // Sent before the base teardown, while the simulator still runs; remove_all accepts a dir_
        // that was never created.
        sensor_.Command("drop 0");
        fs::remove_all(dir_);
        ToolFixture::TearDown();
    }

    // A new record file chosen on the recorder page, in the given mode.
    std::string RecordFile(int mode) {
        fs::create_directories(dir_);
        std::string path = (dir_ / "Gap.dat").string();
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_RECORDER);
        // The answer must be queued before the commit, because selecting the file opens the dialog
        // inside that event.
        PopupAnswerPath(path, FileSelectNew);
        EXPECT_EQ(UserEvent(Panels().RecorderPage, REC_SELFILE, Ev::Commit), 0);
        // The tests pass 0 for the timed recordings and 3 for the triggered one.
        EXPECT_EQ(UserSetVal(Panels().RecorderPage, REC_MODE, mode), 0);
        return path;
    }

    // GO; `drop` once three frames came; `whileReconnecting` at the first RECONNECTING…
    // (true: done watching); returns when GO ends.
    void GoAndDrop(const std::string& drop, std::function<bool()> whileReconnecting) {
        uint32_t start = LiveData().FrameCount;
        bool dropped = false;
        // mutable lets the copied `dropped` change between calls; During keeps calling until this
        // returns true, which needs the drop done, a RECONNECTING… moment and whileReconnecting's
        // consent.
        During([=, this]() mutable {
            if (!dropped && LiveData().FrameCount >= start + 3) {
                EXPECT_EQ(sensor_.Command(drop), "ok\n");
                dropped = true;
            }
            return dropped && Reconnecting() && whileReconnecting();
        });
        // The GO commit returns only once the loop has ended, so everything during GO happens in
        // the During callback.
        ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    }

    SimProcess sensor_;
    // The process id keeps runs of the suite on one machine from sharing a directory.
    fs::path dir_ = fs::path(testing::TempDir()) / ("reconnect_" + std::to_string(getpid()));
};

TEST_P(Reconnect, GoGetsTheSensorBackAfterADropWithNoUserAction) {
    uint32_t atLoss = 0;
    bool gone = false;
    // At the first RECONNECTING… the frame count is noted and a second watch waits for five
    // further frames, proof that GO gets data again, before pressing STOP.
    GoAndDrop("drop 3", [&] {
        atLoss = LiveData().FrameCount;
        EXPECT_NE(FrontPage(), TAB_CONNECTION) << "the loop's page stays in front";
        During([&] {
            if (LiveData().FrameCount < atLoss + 5)
                return false;
            gone = true;
            UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
            return true;
        });
        return true;
    });
    EXPECT_TRUE(gone) << "frames came again: " << StatusBoxText();
    EXPECT_EQ(SensorLineText(), SimDisplay);
    std::string status = StatusBoxText();
    EXPECT_TRUE(Has(status, "RECONNECTING… ATTEMPT 1, ")) << status;
    EXPECT_TRUE(Has(status, "LINK TO THE SENSOR LOST, LOOKING FOR IT FOR 60 S.")) << status;
    // The advice to reconnect by hand must not appear when the tool got the sensor back itself.
    EXPECT_FALSE(Has(status, "TRY TO CONNECT AGAIN")) << "advice to do what the tool does";
    EXPECT_TRUE(Has(status, "SENSOR IS BACK: QVX VIRTUAL SENSOR, SERIAL NUMBER 4711")) << status;
    EXPECT_FALSE(SensorOperationRunning());
}

// The reconnect time as shipped (what a settings file without its section
// gives) reaches the link through TRY TO CONNECT, and GO bridges a short drop.
TEST_P(Reconnect, TheShippedReconnectTimeBridgesADropDuringGo) {
    // With the link's time zeroed, only the value read from the settings file by TRY TO CONNECT
    // can bridge the drop.
    ToolLink().ReconnectSeconds = 0;
    ShowSimOnConnectionPage(sensor_, GetParam());
    fs::create_directories(dir_);
    const std::string kept = ToolSettings().PanelSettingsPath;
    ToolSettings().PanelSettingsPath = (dir_ / "PanelSettings.cfg").string();
    // The control is stored as 0 and then the section is removed, so reading the file back must
    // give the shipped default and not the 0.
    SetCtrlVal(Panels().ConnectionPage, CONN_RECONNECT, 0);
    StorePanelSettings();
    DropReconnectSection(ToolSettings().PanelSettingsPath);
    GetConnectionSettingsFromFile();
    // The test's file is only used for the store and read; the fixture's path is put back before
    // connecting.
    ToolSettings().PanelSettingsPath = kept;
    FireSensorCommand(Panels().ConnectionPage, CONN_CONNECT);
    ASSERT_EQ(ToolLink().LinkOk, 1) << StatusBoxText();
    bool back = false;
    GoAndDrop("drop 3", [&back] {
        const uint32_t atLoss = LiveData().FrameCount;
        During(
            [atLoss, &back] {
                if (LiveData().FrameCount < atLoss + 5)
                    return false;
                back = true;
                UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
                return true;
            },
            "frames again after the drop", 30);
        return true;
    });
    EXPECT_TRUE(back) << StatusBoxText();
    EXPECT_TRUE(Has(StatusBoxText(), "SENSOR IS BACK")) << StatusBoxText();
}

TEST_P(Reconnect, StopDuringReconnectingEndsItAtOnceAsAFailure) {
    double stopped = 0;
    GoAndDrop("drop 60", [&] {
        // Taken just before STOP, so the check below measures how long GO took to end after it.
        stopped = Timer();
        UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
        return true;
    });
    // GO must end within 3 s of STOP, not once the reconnect attempts run out.
    EXPECT_LT(Timer() - stopped, 3.0) << "not after the attempts";
    EXPECT_TRUE(Has(StatusBoxText(), "RECONNECTING STOPPED.")) << StatusBoxText();
    EXPECT_EQ(SensorLineText(), "TIMEOUT!");
    EXPECT_EQ(FrontPage(), TAB_CONNECTION);
    EXPECT_EQ(Loop().TransferActive, 0);
}

TEST_P(Reconnect, ADropLongerThanTheReconnectTimeEndsAsAFailure) {
    // A 2 s reconnect time, which the status text below must name.
    ToolLink().ReconnectSeconds = 2;
    GoAndDrop("drop 60", [] { return true; });
    const std::string status = StatusBoxText();
    EXPECT_TRUE(Has(status, "NO SENSOR WITHIN 2 S")) << status;
    // The advice must come after the first attempt; the search from advice + 1 checks that it is
    // not given a second time.
    const size_t advice = status.find("TRY TO CONNECT AGAIN!");
    EXPECT_GT(advice, status.find("RECONNECTING… ATTEMPT 1")) << "the advice once it gave up";
    EXPECT_EQ(status.find("TRY TO CONNECT AGAIN!", advice + 1), std::string::npos) << status;
    EXPECT_EQ(SensorLineText(), "TIMEOUT!");
    EXPECT_EQ(FrontPage(), TAB_CONNECTION);
    EXPECT_EQ(ToolLink().LinkOk, 0);
}

// The data lines after the header of a record file.
size_t DataLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    // The header ends with the line ending "TEMP\r\n"; +6 skips it, and each following "\r\n"
    // counts one line, so "TEMP\r\na\r\nb\r\n" gives 2; a missing file or header gives 0, and a
    // last line without CRLF is not counted.
    size_t body = bytes.find("TEMP\r\n");
    if (body == std::string::npos)
        return 0;
    size_t lines = 0;
    for (size_t at = body + 6; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2)
        ++lines;
    return lines;
}

// The TIME column of the data lines, in order.
std::vector<std::string> LineTimes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> times;
    bool body = false;
    for (std::string line; std::getline(in, line);) {
        // The eight characters after the first tab are the time; a line without a tab gives npos +
        // 1, which is 0, so its first eight characters are taken.
        if (body)
            times.push_back(line.substr(line.find('\t') + 1, 8));
        // Set after the push, so the line starting "DATE\t" is itself not taken, only the lines
        // below it.
        body = body || line.rfind("DATE\t", 0) == 0;
    }
    return times;
}

// Seconds of the day of "HH:MM:SS".
int Seconds(const std::string& time) {
    // For example "07:05:30" gives 7*3600 + 5*60 + 30 = 25530; times past midnight do not wrap.
    return std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 +
           std::stoi(time.substr(6, 2));
}

// The gap as the file shows it: the two lines furthest apart, "from - to".
std::string WidestGap(const std::vector<std::string>& times) {
    // Needs at least two times; each neighbouring pair is compared, and the strict > keeps the
    // earlier pair on a tie, so 10:00:00, 10:00:01, 10:00:09 gives "10:00:01 - 10:00:09".
    size_t widest = 1;
    for (size_t i = 1; i < times.size(); ++i)
        if (Seconds(times[i]) - Seconds(times[i - 1]) >
            Seconds(times[widest]) - Seconds(times[widest - 1]))
            widest = i;
    return times[widest - 1] + " - " + times[widest];
}

TEST_P(Reconnect, ATimedRecordingGoesOnAppendingAndNamesTheGap) {
    std::string path = RecordFile(0);
    SetCtrlVal(Panels().RecorderPage, REC_INTERVAL, 0.25);
    SetCtrlVal(Panels().RecorderPage, REC_FRAMES, 16);
    // Reset so the drop waits for three lines of this recording, not a count left from an earlier
    // test.
    Recorder().RecordedCount = 0; // the drop waits for lines of this recording
    bool dropped = false;
    During([&] {
        if (Recorder().RecordedCount < 3)
            return false;
        dropped = sensor_.Command("drop 3") == "ok\n";
        return true;
    });
    PopupLogClear();
    // Queued before the start, which raises the confirmation inside its own event.
    PopupAnswerConfirm(1);
    ASSERT_EQ(UserEvent(Panels().RecorderPage, REC_START, Ev::Commit), 0);
    EXPECT_TRUE(dropped);
    // All 16 lines arrive: the recording keeps appending across the gap instead of ending.
    EXPECT_EQ(DataLines(path), 16u) << "every line before and after the gap";
    ASSERT_FALSE(PopupLog().empty());
    const std::string closing = PopupLog().back().text;
    // anchoredPattern makes the whole closing text match, not just a part of it.
    const QRegularExpression expected(
        QRegularExpression::anchoredPattern("File has been saved!\n\nNo lines while the sensor was "
                                            "away:\n\\d\\d:\\d\\d:\\d\\d - "
                                            "\\d\\d:\\d\\d:\\d\\d \\(\\d+ s\\)"));
    EXPECT_TRUE(expected.match(QString::fromStdString(closing)).hasMatch()) << closing;
    const std::string gap = WidestGap(LineTimes(path));
    // The gap must be the one the file's own times show, from the last line before the drop to the
    // first after it.
    EXPECT_TRUE(Has(closing, "\n" + gap + " ("))
        << "from the last line before to the first after: " << gap << "\n"
        << closing;
    EXPECT_TRUE(Has(StatusBoxText(), "RECORDING GAP " + gap)) << StatusBoxText();
}

// Replies damaged on the way (cut short, bad CRC, stray bytes), and the firmware text cut
// short while the sensor is sought again: the stretch they cost is named as a gap, never
// written as a line of zeros.
TEST_P(Reconnect, ATimedRecordingGoesOnAfterDamagedRepliesAndWritesNoDamagedLine) {
    std::string path = RecordFile(0);
    SetCtrlVal(Panels().RecorderPage, REC_INTERVAL, 0.25);
    SetCtrlVal(Panels().RecorderPage, REC_FRAMES, 8);
    // Each fault must be accepted by the simulator before the recording starts.
    for (const char* fault : {"fault 8 delay 0 2", "fault 8 short 10", "fault 7 short 10",
                              "fault 8 datacrc", "fault 8 hdrcrc", "fault 8 garbage 5"})
        ASSERT_EQ(sensor_.Command(fault), "ok\n") << fault;
    PopupLogClear();
    PopupAnswerConfirm(1);
    ASSERT_EQ(UserEvent(Panels().RecorderPage, REC_START, Ev::Commit), 0);
    RecordData data = ReadRecordFile(path);
    ASSERT_EQ(data.Lines(), 8u) << StatusBoxText();
    // The last signal is the temperature column; a line written from a damaged frame would hold
    // values below 30.
    for (int16_t temperature : data.values[recfmt::Signals - 1])
        EXPECT_GE(temperature, 30) << "a line from a damaged frame";
    ASSERT_FALSE(PopupLog().empty());
    const std::string closing = PopupLog().back().text;
    // A named gap carries its length in parentheses, as in "(N s)", so at least one '(' must
    // appear.
    EXPECT_GE(std::count(closing.begin(), closing.end(), '('), 1) << "no gap named: " << closing;
}

TEST_P(Reconnect, ATriggeredRecordingSwitchesSendingOnAgainAfterTheGap) {
    std::string path = RecordFile(3);
    int stage = 0;
    // GapTo before the recording; any change later means a gap ended during this test.
    const double gapEnd = ToolLink().GapTo;
    double backAt = 0;
    During([this, &stage, gapEnd, &backAt] {
        int frames = Shown(Panels().RecorderPage, REC_FRAMECOUNTER);
        // Stages: trigger once GO runs, drop after the first frame, note when the gap ends,
        // trigger again a second later, stop after the second frame.
        if (stage == 0 && Loop().TransferActive == 1) {
            sensor_.Command("in0 on");
            sensor_.Command("in0 off");
            stage = 1;
        } else if (stage == 1 && frames >= 1) {
            sensor_.Command("drop 3");
            stage = 2;
        } else if (stage == 2 && ToolLink().GapTo != gapEnd && backAt == 0) {
            backAt = Timer(); // the sensor is back; sending is switched on again at once
        } else if (stage == 2 && backAt != 0 && Timer() > backAt + 1.0) {
            sensor_.Command("in0 on");
            stage = 3;
        } else if (stage == 3 && frames >= 2) {
            UserEvent(Panels().RecorderPage, REC_STOP, Ev::Commit);
            return true;
        }
        return false;
    });
    PopupLogClear();
    PopupAnswerConfirm(1);
    ASSERT_EQ(UserEvent(Panels().RecorderPage, REC_STARTTRIG, Ev::Commit), 0);
    EXPECT_EQ(stage, 3) << StatusBoxText();
    // Exactly the two triggered frames, one before and one after the gap.
    EXPECT_EQ(DataLines(path), 2u) << "the frames before and after the gap";
    ASSERT_FALSE(PopupLog().empty());
    EXPECT_TRUE(Has(PopupLog().back().text,
                    "No lines while the sensor was away:\n" + WidestGap(LineTimes(path))))
        << PopupLog().back().text;
}

// LinkName names the instances by their Link value.
INSTANTIATE_TEST_SUITE_P(Links, Reconnect, ::testing::Values(Link::Tcp, Link::Pty), LinkName);

using ReconnectTcp = Reconnect;

// Another sensor behind the same address after the drop (the virtual sensor with
// another serial number on the port the tool tries).
TEST_P(ReconnectTcp, AnotherSensorIsIdentifiedAndAskedNothingMore) {
    // A second simulator with serial number 4712, while the fixture's sensor is 4711.
    SimProcess other({"--serial", "4712"});
    other.Command("log clear");
    GoAndDrop("drop 60", [&] {
        // Pointing the link at the other simulator's port while reconnecting makes it the sensor
        // the tool finds.
        ToolLink().ServerPort = other.tcpPort();
        EndsWithin(20, "GO went on with the sensor of another serial number");
        return true;
    });
    std::vector<LoggedRequest> asked = LoggedRequests(other);
    // Only these two requests reach the other sensor; none of GO's frame requests, which have
    // order 8.
    EXPECT_EQ(asked, (std::vector<LoggedRequest>{{7, 0, 0}, {15, 0, 0}}));
    std::string status = StatusBoxText();
    EXPECT_TRUE(Has(status, "ANOTHER SENSOR ANSWERS: KANDELO4 QVX V1.1.7 -SIM, SERIAL NUMBER 4712 "
                            "(BEFORE: KANDELO4 QVX V1.1.7 -SIM, SERIAL NUMBER 4711).\n"
                            "NOTHING MORE IS SENT OR RECORDED."))
        << status;
    EXPECT_EQ(FrontPage(), TAB_CONNECTION);
    EXPECT_EQ(Loop().TransferActive, 0);
}

// SEND served inside GO writes: the connection closed at its first block ends GO as a
// failure, and nothing is reopened or repeated.
TEST_P(ReconnectTcp, AWriteCutByALossIsAFailureAndNotResumed) {
    // The panels are filled from the sensor first, so SEND writes a set the sensor accepts.
    ASSERT_EQ(AsOperation(GetPara), 1) << "panels hold a set the sensor accepts";
    // Queued before the log is cleared, so the log holds only the requests made during GO.
    sensor_.Command("fault 1 close");
    sensor_.Command("log clear");
    uint32_t start = LiveData().FrameCount;
    During([start] {
        if (LiveData().FrameCount < start + 3)
            return false;
        UserEvent(Panels().MainPanel, MAIN_SEND, Ev::Commit);
        return true;
    });
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    EXPECT_EQ(Loop().TransferActive, 0);
    EXPECT_FALSE(Has(StatusBoxText(), "RECONNECTING")) << StatusBoxText();
    EXPECT_EQ(SensorLineText(), "TIMEOUT!");
    EXPECT_EQ(FrontPage(), TAB_CONNECTION);
    std::vector<LoggedRequest> asked = LoggedRequests(sensor_);
    ASSERT_FALSE(asked.empty());
    // The cut write, order 1 block 0, must be the last request; nothing is sent again after the
    // loss.
    EXPECT_EQ(asked.back(), (LoggedRequest{1, 0, 52})) << "the cut write was the last request";
}

// These cases depend on TCP: one switches the server port, and one uses a closed connection.
INSTANTIATE_TEST_SUITE_P(Links, ReconnectTcp, ::testing::Values(Link::Tcp), LinkName);

// Its sensor is not connected in SetUp; each test connects it itself.
class SensorField : public ToolFixture {
  protected:
    SimProcess sensor_;
};

// A failure that ends GO shows TIMEOUT!; the next good exchange names the sensor again.
TEST_F(SensorField, SaysTimeoutAfterAFailureAndTheSensorAfterTheNextGoodExchange) {
    SensorLink& link = ToolLink();
    ConnectToSim(sensor_, Link::Tcp);
    ASSERT_EQ(AsOperation([&link] { return link.ReadFirmwareId(); }), 1);
    // One frame with a bad header CRC ends the first GO as a failure.
    sensor_.Command("fault 8 hdrcrc 1");
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    EXPECT_EQ(SensorLineText(), "TIMEOUT!");
    uint32_t before = LiveData().FrameCount;
    During([before] {
        if (LiveData().FrameCount < before + 1)
            return false;
        // Checked at the first frame of the second GO, before STOP, so the field names the sensor
        // while the loop still runs.
        EXPECT_EQ(SensorLineText(), SimDisplay);
        UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
        return true;
    });
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    EXPECT_EQ(SensorLineText(), SimDisplay);
}

// Older programs read the file as before; a file without the section gives the default.
TEST_F(SensorField, TheReconnectTimeIsKeptInASectionOfItsOwn) {
    fs::path file =
        fs::path(testing::TempDir()) / ("reconnect_" + std::to_string(getpid()) + ".cfg");
    std::string kept = ToolSettings().PanelSettingsPath;
    ToolSettings().PanelSettingsPath = file.string();
    // Stored as 17 and read back as 17 before the section is removed.
    SetCtrlVal(Panels().ConnectionPage, CONN_RECONNECT, 17);
    StorePanelSettings();
    EXPECT_EQ(ReadConnectionSettings(file.string()).reconnectSeconds, 17);
    const std::string stored = DropReconnectSection(file);
    EXPECT_TRUE(Has(stored, "[RECONNECT]")) << stored;
    EXPECT_EQ(ReadConnectionSettings(file.string()).reconnectSeconds, DefaultReconnectSeconds);
    // The control is set to 17 again, so reading the file must overwrite it with the default.
    SetCtrlVal(Panels().ConnectionPage, CONN_RECONNECT, 17);
    GetConnectionSettingsFromFile();
    EXPECT_EQ(Shown(Panels().ConnectionPage, CONN_RECONNECT), DefaultReconnectSeconds);
    EXPECT_EQ(ToolLink().ReconnectSeconds, DefaultReconnectSeconds);
    // The fixture's path is put back before the file is removed.
    ToolSettings().PanelSettingsPath = kept;
    fs::remove(file);
}

} // namespace
