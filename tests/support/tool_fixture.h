// The tool's panels loaded offscreen with popups answered by script, for
// tests and benchmarks that drive the real code without a sensor attempt.
#pragma once
#include <functional>
#include <gtest/gtest.h>
#include <string>

class QObject;

// Creates the application and loads every panel; once per process.
struct ToolEnvironment {
    ToolEnvironment(int& argc, char** argv);
};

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
std::string StatusBoxText();
void ClearStatusBox();
std::string SensorLineText();
// Closes the serial port and the TCP connection of the tool's link.
void DisconnectTransport();
// Parent for the timers a test starts: they die when the test ends.
QObject* TestScope();
// Runs `step` on every turn of the event loop (each millisecond at most)
// until it returns true: the user acting while an operation runs.
void During(std::function<bool()> step);
