// The teach assistants against the virtual sensor over TCP: the mean of
// captured frames taught and sent is then detected and highlighted; the
// graph assistant records until STOP, ends by itself when its store is
// full, and keeps out of another sensor operation.
#include "link/com232.h"
#include "link/operation.h"
#include "live/live.h"
#include "params/params.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "teach/teach.h"
#include "tool_fixture.h"
#include "ui/teach_ids.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Data requests the sensor logged since "log clear".
int LoggedFrames(SimProcess& sim) {
    // Counts the data requests (order 8) in the simulator's log text by stepping from one hit to
    // the next. The trailing space in the pattern keeps an entry such as "order=80" from being
    // counted.
    std::string log = sim.Command("log");
    int frames = 0;
    for (size_t at = log.find("order=8 "); at != std::string::npos;
         at = log.find("order=8 ", at + 1))
        ++frames;
    return frames;
}

// Each test starts from a connected TCP link and panels loaded from the sensor. Evaluation mode,
// calculation mode and max vector count are then overridden, and the teach table tab is shown with
// a red target in front of the sensor.
class TeachAssist : public ToolFixture {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        ConnectToSim(sim_, Link::Tcp);
        ASSERT_EQ(ToolLink().TcpConnected, 1);
        ASSERT_EQ(AsOperation(GetPara), 1) << "panels hold a set the sensor accepts";
        SetCtrlVal(Panels().ParameterPage, PARA_EVALMODE, 1); // BEST HIT
        SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, 0); // X Y INT - 2D
        SetCtrlVal(Panels().ParameterPage, PARA_MAXVECNO, 1);
        ParaPanels().ParaMemory = 1;
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_TEACHTABLE);
        sim_.Command("target red");
        // The log is cleared after every setup exchange, so LoggedFrames counts only the requests
        // made by the test body.
        sim_.Command("log clear");
    }

    SimProcess sim_;
};

TEST_F(TeachAssist, MeansOfASteadyTargetTaughtAndSentAreDetected) {
    // Row 0 of the teach table is the row the mean assistant teaches into and the row that later
    // has to be detected.
    SetCtrlVal(Panels().TeachTablePage, TT_NO, 0);
    SetCtrlVal(Panels().TeachMeanPanel, TM_CTOWITH, 2);
    SetCtrlVal(Panels().TeachMeanPanel, TM_VALUECTO, 100);
    SetCtrlVal(Panels().TeachMeanPanel, TM_ITOWITH, 2);
    SetCtrlVal(Panels().TeachMeanPanel, TM_VALUEITO, 100);
    // The confirmation is answered before the reset and capture events below are raised.
    PopupAnswerConfirm(1);
    ShowChildPanelDisp(Panels().TeachMeanPanel);
    ASSERT_EQ(UserEvent(Panels().TeachMeanPanel, TM_RESETTABLE, Ev::Commit), 0);
    // Frame counts are taken relative to this value, so frames received during setup do not count
    // toward the waits.
    const uint32_t start = LiveData().FrameCount;
    // The callback is polled while the blocking MEANASSIST event below runs GO. Returning false
    // asks to be polled again; returning true means the assistant has been closed.
    During([start] {
        int captured = Shown(Panels().TeachMeanPanel, TM_COUNTER);
        // Before each step it waits until 3 + 2 × captured frames have arrived since the start.
        // With 0 captures that is 3 frames; after 2 captures it is 7. Each capture therefore sees
        // at least two fresh frames.
        if (LiveData().FrameCount - start < uint32_t(3 + 2 * captured))
            return false;
        // Five captures are taken; only then are TEACH and CLOSE raised, which ends the
        // assistant's GO loop.
        if (captured < 5) {
            UserEvent(Panels().TeachMeanPanel, TM_CAPTURE, Ev::Commit);
            return false;
        }
        UserEvent(Panels().TeachMeanPanel, TM_TEACH, Ev::Commit);
        UserEvent(Panels().TeachMeanPanel, TM_CLOSE, Ev::Commit);
        return true;
    });
    ASSERT_EQ(UserEvent(Panels().TeachTablePage, TT_MEANASSIST, Ev::Commit), 0)
        << "runs GO until CLOSE";
    // Closing the assistant must also have stopped the data transfer loop.
    EXPECT_EQ(Loop().TransferActive, 0);
    EXPECT_TRUE(IsPanelVisible(Panels().DataPanel));
    EXPECT_EQ(Shown(Panels().TeachMeanPanel, TM_COUNTER), 5);
    int meanX = 0, taughtX = 0;
    // Column 4 of the mean table holds the mean X. TEACH must have copied it unchanged into column
    // 1 of row 1 of the teach table.
    GetTableCellVal(Panels().TeachMeanPanel, TM_MEAN, 1, 4, &meanX);
    GetTableCellVal(Panels().TeachTablePage, TT_TABLE, 1, 1, &taughtX);
    EXPECT_GT(meanX, 0);
    EXPECT_EQ(taughtX, meanX);
    ASSERT_NE(LiveData().MeasurementFrame.Color, 0) << "not detected before SEND";

    // SEND writes the taught set to the sensor. GO below then runs just long enough for three
    // frames before STOP is raised.
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_SEND, Ev::Commit), 0);
    const uint32_t sent = LiveData().FrameCount;
    During([sent] {
        if (LiveData().FrameCount - sent < 3)
            return false;
        UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
        return true;
    });
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    // After SEND the live frame reports colour 0, which is row 0, the row just taught; the row is
    // then highlighted in the table.
    EXPECT_EQ(LiveData().MeasurementFrame.Color, 0);
    EXPECT_EQ(GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, 1, 1), 0x90C0FF);
    EXPECT_EQ(StatusBoxText(), "SEND: SET 0 WRITTEN TO RAM\n\n");
}

TEST_F(TeachAssist, RecordingRunsUntilStopOrAFullStore) {
    ShowChildPanelDisp(Panels().TeachRecordPanel);
    PopupAnswerConfirm(1);
    ASSERT_EQ(UserEvent(Panels().TeachRecordPanel, TR_RESET, Ev::Commit), 0);
    // STOP is raised once at least 20 points are stored. Frames may still arrive before STOP takes
    // effect, so later checks use the logged count rather than 20.
    During([] {
        if (TeachAssistants().PointCounter < 20)
            return false;
        UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
        return true;
    });
    ASSERT_EQ(UserEvent(Panels().TeachRecordPanel, TR_START, Ev::Commit), 0);
    // START is enabled again once the recording loop has returned.
    EXPECT_FALSE(GetCtrlDimmed(Panels().TeachRecordPanel, TR_START));
    const int stopped = LoggedFrames(sim_);
    EXPECT_GE(stopped, 20);
    // Each requested frame became one stored point, and the counter shows that number.
    EXPECT_EQ(TeachAssistants().PointCounter, stopped);
    EXPECT_EQ(Shown(Panels().TeachRecordPanel, TR_COUNTER), stopped);
    // The last stored point is the last frame received, whose X is still in the live data.
    EXPECT_EQ(RecordedPoints()[stopped - 1].x, LiveData().MeasurementFrame.X);

    // Five places left: the loop ends by itself after five frames.
    TeachAssistants().PointCounter = MaxRecordedPoints - 5;
    ASSERT_EQ(UserEvent(Panels().TeachRecordPanel, TR_START, Ev::Commit), 0);
    EXPECT_EQ(LoggedFrames(sim_), stopped + 5);
    EXPECT_EQ(TeachAssistants().PointCounter, MaxRecordedPoints);
    EXPECT_EQ(Shown(Panels().TeachRecordPanel, TR_COUNTER), 60000);
    EXPECT_EQ(Loop().TransferActive, 0);

    // Full: one frame is shown, none stored.
    ASSERT_EQ(UserEvent(Panels().TeachRecordPanel, TR_START, Ev::Commit), 0);
    // On a full store, START still requests exactly one frame to show.
    EXPECT_EQ(LoggedFrames(sim_), stopped + 6);
    EXPECT_EQ(TeachAssistants().PointCounter, MaxRecordedPoints);
    EXPECT_EQ(Shown(Panels().TeachRecordPanel, TR_X), LiveData().MeasurementFrame.X);

    {
        // START is raised while another sensor operation is held; the operation is released at the
        // end of this block, before the checks.
        SensorOperation other("OTHER");
        ASSERT_EQ(UserEvent(Panels().TeachRecordPanel, TR_START, Ev::Commit), 0);
    }
    EXPECT_EQ(LoggedFrames(sim_), stopped + 6) << "no exchange beside another operation";
    // The refused START leaves nothing in the status box.
    EXPECT_EQ(StatusBoxText(), "");
}

TEST_F(TeachAssist, ALinkFailureEndsTheGraphRecordingAndKeepsItsPoints) {
    ShowChildPanelDisp(Panels().TeachRecordPanel);
    PopupAnswerConfirm(1);
    ASSERT_EQ(UserEvent(Panels().TeachRecordPanel, TR_RESET, Ev::Commit), 0);
    // After five stored points, the sensor is told to corrupt the header CRC of its next order 8
    // reply, which ends the recording.
    During([this] {
        if (TeachAssistants().PointCounter < 5)
            return false;
        sim_.Command("fault 8 hdrcrc");
        return true;
    });
    ASSERT_EQ(UserEvent(Panels().TeachRecordPanel, TR_START, Ev::Commit), 0);
    // The failed request is logged too, so at least five good requests plus the failed one are
    // expected.
    const int requested = LoggedFrames(sim_);
    EXPECT_GE(requested, 6);
    EXPECT_EQ(TeachAssistants().PointCounter, requested - 1) << "every frame but the failed one";
    EXPECT_EQ(Shown(Panels().TeachRecordPanel, TR_COUNTER), requested - 1);
    EXPECT_EQ(StatusBoxText(), "ATTENTION! \nRECEIVED HEADER FRAME IS INCORRECT!\n\n");
    EXPECT_EQ(Loop().TransferActive, 0);
    // The failure must release the sensor operation and re-enable START, so a new recording can
    // begin.
    EXPECT_FALSE(SensorOperationRunning());
    EXPECT_FALSE(GetCtrlDimmed(Panels().TeachRecordPanel, TR_START));
}

} // namespace
