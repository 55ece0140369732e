// The tool's panels loaded offscreen with popups answered by script, for
// tests and benchmarks that drive the real code without a sensor attempt.
#pragma once
#include "link/operation.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

class QObject;

// Creates the application and loads every panel; once per process. A sensor
// exchange outside every operation aborts the program from then on.
struct ToolEnvironment {
    ToolEnvironment(int& argc, char** argv);
};
// Such an exchange fails the running test instead.
void FailTestOnUnheldExchange();

// Each test starts with the script queue and log empty and the tool's link
// fresh, closed and not failed.
class ToolFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// What a control shows, as a number or as text.
int Shown(int panel, int control);
std::string ShownText(int panel, int control);
// The STATUS box as shown, and its messages without their times of day.
std::string StatusBoxShown();
std::string StatusBoxText();
void ClearStatusBox();
std::string SensorLineText();
// What one plot of a graph draws: its colour and its points' y in order.
struct PlotSeen {
    int color;
    std::vector<double> y;
    bool operator==(const PlotSeen&) const = default;
};
void PrintTo(const PlotSeen& plot, std::ostream* out);
// The line plots and curves of a graph, oldest first.
std::vector<PlotSeen> GraphPlots(int panel, int ctrl);
// Closes the serial port and the TCP connection of the tool's link.
void DisconnectTransport();
// Parent for the timers a test starts: they die when the test ends.
QObject* TestScope();
// Runs `step` on every turn of the event loop (each millisecond at most)
// until it returns true: the user acting while an operation runs. After
// `seconds` the test fails saying what was `awaited`, and the loop is
// stopped as STOP does, so no test waits for ever.
void During(std::function<bool()> step,
            const std::string& awaited = "the step the test waits for during an operation",
            double seconds = 60);
// A loop the test lets run must have ended after `seconds`; else the test
// fails with `what` and the loop is stopped.
void EndsWithin(double seconds, const std::string& what);
// Runs `exchanges` as one operation, as a button's callback would: for
// tests and benchmarks that call the exchange layer directly.
template <typename F> auto AsOperation(F exchanges) {
    SensorOperation operation("TEST");
    return exchanges();
}
