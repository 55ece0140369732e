/*
 * Checks the guard that lets only one sensor operation run at a time. A SensorOperation converts
 * to true only if it got the claim, a refused one releases nothing when destroyed, and the claim
 * ends with the first guard's scope. Operations made with FreeSettings leave settings unlocked,
 * while a SettingsLock locks them for its own scope only. CheckExchangeHeld calls the
 * ExchangeWithoutOperation hook only when no operation is held, and the test puts the installed
 * hook back afterwards.
 */
#include "link/operation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SensorOperationGuard, SecondClaimIsRefusedUntilTheFirstEnds) {
    {
        SensorOperation send("SEND");
        ASSERT_TRUE(send);
        SensorOperation go("GO", SensorOperation::FreeSettings);
        EXPECT_FALSE(go);
        EXPECT_EQ(std::string(RunningSensorOperation()), "SEND");
        EXPECT_TRUE(SettingsLocked());
    }
    EXPECT_FALSE(SensorOperationRunning());
    EXPECT_FALSE(SettingsLocked());
    SensorOperation again("GET");
    EXPECT_TRUE(again);
}

TEST(SensorOperationGuard, RefusedClaimReleasesNothing) {
    SensorOperation send("SEND");
    { SensorOperation refused("GET"); }
    EXPECT_TRUE(SensorOperationRunning());
    EXPECT_TRUE(SettingsLocked());
}

TEST(SensorOperationGuard, GoLeavesSettingsFreeExceptForServedTransfers) {
    SensorOperation go("GO", SensorOperation::FreeSettings);
    EXPECT_FALSE(SettingsLocked());
    {
        SettingsLock served;
        EXPECT_TRUE(SettingsLocked());
    }
    EXPECT_FALSE(SettingsLocked());
    EXPECT_TRUE(SensorOperationRunning());
}

int unheldExchanges = 0;

TEST(SensorOperationGuard, AnExchangeOutsideEveryOperationReachesTheHook) {
    void (*const installed)() = ExchangeWithoutOperation;
    unheldExchanges = 0;
    ExchangeWithoutOperation = [] { ++unheldExchanges; };
    CheckExchangeHeld();
    {
        SensorOperation held("SEND");
        CheckExchangeHeld();
    }
    ExchangeWithoutOperation = installed;
    EXPECT_EQ(unheldExchanges, 1);
}

} // namespace
