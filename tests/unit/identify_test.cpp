/*
 * Checks the core identification helpers through their public calls. CheckFirmwareId accepts or
 * refuses a firmware text, and reports what it found and a display form. FirmwareIdFromPayload
 * cuts a payload at its first zero byte or after 72 bytes. ServerListInsert keeps a
 * most-recent-first list of at most ten entries, and PortNumberFromText reads leading digits. Each
 * test is a table or a short sequence, and no state is shared between them.
 */
#include "core/identify.h"

#include <gtest/gtest.h>

namespace {

struct FirmwareCase {
    std::string text;
    bool accepted;
    std::string found;
    std::string display;
};

TEST(FirmwareId, Cases) {
    // The display text is compared only for accepted rows. A refused row still fixes what is
    // reported as found: for instance, the empty text is reported as a single dot.
    const FirmwareCase cases[] = {
        {"KANDELO4 QVX V1.1", true, "KANDELO4 QVX V1.1", "KANDELO4 QVX V1.1"},
        {"KANDELO4 QVX V1.1.7 B", true, "KANDELO4 QVX V1.1", "KANDELO4 QVX V1.1B"},
        {"KANDELO4 QVX V1.1.7 Build 12", true, "KANDELO4 QVX V1.1", "KANDELO4 QVX V1.1Build 12"},
        {"KANDELO4 QVX V1.1 B", false, "KANDELO4 QVX V1.1 B", ""},
        {"KANDELO4 QVX V1.2", false, "KANDELO4 QVX V1.2", ""},
        {"..KANDELO4 QVX V1..1", true, "KANDELO4 QVX V1.1", "KANDELO4 QVX V1.1"},
        {"kandelo4 qvx v1.1", false, "kandelo4 qvx v1.1", ""},
        {"", false, ".", ""},
    };
    for (const auto& c : cases) {
        FirmwareCheck r = CheckFirmwareId(c.text);
        EXPECT_EQ(r.accepted, c.accepted) << c.text;
        EXPECT_EQ(r.found, c.found) << c.text;
        if (c.accepted) {
            EXPECT_EQ(r.display, c.display) << c.text;
        }
    }
}

TEST(FirmwareId, PayloadEndsAtZeroOrAfter72Bytes) {
    unsigned char zeros[72] = {};
    EXPECT_EQ(FirmwareIdFromPayload(zeros, 72), "");
    EXPECT_FALSE(CheckFirmwareId(FirmwareIdFromPayload(zeros, 72)).accepted);
    unsigned char text[80];
    std::fill(std::begin(text), std::end(text), 'A');
    EXPECT_EQ(FirmwareIdFromPayload(text, 80).size(), 72u);
    // The literal is 25 bytes: 17 text bytes, three zeros, four bytes of junk and the terminator.
    // The result stops at the first zero.
    const char padded[] = "KANDELO4 QVX V1.1\0\0\0junk";
    EXPECT_EQ(FirmwareIdFromPayload(reinterpret_cast<const unsigned char*>(padded), 25),
              "KANDELO4 QVX V1.1");
}

TEST(ServerList, MovesToTopAndKeepsTen) {
    std::vector<std::string> list = {"a", "b", "c", "d"};
    ServerListInsert(list, "c");
    EXPECT_EQ(list, (std::vector<std::string>{"c", "a", "b", "d"}));
    // Moving "c" keeps four entries. The twelve new hosts then push the list past ten, and the
    // oldest fall off the end: d, b, a, c, host0 and host1. That leaves host11 first and host2
    // last.
    for (int i = 0; i < 12; ++i)
        ServerListInsert(list, "host" + std::to_string(i));
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front(), "host11");
    EXPECT_EQ(list.back(), "host2");
    // An entry already present moves to the front without the list growing.
    ServerListInsert(list, "host2");
    EXPECT_EQ(list.front(), "host2");
    EXPECT_EQ(list.size(), 10u);
}

TEST(PortNumber, LeadingDigitsOnly) {
    // Leading blanks are skipped, a minus sign is not taken as a digit, and text with no leading
    // digits gives 0.
    const std::pair<const char*, int> cases[] = {{"5000", 5000}, {"5000abc", 5000}, {"", 0},
                                                 {"abc", 0},     {" 80", 80},       {"-5", 0}};
    for (auto [text, port] : cases)
        EXPECT_EQ(PortNumberFromText(text), port) << text;
}

} // namespace
