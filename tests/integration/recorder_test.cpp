// The recorder against the virtual sensor over TCP and a pseudo-terminal:
// timed, continuous, triggered and manual recording, written line by line;
// and on the page alone: file choice, record time, controls by mode.
#include "connection/connect.h"
#include "core/record_file.h"
#include "core/record_reader.h"
#include "link/com232.h"
#include "link/events.h"
#include "link/operation.h"
#include "live/live.h"
#include "params/params.h"
#include "recorder/recorder.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The bytes a record file starts with when no panel id is set. SetUp empties PanelId, so files the
// fixture chooses carry exactly this text. DataLines tests for it with rfind(Header, 0), which can
// only match at position 0.
const char* const Header = "\nRECORD RESULTS OF: KANDELO4 QVX Scope V1.1\r\n\r\nDATE\tTIME\tRED\t"
                           "GREEN\tBLUE\tX s\tY i\tINT M\tdelta C\tCOLOR\tGROUP\tTRIGGER\tTEMP\r\n";
// Text of the closing message after a recording. The link-failure test expects it as the start of
// a longer text.
const char* const Saved = "File has been saved!";

// Reads in binary mode so the CR LF pairs come back as written. A file that cannot be opened reads
// as an empty string.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The data lines after the header, each split at its TABs.
std::vector<std::vector<std::string>> DataLines(const std::string& path) {
    std::string bytes = Bytes(path);
    // EXPECT rather than ASSERT, so a wrong header is reported and the lines are still split.
    EXPECT_EQ(bytes.rfind(Header, 0), 0u) << "the file begins with its header";
    std::vector<std::vector<std::string>> lines;
    // Splitting starts just past "TEMP\r\n", which is 6 characters long and ends the column line.
    // Each line ends at the next "\r\n", and the next line starts 2 characters later. A trailing
    // piece without CR LF is not returned.
    for (size_t start = bytes.find("TEMP\r\n") + 6, end;
         (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::vector<std::string> fields;
        std::stringstream line(bytes.substr(start, end - start));
        // Splitting at TABs keeps empty fields between two TABs, so column positions stay fixed.
        // For example, "a\t\tb" gives "a", "" and "b".
        for (std::string field; std::getline(line, field, '\t');)
            fields.push_back(field);
        lines.push_back(fields);
    }
    return lines;
}

// Returns an empty record when no popup was logged, so tests can read title and text without
// checking the log first. The static keeps the returned reference valid after the call.
const PopupRecord& LastPopup() {
    static const PopupRecord none{};
    return PopupLog().empty() ? none : PopupLog().back();
}

// Runs the recorder page without a sensor. Each test gets its own directory, and record files are
// made there.
class RecorderPageTest : public ToolFixture {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        // The process id in the name keeps parallel runs of the binary from sharing record files
        // in the same temporary directory.
        dir_ = fs::path(testing::TempDir()) / ("recorder_" + std::to_string(getpid()));
        // Clears leftovers of an earlier run that stopped before TearDown could remove them.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "Run.dat").string();
        // An empty panel id gives the header without a PANEL ID line, which is the Header checked
        // by DataLines. FileChoice sets it to show the other form.
        ToolSettings().PanelId = "";
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_RECORDER);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        ToolFixture::TearDown();
    }

    // ASSERT in a void helper only returns from the helper, as gtest does, so the calling test
    // carries on after a failed mode change.
    void SetMode(int mode) { ASSERT_EQ(UserSetVal(Panels().RecorderPage, REC_MODE, mode), 0); }
    // The two values are set without events. A single commit on REC_INTERVAL then makes the page
    // recompute from both. The record-time test shows that this commit raises 0.1 to the shortest
    // interval and updates time and remaining frames.
    void SetTiming(double interval, int frames) {
        SetCtrlVal(Panels().RecorderPage, REC_INTERVAL, interval);
        SetCtrlVal(Panels().RecorderPage, REC_FRAMES, frames);
        ASSERT_EQ(UserEvent(Panels().RecorderPage, REC_INTERVAL, Ev::Commit), 0);
    }
    // Answers the file dialogue, and "File already exist!" unless confirm is -1.
    void Choose(const std::string& path, int result, int confirm = -1) {
        // Answers are queued before the commit because the dialogue and the confirmation come up
        // while the commit is handled. The path is answered first, then the question about an
        // existing file.
        PopupAnswerPath(path, result);
        if (confirm >= 0)
            PopupAnswerConfirm(confirm);
        ASSERT_EQ(UserEvent(Panels().RecorderPage, REC_SELFILE, Ev::Commit), 0);
    }

    // Per-test directory, removed in TearDown together with everything in it.
    fs::path dir_;
    // Run.dat inside dir_, the file SetUp in RecordFromSensor chooses.
    std::string path_;
};

// Transport a parametrised recording test connects over.
enum class Link { Tcp, Pty };

// Adds a running virtual sensor and a chosen record file to the page fixture, for both transports.
class RecordFromSensor : public RecorderPageTest, public ::testing::WithParamInterface<Link> {
  protected:
    void SetUp() override {
        SensorLink& link = ToolLink();
        RecorderPageTest::SetUp();
        if (GetParam() == Link::Tcp) {
            // Kind 1 is the TCP connection to the sensor's port on the loopback address. Kind 0
            // below is the serial link on the sensor's pseudo-terminal number.
            link.ConnectionKind = 1;
            link.ServerName = "127.0.0.1";
            link.ServerPort = sim_.tcpPort();
            link.InitTCP_IP();
        } else {
            link.ConnectionKind = 0;
            link.ComPort = uint16_t(sim_.comNumber());
            link.BaudIndex = 4;
            link.InitRS232();
        }
        // A negative open status means the link did not open. The link's status text is printed
        // with the failure.
        ASSERT_GE(link.OpenStatus, 0) << link.StatusText;
        sim_.Command("target red");
        // Clearing the sensor's log here means Requests later returns only what the test itself
        // caused.
        sim_.Command("log clear");
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_RECORDER);
        // Choosing a new file writes its header. The popups this produces are cleared so that
        // tests count only their own popups.
        Choose(path_, FileSelectNew);
        PopupLogClear();
        // Counters are reset so each test starts from zero recorded frames.
        Recorder().RecordedCount = 0;
        SetCtrlVal(Panels().RecorderPage, REC_FRAMECOUNTER, 0);
    }

    // Requests the sensor logged since "log clear", as "order/argument",
    // and the sensor's time of each.
    std::vector<std::string> Requests(std::vector<double>* times = nullptr) {
        // Log lines that do not parse as time, order and argument are skipped. A line "1.5 order=8
        // arg=0" gives "8/0" and, when times is given, 1.5.
        std::vector<std::string> requests;
        std::stringstream log(sim_.Command("log"));
        for (std::string line; std::getline(log, line);) {
            double time = 0;
            int order = 0, argument = 0;
            if (std::sscanf(line.c_str(), "%lf order=%d arg=%d", &time, &order, &argument) != 3)
                continue;
            requests.push_back(std::to_string(order) + "/" + std::to_string(argument));
            if (times)
                times->push_back(time);
        }
        return requests;
    }

    // Starts a recording with START or START (triggered), confirming the file.
    void Start(int button) {
        // The confirmation is queued before the click because START asks it while its commit runs.
        // It becomes the first of the popups the timed test counts.
        PopupAnswerConfirm(1);
        ASSERT_EQ(UserEvent(Panels().RecorderPage, button, Ev::Commit), 0);
    }

    // Built with the fixture object, before SetUp runs, so the sensor process is there when SetUp
    // connects to it.
    SimProcess sim_;
};

TEST_P(RecordFromSensor, TimedRecordingOfThreeFramesWritesThreeLines) {
    SetMode(0);
    SetTiming(0.25, 3);
    // START has to reset the count, so 5 left over must become 3 and not 8.
    Recorder().RecordedCount = 5; // left by MANUAL: START counts anew
    Start(REC_START);
    auto lines = DataLines(path_);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Recorder().RecordedCount, 3);
    EXPECT_EQ(Shown(Panels().RecorderPage, REC_RECORDED), 3);
    EXPECT_EQ(Shown(Panels().RecorderPage, REC_REMAINING), 0);
    // One request of order 8, argument 0, for each of the three frames.
    EXPECT_EQ(Requests(), std::vector<std::string>(3, "8/0"));
    const DataFrame& f = LiveData().MeasurementFrame;
    // Skips the DATE and TIME columns, so the 11 signal columns can be compared with the last
    // frame the tool holds.
    std::vector<std::string> last(lines[2].begin() + 2, lines[2].end());
    std::vector<std::string> expected;
    for (int v :
         {f.Red, f.Green, f.Blue, f.X, f.Y, f.Int, f.DeltaC, f.Color, f.Group, f.Trigger, f.Temp})
        expected.push_back(std::to_string(v));
    EXPECT_EQ(last, expected) << "the last frame as the last line";
    // Only the widths of the date and time fields are checked, since their values depend on the
    // clock.
    EXPECT_EQ(lines[2][0].size(), 10u);
    EXPECT_EQ(lines[2][1].size(), 8u);
    EXPECT_EQ(GetGraphPointCount(Panels().GraphPanel, GP_GRAPH0), 3) << "drawn on GraphPanel";
    EXPECT_EQ(Shown(Panels().DataPanel, DATA_RED), f.Red) << "shown like a live frame";
    // The three popups are the file question, the notice about other programs and the closing
    // message.
    ASSERT_EQ(PopupLog().size(), 3u);
    EXPECT_EQ(PopupLog()[0].text, "Are you sure, that you have selected the right file name?");
    EXPECT_EQ(PopupLog()[1].text, " Make sure, that the file is not opened by any other program. "
                                  "\n Otherwise it can not be saved.");
    EXPECT_EQ(LastPopup().title, "INFO!");
    EXPECT_EQ(LastPopup().text, Saved);
    // After the recording, START is usable again, the interval indicator is off and START has its
    // idle colour.
    EXPECT_FALSE(GetCtrlDimmed(Panels().RecorderPage, REC_START));
    EXPECT_FALSE(GetCtrlIndicator(Panels().RecorderPage, REC_INTERVAL));
    EXPECT_EQ(GetCtrlBackColor(Panels().RecorderPage, REC_START), 0xE0E0E0);
    EXPECT_FALSE(SensorOperationRunning());
}

// Request times are the sensor's, so a small allowance covers the way there.
TEST_P(RecordFromSensor, RequestsFollowTheIntervalAndKeepAQuarterSecondAfterALateTurn) {
    // With interval 0.5 and lateBy 0.4, the first wait ends about 0.9 s after the first frame. The
    // second request then comes late, and the third must still keep the shortest interval after it
    // instead of following at once.
    const struct {
        double interval;
        double lateBy; // the first wait ends this long after its turn was due
    } cases[] = {{1.0, 0}, {0.5, 0.4}};
    for (const auto& c : cases) {
        SetMode(0);
        SetTiming(c.interval, 3);
        sim_.Command("log clear");
        // The on-time case has nothing to delay, so the step reports itself done at its first
        // call.
        bool late = c.lateBy == 0;
        During([&late, &c] {
            if (late)
                return true;
            // Waits for a running recording with one frame recorded. From there the first wait of
            // the interval is under way.
            if (Loop().TransferActive != 1 || Recorder().RecordedCount != 1)
                return false;
            // A callback that keeps the event loop busy past the next turn.
            double until = Timer() + c.interval + c.lateBy;
            while (Timer() < until)
                WaitForEvents(until);
            late = true;
            return true;
        });
        Start(REC_START);
        ASSERT_TRUE(late);
        std::vector<double> times;
        ASSERT_EQ(Requests(&times), std::vector<std::string>(3, "8/0"));
        // For example, interval 0.5 requires at least 0.9 s between the first and third request,
        // and interval 1.0 requires at least 1.9 s. The 0.1 s margin covers the delay of the link.
        EXPECT_GE(times[2] - times[0], 2 * c.interval - 0.1) << "the schedule of the interval";
        // The 0.03 s allowance covers the link, since the times are taken by the sensor and not by
        // the tool.
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], MinRecordInterval - 0.03)
                << "requests " << i - 1 << " and " << i << " at interval " << c.interval;
    }
}

TEST_P(RecordFromSensor, StopEndsAContinuousRecordingWithinItsWaitAndKeepsTheLines) {
    // Mode 1 is continuous recording. The 30 s interval is far longer than the 10 s bound checked
    // below.
    SetMode(1);
    SetTiming(30, 1);
    double stopped = 0;
    During([&stopped] {
        // Acts once the recording runs and has shown its first frame, which is when the running
        // state of the page can be checked.
        if (Loop().TransferActive != 1 || Shown(Panels().RecorderPage, REC_FRAMECOUNTER) < 1)
            return false;
        EXPECT_TRUE(GetCtrlIndicator(Panels().RecorderPage, REC_INTERVAL));
        EXPECT_EQ(GetCtrlBackColor(Panels().RecorderPage, REC_START), 0xFF0000);
        EXPECT_TRUE(GetCtrlDimmed(Panels().RecorderPage, REC_MODE));
        stopped = Timer();
        // STOP is committed from inside the recording's wait. The test then checks that Start
        // returns long before the interval would have run out.
        UserEvent(Panels().RecorderPage, REC_STOP, Ev::Commit);
        return true;
    });
    Start(REC_START);
    EXPECT_LT(Timer() - stopped, 10.0) << "not the 30 s interval";
    // One frame was taken before the stop, and its line stays in the file.
    EXPECT_EQ(DataLines(path_).size(), 1u);
    EXPECT_EQ(Requests(), std::vector<std::string>{"8/0"});
    EXPECT_EQ(LastPopup().text, Saved);
}

TEST_P(RecordFromSensor, TriggeredFramesGiveOneLineEachAndStopSwitchesSendingOff) {
    // Mode 3 records a frame for each trigger the sensor sends.
    SetMode(3);
    int stage = 0;
    During([this, &stage] {
        int frames = Shown(Panels().RecorderPage, REC_FRAMECOUNTER);
        // Stage 0 sends two pulses at once. Stage 1 waits for both frames, then sets the input on
        // without switching it off. Stage 2 stops after the third frame.
        if (stage == 0 && Loop().TransferActive == 1) {
            // Two triggers at once: their frames may arrive in one read.
            for (const char* c : {"in0 on", "in0 off", "in0 on", "in0 off"})
                sim_.Command(c);
            stage = 1;
        } else if (stage == 1 && frames >= 2) {
            sim_.Command("in0 on");
            stage = 2;
        } else if (stage == 2 && frames >= 3) {
            UserEvent(Panels().RecorderPage, REC_STOP, Ev::Commit);
            return true;
        }
        return false;
    });
    Start(REC_STARTTRIG);
    auto lines = DataLines(path_);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines)
        EXPECT_EQ(line[11], "1") << "taken just after the trigger";
    EXPECT_EQ(Shown(Panels().RecorderPage, REC_FRAMECOUNTER), 3);
    // Order 30 is sent with argument 1 at the start and with argument 0 at the stop. No frame
    // requests are made in this mode.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"30/1", "30/0"}));
    EXPECT_EQ(LastPopup().text, Saved);
    EXPECT_EQ(StatusBoxText(), "");
    EXPECT_EQ(GetCtrlBackColor(Panels().RecorderPage, REC_STARTTRIG), 0xE0E0E0);
    EXPECT_FALSE(GetCtrlDimmed(Panels().RecorderPage, REC_STARTTRIG));
}

// A recording from the field, replayed by the virtual sensor in the office: GO shows the
// values of the file's lines as the record reader reads them, every line, in file order.
TEST_P(RecordFromSensor, ARecordingReplayedByTheSensorShowsItsLinesOnTheLivePages) {
    // Eight frames at 0.25 s are recorded into the file that the second sensor process replays.
    SetMode(0);
    SetTiming(0.25, 8);
    Start(REC_START);
    RecordData data = ReadRecordFile(path_);
    ASSERT_EQ(data.Lines(), 8u);
    // Drops the link to the first sensor before connecting to the replaying one, which runs with
    // the recorded file.
    DisconnectTransport();
    SimProcess office({"--replay", path_});
    ConnectToSim(office, ::Link::Tcp);
    // Reading the firmware id shows that the new link answers before GO starts.
    ASSERT_EQ(AsOperation([] { return ToolLink().ReadFirmwareId(); }), 1);
    // Returns the index of the first file line whose 11 values all match the panels, or -1 when
    // none matches. Signal 9 is the trigger, which the panel shows as 0 or 1, so the file value is
    // reduced to value != 0.
    auto lineShown = [&data] {
        const int data_ = Panels().DataPanel;
        const int shown[recfmt::Signals] = {Shown(data_, DATA_RED),
                                            Shown(data_, DATA_GREEN),
                                            Shown(data_, DATA_BLUE),
                                            Shown(data_, DATA_X),
                                            Shown(data_, DATA_Y),
                                            Shown(data_, DATA_INT),
                                            Shown(data_, DATA_DELTAC),
                                            Shown(data_, DATA_COLNO),
                                            Shown(data_, DATA_GROUP),
                                            Shown(data_, DATA_LEDTRIG),
                                            Shown(Panels().TableAttributesPage, TA_TEMP)};
        for (size_t line = 0; line < data.Lines(); ++line) {
            bool same = true;
            for (int signal = 0; signal < recfmt::Signals; ++signal) {
                int value = data.values[size_t(signal)][line];
                same = same && shown[signal] == (signal == 9 ? int(value != 0) : value);
            }
            if (same)
                return int(line);
        }
        return -1;
    };
    std::vector<int> lines;
    // Only a new frame count triggers a comparison, so one frame is not counted twice.
    uint32_t seen = LiveData().FrameCount;
    const double deadline = Timer() + 20;
    During([&] {
        if (LiveData().FrameCount != seen) {
            seen = LiveData().FrameCount;
            int line = lineShown();
            // Successive frames that show the same line count once. The list therefore holds
            // changes of line.
            if (lines.empty() || lines.back() != line)
                lines.push_back(line);
        }
        // Waits for 16 line changes with the 8 lines, so the replay wraps at least once, or until
        // 20 s have passed. Then STOP ends the GO loop.
        if (lines.size() < 2 * data.Lines() && Timer() < deadline)
            return false;
        UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
        return true;
    });
    // The GO commit returns only after the step has committed STOP.
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    ASSERT_GE(lines.size(), 2 * data.Lines()) << "GO did not show the lines within 20 s";
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], (lines[i - 1] + 1) % int(data.Lines()))
            << "shown after line " << lines[i - 1];
}

// The closing message comes after a link failure too, and a triggered
// recording switches automatic sending off all the same.
TEST_P(RecordFromSensor, ALinkFailureEndsTheRecordingWithItsReportAndTheClosingMessage) {
    // Faults queue: the replies before the damaged one are sound.
    const struct {
        // mode and button start the recording. The two fault commands are queued on the sensor
        // before the start. requests and lines are what the sensor log and the file must hold
        // afterwards.
        int mode, button;
        const char* faults[2];
        std::vector<std::string> requests;
        size_t lines;
    } cases[] = {
        {0, REC_START, {"fault 8 delay 0 2", "fault 8 hdrcrc"}, {"8/0", "8/0", "8/0"}, 2},
        {3, REC_STARTTRIG, {"fault stream delay 0 1", "fault stream hdrcrc"}, {"30/1", "30/0"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_RECORDER);
        SetMode(c.mode);
        if (c.mode == 0)
            SetTiming(0.25, 5);
        // Answering yes to the existing file starts it anew with its header, so each case counts
        // only its own lines.
        Choose(path_, FileSelectExisting, 1);
        // The link is marked usable again, since the failure of the case before leaves it
        // otherwise.
        ToolLink().LinkOk = 1;
        ClearStatusBox();
        // Setting the input off first gives the triggered case a defined level before its pulses.
        for (const char* command : {"in0 off", "log clear", c.faults[0], c.faults[1]})
            sim_.Command(command);
        PopupLogClear();
        Recorder().RecordedCount = 0;
        if (c.mode == 3) {
            // The step outlives this case when the failure comes first.
            auto edges = std::make_shared<int>(0);
            // Sends one pulse each time the frame counter has caught up with the pulses sent, and
            // is done after the second pulse. Holding the counter through a shared pointer keeps
            // it alive for as long as the step exists.
            During([this, edges] {
                if (Loop().TransferActive != 1 ||
                    Shown(Panels().RecorderPage, REC_FRAMECOUNTER) != *edges)
                    return false;
                sim_.Command("in0 on");
                sim_.Command("in0 off");
                return ++*edges == 2;
            });
        }
        Start(c.button);
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(DataLines(path_).size(), c.lines);
        if (c.mode == 0) {
            // Five frames were planned. Two were written and the third turn failed, so 3 are
            // counted and 2 remain.
            EXPECT_EQ(Recorder().RecordedCount, 3) << "the failed turn counts too";
            EXPECT_EQ(Shown(Panels().RecorderPage, REC_REMAINING), 2);
        }
        EXPECT_EQ(StatusBoxText(), "ATTENTION! \nRECEIVED HEADER FRAME IS INCORRECT!\n\n");
        EXPECT_EQ(LastPopup().title, "INFO!");
        // The word follows the count. For example, 1 gives "holds 1 line." and 2 gives "holds 2
        // lines.".
        EXPECT_EQ(LastPopup().text,
                  std::string(Saved) +
                      "\n\nRecording ended early: the connection to the sensor was lost!" +
                      "\nThe file holds " + std::to_string(c.lines) +
                      (c.lines == 1 ? " line." : " lines."));
        EXPECT_FALSE(SensorOperationRunning());
        // Clears the faults so that the next case starts with a sensor that answers normally.
        sim_.Command("fault clear");
    }
}

TEST_P(RecordFromSensor, ManualRecordsTheFrameTheGoLoopKeepsFresh) {
    SetMode(2);
    // Noise makes successive frames differ, so a line can only match the frame shown at the moment
    // of its click.
    sim_.Command("noise 20");
    std::vector<int> reds;
    uint32_t mark = LiveData().FrameCount;
    During([&reds, &mark] {
        // Lets three new frames pass after each click, so the next click records a fresher frame.
        if (LiveData().FrameCount < mark + 3)
            return false;
        if (reds.size() == 2) {
            UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
            return true;
        }
        // The red value is noted just before MANUAL writes the frame, so the file's RED column can
        // be compared with it.
        reds.push_back(LiveData().MeasurementFrame.Red);
        EXPECT_EQ(UserEvent(Panels().RecorderPage, REC_MANUAL, Ev::Commit), 0);
        // The mark moves to the frame count after the click, so the next click waits for three
        // more frames.
        mark = LiveData().FrameCount;
        return false;
    });
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    auto lines = DataLines(path_);
    ASSERT_EQ(lines.size(), 2u);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i][2], std::to_string(reds[i]));
    EXPECT_EQ(Recorder().RecordedCount, 2);
    EXPECT_EQ(Shown(Panels().RecorderPage, REC_RECORDED), 2);
    // Manual recording writes each line without any popup.
    EXPECT_TRUE(PopupLog().empty()) << "no message for lines written";
}

// The first line that cannot be written stops the recording and is said at
// once; what was written stays.
TEST_P(RecordFromSensor, ALineThatCannotBeWrittenStopsTheRecordingAndNothingWrittenIsLost) {
    SetMode(0);
    SetTiming(0.25, 3);
    std::string kept = path_ + ".kept";
    During([this, &kept] {
        // Acts after the first line has been written, before the second turn.
        if (Loop().TransferActive != 1 || Recorder().RecordedCount < 1)
            return false;
        // A directory in its place: no process can append to it.
        fs::rename(path_, kept);
        fs::create_directory(path_);
        return true;
    });
    Start(REC_START);
    // The second line is the first one that fails, so the count stays at 1.
    EXPECT_EQ(Recorder().RecordedCount, 1);
    EXPECT_EQ(Shown(Panels().RecorderPage, REC_RECORDED), 1);
    EXPECT_EQ(DataLines(kept).size(), 1u);
    EXPECT_EQ(LastPopup().title, "ATTENTION!");
    EXPECT_EQ(LastPopup().text, "Recording stopped: a line could not be written!\nThe file holds 1 "
                                "line. \nThe record file could not be written: \n" +
                                    path_);
    EXPECT_NE(StatusBoxText().find("RECORD FILE NOT WRITTEN: " + path_), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Links, RecordFromSensor, ::testing::Values(Link::Tcp, Link::Pty),
                         [](const auto& p) {
                             return p.param == Link::Tcp ? std::string("Tcp") : std::string("Pty");
                         });

// One way of answering the file dialogue, and what path, file content and last message must follow
// from it.
struct ChoiceCase {
    const char* name;
    int result;   // of the file dialogue
    int confirm;  // answer to "File already exist!"
    bool exists;  // the chosen file is there before
    bool adopted; // RecordFilePath becomes the chosen path
    // Text of the last popup after the choice.
    const char* message;
};

class FileChoice : public RecorderPageTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(FileChoice, DecidesPathAndHeader) {
    const ChoiceCase& c = GetParam();
    // The previous path is never created. The check near the end shows that a choice does not
    // write to it.
    std::string previous = (dir_ / "Previous.dat").string();
    ToolSettings().RecordFilePath = previous;
    std::string chosen = (dir_ / "Chosen.dat").string();
    if (c.exists)
        std::ofstream(chosen, std::ios::binary) << "OLD LINES\r\n";
    // A panel id adds a PANEL ID line after the title line of the header.
    ToolSettings().PanelId = "LINE 7";
    Choose(chosen, c.result, c.confirm);
    EXPECT_EQ(PopupLog()[0].title, "FILENAME!");
    // The dialogue opens in the directory of the current record file, here dir_.
    EXPECT_EQ(PopupLog()[0].directory, dir_.string()) << "starts where the record file is";
    EXPECT_EQ(ToolSettings().RecordFilePath, c.adopted ? chosen : previous);
    std::string box;
    GetCtrlVal(Panels().RecorderPage, REC_FILEPATH, &box);
    if (c.adopted) {
        EXPECT_EQ(box, chosen);
        EXPECT_EQ(Bytes(chosen), "\nRECORD RESULTS OF: KANDELO4 QVX Scope V1.1\r\nPANEL ID: LINE "
                                 "7\r\n\r\nDATE\tTIME\tRED\tGREEN\tBLUE\tX s\tY i\tINT M\tdelta "
                                 "C\tCOLOR\tGROUP\tTRIGGER\tTEMP\r\n");
    } else if (c.exists) {
        EXPECT_EQ(Bytes(chosen), "OLD LINES\r\n");
    }
    EXPECT_FALSE(fs::exists(previous));
    EXPECT_EQ(LastPopup().text, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FileChoice,
    ::testing::Values(
        ChoiceCase{"ExistingYesStartsAnew", FileSelectExisting, 1, true, true,
                   " Make sure, that the file is not opened by any other program. \n Otherwise "
                   "it can not be saved."},
        ChoiceCase{"ExistingNoKeepsThePreviousPath", FileSelectExisting, 0, true, false,
                   "File already exist! \nDo you want to select existing file?"},
        ChoiceCase{"NewFileGetsItsHeader", FileSelectNew, -1, false, true, "RecordFile.dat"},
        ChoiceCase{"NothingChosen", FileSelectNone, -1, false, false,
                   "No filename was selected! \nRecording will not be done! "}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RecorderPageTest, AHeaderThatCannotBeWrittenIsSaid) {
    // The parent directory does not exist, so the header cannot be written.
    std::string chosen = (dir_ / "missing" / "Run.dat").string();
    Choose(chosen, FileSelectNew);
    EXPECT_EQ(LastPopup().title, "ATTENTION!");
    EXPECT_EQ(LastPopup().text,
              "The header could not be written! \nThe record file could not be written: \n" +
                  chosen);
    EXPECT_NE(StatusBoxText().find("RECORD FILE NOT WRITTEN: " + chosen), std::string::npos);
}

TEST_F(RecorderPageTest, RecordTimeFollowsIntervalAndFramesWithTheShortestInterval) {
    struct Case {
        double interval;
        int frames;
        double shownInterval;
        int days, hours, minutes;
        double seconds;
    } cases[] = {{0.1, 4, 0.25, 0, 0, 0, 1.0}, {2.5, 40000, 2.5, 1, 3, 46, 40.0}};
    SetMode(0);
    for (const Case& c : cases) {
        SetTiming(c.interval, c.frames);
        double interval = 0, seconds = 0;
        GetCtrlVal(Panels().RecorderPage, REC_INTERVAL, &interval);
        GetCtrlVal(Panels().RecorderPage, REC_SECONDS, &seconds);
        EXPECT_EQ(interval, c.shownInterval);
        EXPECT_EQ(Recorder().RecordInterval, c.shownInterval);
        EXPECT_EQ(Shown(Panels().RecorderPage, REC_DAYS), c.days);
        EXPECT_EQ(Shown(Panels().RecorderPage, REC_HOURS), c.hours);
        EXPECT_EQ(Shown(Panels().RecorderPage, REC_MINUTES), c.minutes);
        EXPECT_DOUBLE_EQ(seconds, c.seconds);
        EXPECT_EQ(Shown(Panels().RecorderPage, REC_REMAINING), c.frames);
    }
    // Set without a commit event, yet the control shows 1.
    SetCtrlVal(Panels().RecorderPage, REC_FRAMES, 0);
    EXPECT_EQ(Shown(Panels().RecorderPage, REC_FRAMES), 1)
        << "a timed recording has at least one frame";
}

TEST_F(RecorderPageTest, ControlsShowByMode) {
    // The controls whose visibility depends on the mode.
    const int controls[] = {REC_INTERVAL, REC_FRAMES,       REC_DAYS,      REC_SECONDS,
                            REC_RECORDED, REC_FRAMECOUNTER, REC_REMAINING, REC_START,
                            REC_STOP,     REC_STARTTRIG,    REC_MANUAL};
    // One column per control above; 1 = shown.
    const char* const shown[] = {"11111011100", "10000101100", "00001000001", "00000100110"};
    for (int mode = 0; mode < 4; ++mode) {
        SetMode(mode);
        for (size_t i = 0; i < std::size(controls); ++i)
            EXPECT_EQ(GetCtrlVisible(Panels().RecorderPage, controls[i]), shown[mode][i] == '1')
                << "mode " << mode << " control " << controls[i];
        // These four controls are visible in every mode.
        for (int always : {REC_SELFILE, REC_MODE, REC_FILEPATH, REC_PANELID})
            EXPECT_TRUE(GetCtrlVisible(Panels().RecorderPage, always));
    }
    // Leaves the page in mode 0 for the tests that follow.
    SetMode(0);
}

TEST_F(RecorderPageTest, StartsPassTheGuardAndJoinTheDimming) {
    SetMode(0);
    {
        // While this operation exists, both starts must be refused before any question is asked.
        SensorOperation other("GO");
        for (int start : {REC_START, REC_STARTTRIG}) {
            // Made visible because mode 0 hides START (triggered), and the click has to reach its
            // handler.
            SetCtrlVisible(Panels().RecorderPage, start, true);
            EXPECT_EQ(UserEvent(Panels().RecorderPage, start, Ev::Commit), 0);
        }
        EXPECT_TRUE(PopupLog().empty()) << "refused before asking anything";
        EXPECT_EQ(Loop().TransferActive, 0);
    }
    // Resets the page after the operation ends, then checks which controls the shared dimming
    // covers.
    InitRecordPanel();
    SetButtonsDimmed(1, 1);
    for (int control : {REC_SELFILE, REC_MODE, REC_START, REC_STARTTRIG})
        EXPECT_TRUE(GetCtrlDimmed(Panels().RecorderPage, control));
    // STOP and MANUAL stay usable while the other buttons are dimmed.
    for (int control : {REC_STOP, REC_MANUAL})
        EXPECT_FALSE(GetCtrlDimmed(Panels().RecorderPage, control));
    SetButtonsDimmed(0, 0);
    EXPECT_FALSE(GetCtrlDimmed(Panels().RecorderPage, REC_START));
}

TEST_F(RecorderPageTest, RightClicksAnswerWithTheHelpTexts) {
    struct Case {
        int control;
        const char* text;
    } cases[] = {
        {REC_MODE, "Select how to record data frame. "},
        {REC_INTERVAL, "Choose a interval in secondes for recording. \nMinimum interval is 0,25 "
                       "second."},
        {REC_FRAMES, "Choose how many data frames should be recorded. "},
        {REC_HOURS, "Displays the time for recording \nwhen all VALUES will be recorded."},
        {REC_RECORDED, "Displays how many values are already recorded."},
        {REC_REMAINING, "Displays how many values remain to be recorded."},
        {REC_START, "Start data record."},
        {REC_STOP, "Stop data record."},
        {REC_STARTTRIG, "Start data record."},
        {REC_MANUAL, "Record one frame manually \nand append to existing file. "},
        {REC_SELFILE, "Select a record file for data save. "},
        {REC_FILEPATH, "Shows the path of the record file. "},
    };
    for (const Case& c : cases) {
        // Made visible because the current mode hides some of these controls.
        SetCtrlVisible(Panels().RecorderPage, c.control, true);
        ASSERT_EQ(UserEvent(Panels().RecorderPage, c.control, Ev::RightClick), 0) << c.control;
        EXPECT_EQ(LastPopup().title, "INFO!");
        EXPECT_EQ(LastPopup().text, c.text);
    }
    // Restores the page after the visibility changes made in this test.
    InitRecordPanel();
}

} // namespace
