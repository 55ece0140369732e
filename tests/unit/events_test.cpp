// Work deferred to the next wait: done once, before the wait hook and
// before any event that wait handles.
#include "link/events.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <string>

namespace {

std::string Trace;

class DeferredWork : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static char name[] = "k4_link_unit_tests";
        static char* argv[] = {name, nullptr};
        InitCommandLineRunTime(1, argv);
    }
    void SetUp() override {
        RunDeferredWork(); // left by a test that failed
        Trace.clear();
    }
    void TearDown() override { SetWaitHook(nullptr); }
};

TEST_F(DeferredWork, TheNextWaitDoesItOnceBeforeItsHookAndEvents) {
    SetWaitHook([] { Trace += "hook "; });
    QTimer::singleShot(0, [] { Trace += "event "; });
    DeferToNextWait([] { Trace += "work "; });
    EXPECT_EQ(Trace, "") << "nothing before a wait";
    WaitForEvents(Timer() + 5);
    EXPECT_EQ(Trace, "work hook event ");
    WaitForEvents(Timer() + 0.01);
    EXPECT_EQ(Trace, "work hook event hook ");
}

TEST_F(DeferredWork, WorkLeftIsDoneBeforeNewWorkIsTakenAndRunNowEmptiesIt) {
    DeferToNextWait([] { Trace += "first "; });
    DeferToNextWait([] { Trace += "second "; });
    EXPECT_EQ(Trace, "first ");
    RunDeferredWork();
    RunDeferredWork();
    EXPECT_EQ(Trace, "first second ");
}

} // namespace
