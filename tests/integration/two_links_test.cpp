// Two links open at once, each to its own virtual sensor: one link's exchange
// runs inside the other's wait, and each reads only its own sensor's bytes.
#include "link/com232.h"
#include "link/operation.h"
#include "sim_process.h"
#include "tool_fixture.h"

#include <gtest/gtest.h>

namespace {

class TwoLinks : public ToolFixture, public ::testing::WithParamInterface<Link> {};

TEST_P(TwoLinks, EachReadsItsOwnSensorWhileTheOtherWaits) {
    SimProcess firstSensor({"--serial", "11"}), secondSensor({"--serial", "22"});
    SensorLink first, second;
    ConnectToSim(firstSensor, GetParam(), first);
    ConnectToSim(secondSensor, GetParam(), second);
    ASSERT_GE(first.OpenStatus, 0) << first.StatusText;
    ASSERT_GE(second.OpenStatus, 0) << second.StatusText;
    // The first sensor answers late, so the event loop runs the second
    // link's exchange while the first one waits for its reply.
    firstSensor.Command("fault 15 delay 2");
    // The companion holds one operation around all its links' exchanges.
    SensorOperation operation("TWO LINKS");
    int secondResult = 0;
    During([&] {
        secondResult = second.ReadNameSerial();
        return true;
    });
    ASSERT_EQ(first.ReadNameSerial(), 1) << first.StatusText;
    ASSERT_EQ(secondResult, 1) << second.StatusText;
    EXPECT_EQ(first.SerialNumber, 11);
    EXPECT_EQ(second.SerialNumber, 22);
    EXPECT_EQ(first.SensorName, second.SensorName);
    EXPECT_FALSE(first.SensorName.empty());
    EXPECT_EQ(ToolLink().ReceivedCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, TwoLinks, ::testing::Values(Link::Tcp, Link::Pty), LinkName);

} // namespace
