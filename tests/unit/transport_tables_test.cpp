/*
 * Checks the link layer's fixed rules. These are the pause between reconnect attempts, the texts
 * for RS-232 and TCP error codes, and the clamp on a payload length written into the transmit
 * buffer. Also checked are the mapping between COM port numbers and device paths in both
 * directions, and the codes OpenComConfig returns for an unmapped port or a zero baud rate.
 */
#include "link/com232.h"
#include "link/serial.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

// A sensor away for long is looked for every 5 s, not ever more rarely.
TEST(ReconnectPauses, DoubleFromHalfASecondUpToFiveSeconds) {
    // Pauses double from 0.5 s per attempt (0.5, 1, 2, 4); the next doubling, 8, is capped at 5
    // for every later attempt.
    const std::pair<int, double> cases[] = {{1, 0.5}, {2, 1.0}, {3, 2.0}, {4, 4.0},
                                            {5, 5.0}, {6, 5.0}, {40, 5.0}};
    for (auto [attempt, pause] : cases)
        EXPECT_DOUBLE_EQ(ReconnectPause(attempt), pause) << "after attempt " << attempt;
}

TEST(ErrorTexts, Rs232) {
    // -100 has no text of its own here and is expected to read the same as -5.
    const std::pair<int, const char*> cases[] = {
        {-1, "Unknown system error"}, {-2, "Invalid port number"}, {-3, "Port is not open"},
        {-4, "Unknown I/0 error"},    {-5, "RS-232 error!"},       {-6, "No serial port found"},
        {-7, "Cannot open port"},     {-14, "Invalid Baudrate"},   {-99, "Timeout"},
        {-100, "RS-232 error!"}};
    for (auto [code, text] : cases)
        EXPECT_EQ(std::string(RS232ErrorText(code)), text) << code;
}

TEST(ErrorTexts, Tcp) {
    // -21 and 0 are both expected to read Connection to server failed.
    const std::pair<int, const char*> cases[] = {{-1, "UnableToRegisterService"},
                                                 {-2, "UnableToEstablishConnection"},
                                                 {-4, "FailedToConnect"},
                                                 {-11, "TimeOutError"},
                                                 {-13, "GeneralIOErr"},
                                                 {-16, "IncorrectWinsockDLLVersion"},
                                                 {-20, "InfoNotAvailable"},
                                                 {-21, "Connection to server failed"},
                                                 {0, "Connection to server failed"}};
    for (auto [code, text] : cases)
        EXPECT_EQ(std::string(TcpErrorText(code)), text) << code;
}

// Bytes 4 and 5 carry the announced length, low byte first; 2041 and 65535 are cut to 2040.
TEST(FillTxBuf, PayloadNeverReachesPastTheStagingArea) {
    SensorLink link;
    for (unsigned length : {512u, 2040u, 2041u, 65535u}) {
        link.FillTxBuf(1, 0, length);
        unsigned announced = unsigned(link.TransmitBuffer[4] | (link.TransmitBuffer[5] << 8));
        EXPECT_EQ(announced, std::min(length, 2040u)) << length;
    }
}

// 1 and 32 give ttyS0 and ttyS31, 100 and 105 give ttyUSB0 and ttyUSB5, 200 gives ttyACM0, and 300
// and 317 give pts/0 and pts/17. Unmapped numbers give an empty path, and paths that do not parse
// give 0.
TEST(ComPortRule, NumberToDeviceAndBack) {
    const std::pair<int, const char*> cases[] = {
        {1, "/dev/ttyS0"},     {32, "/dev/ttyS31"}, {100, "/dev/ttyUSB0"}, {105, "/dev/ttyUSB5"},
        {200, "/dev/ttyACM0"}, {300, "/dev/pts/0"}, {317, "/dev/pts/17"}};
    for (auto [port, device] : cases) {
        EXPECT_EQ(ComPortDevice(port), device);
        EXPECT_EQ(ComPortNumber(device), port);
    }
    for (int unmapped : {0, 33, 99, 1300, -1})
        EXPECT_EQ(ComPortDevice(unmapped), "") << unmapped;
    for (const char* device : {"/dev/ttyS32", "/dev/ttyUSB", "/dev/pts/x1", "/dev/null"})
        EXPECT_EQ(ComPortNumber(device), 0) << device;
}

TEST(ComPortRule, OpenRejectsUnmappedPortAndBadBaud) {
    // -2 and -14 are the Invalid port number and Invalid Baudrate codes from the table above.
    EXPECT_EQ(OpenComConfig(0, "", 115200, 0, 8, 1, 1024, 1024), -2);
    EXPECT_EQ(OpenComConfig(300, "", 0, 0, 8, 1, 1024, 1024), -14);
}

} // namespace
