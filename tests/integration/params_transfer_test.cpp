// SEND and GET of the parameter set against the virtual sensor, over TCP and a
// pseudo-terminal: the requests each target sends, a failure in the middle,
// the plausibility reports, an unchanged teach table after a round trip and
// the EEPROM read that gives RAM back.
#include "core/text.h"
#include "link/com232.h"
#include "link/para_compare.h"
#include "params/params.h"
#include "platform/ui.h"
#include "plausible_set.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include "sim_process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

using Bytes = std::vector<uint8_t>;

// Printed after the count of reset values, for example "INFO!\n2" followed by this text.
const std::string RamText =
    " PARAMETER IN RAM DID NOT PASS PLAUSIBILITY CHECK AND WERE SET TO DEFAULT VALUE!";
const std::string EepromText =
    " PARAMETER FROM EEPROM DID NOT PASS PLAUSIBILITY CHECK AND WERE SET TO DEFAULT VALUE!\n\n";
const std::string BadHeader = "ATTENTION! \nRECEIVED HEADER FRAME IS INCORRECT!";

using Logged = LoggedRequest;

// Puts an image into the working copy and then onto the panels, the path SEND reads from.
void ShowOnPanels(const ParaSetImage& image) {
    WorkingSet().ParameterRecord = image.para;
    std::memcpy(WorkingSet().TeachTable, image.teach, sizeof image.teach);
    SetPanelValues();
}

// The teach table as the wire carries it, restated: 16 bytes a row, six
// cells, group, hold, each little-endian.
Bytes WireImage(const TeachRow* rows) {
    // 64 rows of eight words at two bytes each gives 1024 bytes, compared as a whole.
    Bytes bytes;
    for (int r = 0; r < 64; ++r) {
        const TeachRow& row = rows[r];
        for (uint16_t word : {row.cell[0], row.cell[1], row.cell[2], row.cell[3], row.cell[4],
                              row.cell[5], row.group, row.hold}) {
            bytes.push_back(uint8_t(word & 0xFF));
            bytes.push_back(uint8_t(word >> 8));
        }
    }
    return bytes;
}

class ParaTransfer : public SimSuite {
  protected:
    void SetUp() override {
        SensorLink& link = ToolLink();
        SimSuite::SetUp();
        // Every test starts with no faults and with the plausibility check on.
        for (const char* command : {"fault clear", "plausibility on"})
            ASSERT_EQ(sensor_->Command(command), "ok\n") << command;
        ParaPanels().ParaMemory = 1;
        ParaPanels().ParaSetIndex = 0;
        // A set that passes the check, so a plain SEND resets nothing.
        ShowOnPanels(PlausibleImage());
        ConnectToSim(*sensor_, GetParam());
        ASSERT_GE(link.OpenStatus, 0) << link.StatusText;
        sensor_->Command("log clear");
        ClearStatusBox();
        link.LinkOk = 1;
    }
};

// The requests of one transfer by ParaMemory and ParaSetIndex.
struct TransferCase {
    uint16_t memory, set;
    std::vector<Logged> requests;
};

TEST_P(ParaTransfer, SendToRamOrEepromByParameterSet) {
    // In each logged request the second value picks the block: set 0 or 1 for parameters, 2 and 3
    // for set 0's teach halves, 4 and 5 for set 1's. The third value, 52 or 512, matches a
    // parameter block or a teach half of 32 rows of 16 bytes. EEPROM adds {3, 0, 0} after the
    // writes.
    const TransferCase cases[] = {
        {1, 0, {{1, 0, 52}, {1, 2, 512}, {1, 3, 512}}},
        {1, 1, {{1, 1, 52}, {1, 4, 512}, {1, 5, 512}}},
        {2, 0, {{1, 0, 52}, {1, 2, 512}, {1, 3, 512}, {3, 0, 0}}},
        {2, 1, {{1, 1, 52}, {1, 4, 512}, {1, 5, 512}, {3, 0, 0}}},
    };
    for (const TransferCase& c : cases) {
        SCOPED_TRACE("memory " + std::to_string(c.memory) + " set " + std::to_string(c.set));
        sensor_->Command("log clear");
        ParaPanels().ParaMemory = c.memory;
        ParaPanels().ParaSetIndex = c.set;
        // Set beforehand to check that SendPara clears it.
        Loop().SendPending = 1;
        EXPECT_EQ(AsOperation(SendPara), 1);
        EXPECT_EQ(Loop().SendPending, 0);
        EXPECT_EQ(LoggedRequests(*sensor_), c.requests);
        EXPECT_EQ(StatusBoxText(), "");
        EXPECT_EQ(ToolLink().LinkOk, 1);
    }
}

TEST_P(ParaTransfer, FailureOnTheSecondRequestStopsTheRest) {
    ParaPanels().ParaMemory = 2;
    ASSERT_EQ(sensor_->Command("fault 1 delay 0"), "ok\n"); // the first write answers as usual
    // The first write answers normally; the second, the first teach half, comes back with a broken
    // header.
    ASSERT_EQ(sensor_->Command("fault 1 hdrcrc"), "ok\n");
    EXPECT_EQ(AsOperation(SendPara), -1);
    EXPECT_EQ(LoggedRequests(*sensor_), (std::vector<Logged>{{1, 0, 52}, {1, 2, 512}}));
    EXPECT_EQ(StatusBoxText(), BadHeader + "\n\n");
    // The failure clears LinkOk and nothing after the failing write is sent.
    EXPECT_EQ(ToolLink().LinkOk, 0);
}

TEST_P(ParaTransfer, PlausibilityCountsOfEachWriteAreReported) {
    ParaSetImage s = PlausibleImage();
    s.para.DynWinLo = 3400; // above DYNWIN HI: both go back to their defaults
    s.para.DynWinHi = 3300;
    for (int r : {0, 5, 31})
        s.teach[r].group = 40;
    ShowOnPanels(s);
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
    // Set so the test can see that a SEND with plausibility reports clears it and switches to the
    // connection tab.
    Loop().TransferActive = 1;
    EXPECT_EQ(AsOperation(SendPara), 1);
    EXPECT_EQ(LoggedRequests(*sensor_),
              (std::vector<Logged>{{1, 0, 52}, {1, 2, 512}, {1, 3, 512}}));
    EXPECT_EQ(StatusBoxText(), "INFO!\n2" + RamText + "\n\nINFO!\n3" + RamText + "\n\n");
    EXPECT_EQ(Loop().TransferActive, 0);
    EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB), TAB_CONNECTION);
}

TEST_P(ParaTransfer, GetFromEepromReportsItsCountAndReadsAllBlocks) {
    ParaPanels().ParaSetIndex = 1; // the EEPROM takes both sets; set 1 passes the check
    ASSERT_EQ(AsOperation(SendPara), 1);
    ParaPanels().ParaSetIndex = 0;
    ParaSetImage s = PlausibleImage();
    s.para.DynWinLo = 3400;
    s.para.DynWinHi = 3300;
    ShowOnPanels(s);
    // With the check off, the implausible set 0 is stored in RAM and then in EEPROM unchanged.
    // With the check back on, the EEPROM read resets it.
    ASSERT_EQ(sensor_->Command("plausibility off"), "ok\n");
    ParaPanels().ParaMemory = 2;
    ASSERT_EQ(AsOperation(SendPara), 1);
    ASSERT_EQ(sensor_->Command("plausibility on"), "ok\n");
    // Plausible parameters and an empty teach table on the panels, so the teach values checked
    // below can only come from the sensor.
    ShowOnPanels({PlausibleImage().para, {}});
    sensor_->Command("log clear");
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
    Loop().TransferActive = 1;
    Loop().GetPending = 1;
    EXPECT_EQ(AsOperation(GetPara), 1);
    EXPECT_EQ(Loop().GetPending, 0);
    EXPECT_EQ(LoggedRequests(*sensor_),
              (std::vector<Logged>{{4, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 3, 0}}));
    EXPECT_EQ(StatusBoxText(), "INFO!\n2" + EepromText);
    EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB), TAB_CONNECTION);
    EXPECT_EQ(Loop().TransferActive, 1) << "a notice ends no transfer";
    EXPECT_EQ(ToolLink().LinkOk, 1);
    GetPanelValues();
    // DynWinLo returns to 3200 after the EEPROM read; the other values are the plausible set
    // stored in EEPROM.
    EXPECT_EQ(WorkingSet().ParameterRecord.DynWinLo, 3200) << "the sensor's default";
    EXPECT_EQ(WorkingSet().ParameterRecord.DynWinHi, 3300);
    EXPECT_EQ(WorkingSet().ParameterRecord.Power, 640);
    EXPECT_EQ(WorkingSet().TeachTable[63].hold, 73);
}

TEST_P(ParaTransfer, GetReadsRamUnlessEepromIsSelected) {
    const TransferCase cases[] = {
        {1, 0, {{2, 0, 0}, {2, 2, 0}, {2, 3, 0}}},
        {1, 1, {{2, 1, 0}, {2, 4, 0}, {2, 5, 0}}},
        {3, 0, {{2, 0, 0}, {2, 2, 0}, {2, 3, 0}}},
    };
    for (const TransferCase& c : cases) {
        SCOPED_TRACE("memory " + std::to_string(c.memory) + " set " + std::to_string(c.set));
        sensor_->Command("log clear");
        ParaPanels().ParaMemory = c.memory;
        ParaPanels().ParaSetIndex = c.set;
        EXPECT_EQ(AsOperation(GetPara), 1);
        EXPECT_EQ(LoggedRequests(*sensor_), c.requests);
        EXPECT_EQ(StatusBoxText(), "");
    }
}

// The last block fails after the parameter block and the first teach half
// arrived: neither the panels nor the working copy take any of them.
TEST_P(ParaTransfer, FailedGetLeavesThePanelsAndTheWorkingCopy) {
    ShowOnPanels(PlausibleImage());
    ASSERT_EQ(AsOperation(SendPara), 1);
    ParaSetImage edited = PlausibleImage();
    edited.para.Power = 111;
    edited.teach[0].cell[0] = 4321;
    ShowOnPanels(edited);
    // The first two reads answer normally; the third, the second teach half, fails its data CRC.
    ASSERT_EQ(sensor_->Command("fault 2 delay 0 2"), "ok\n");
    ASSERT_EQ(sensor_->Command("fault 2 datacrc"), "ok\n");
    EXPECT_EQ(AsOperation(GetPara), -1);
    // Six requests: the three writes of the SEND above and the three reads of the failed GET.
    EXPECT_EQ(LoggedRequests(*sensor_).size(), 6u);
    int power = 0;
    GetCtrlVal(Panels().ParameterPage, PARA_POWER, &power);
    EXPECT_EQ(power, 111);
    EXPECT_EQ(WorkingSet().ParameterRecord.Power, 111);
    EXPECT_EQ(WorkingSet().TeachTable[0].cell[0], 4321);
    // The whole teach table, not only the edited cell, still equals the edited image.
    EXPECT_EQ(WireImage(WorkingSet().TeachTable), WireImage(edited.teach));
}

TEST_P(ParaTransfer, TeachTableComesBackUnchangedTopBitsIncluded) {
    ParaSetImage s = PlausibleImage();
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 6; ++c)
            s.teach[r].cell[c] = uint16_t(0x8001 + r * 0x1F3 + c * 0x1011);
        s.teach[r].group = uint16_t(0xFFFF - r * 3);
        s.teach[r].hold = uint16_t(0xC000 | (r << 4) | r);
    }
    s.para.Trigger = 6; // PARA keeps set 1 selected through the rules
    ShowOnPanels(s);
    // Off, so the sensor stores these values without resetting any.
    ASSERT_EQ(sensor_->Command("plausibility off"), "ok\n");
    ParaPanels().ParaSetIndex = 1;
    ASSERT_EQ(AsOperation(SendPara), 1);
    // The teach table on the panels is emptied before the GET, so a match can only come from the
    // sensor.
    ShowOnPanels({PlausibleImage().para, {}});
    ParaPanels().ParaSetIndex = 1;
    ASSERT_EQ(AsOperation(GetPara), 1);
    EXPECT_EQ(ParaPanels().ParaSetIndex, 1);
    GetPanelValues();
    Bytes expected = WireImage(s.teach), received = WireImage(WorkingSet().TeachTable);
    ASSERT_EQ(received.size(), 1024u);
    EXPECT_EQ(received, expected);
}

// RAM apart from EEPROM in POWER and one teach cell; the working copy holds a
// third set and is not touched.
TEST_P(ParaTransfer, EepromReadGivesRamBackAndLeavesTheWorkingCopy) {
    ParaPanels().ParaSetIndex = 1;
    ASSERT_EQ(AsOperation(SendPara), 1);
    ParaPanels().ParaSetIndex = 0;
    // Set 1 goes to RAM, then set 0 to RAM and EEPROM, so EEPROM holds the plausible set 0.
    ParaPanels().ParaMemory = 2;
    ASSERT_EQ(AsOperation(SendPara), 1);
    ParaSetImage changed = PlausibleImage();
    changed.para.Power = 650;
    changed.teach[7].cell[2] = 777;
    int resets = 0;
    // Writes the changed set 0 to RAM only. RAM then differs from EEPROM in POWER (650 against
    // 640) and teach row 7 cell 2.
    ASSERT_EQ(AsOperation([&] { return WriteParaSetImage(ToolLink(), 0, changed, &resets); }), 1);
    // The working copy gets a third value, and its snapshot must survive the EEPROM read.
    WorkingSet().ParameterRecord.Power = 5;
    const WorkingSetState before = WorkingSet();
    sensor_->Command("log clear");

    ParaSetImage ram, eeprom;
    bool ramHoldsEeprom = true;
    ASSERT_EQ(AsOperation([&] {
                  return ReadEepromKeepingRam(ToolLink(), 0, &ram, &eeprom, &ramHoldsEeprom);
              }),
              1);
    EXPECT_FALSE(ramHoldsEeprom);
    // Both RAM sets are read, EEPROM is loaded into RAM and set 0 read from it, then both RAM sets
    // are written back.
    EXPECT_EQ(LoggedRequests(*sensor_), (std::vector<Logged>{{2, 0, 0},
                                                             {2, 2, 0},
                                                             {2, 3, 0},
                                                             {2, 1, 0},
                                                             {2, 4, 0},
                                                             {2, 5, 0},
                                                             {4, 0, 0},
                                                             {2, 0, 0},
                                                             {2, 2, 0},
                                                             {2, 3, 0},
                                                             {1, 0, 52},
                                                             {1, 2, 512},
                                                             {1, 3, 512},
                                                             {1, 1, 52},
                                                             {1, 4, 512},
                                                             {1, 5, 512}}));
    // Each difference is listed as the RAM value followed by the EEPROM value.
    std::vector<ParaDifference> differences = CompareParaSets(ram, eeprom);
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(DifferenceLine(differences[0]), "[PARAMETER] POWER: 650 -> 640");
    EXPECT_EQ(differences[0].teachRow, -1);
    EXPECT_EQ(DifferenceLine(differences[1]), "[TEACH VECTOR 7] CELL 2: 777 -> 702");
    EXPECT_EQ(differences[1].teachRow, 7);
    EXPECT_EQ(differences[1].teachColumn, 2);

    ParaSetImage after;
    ASSERT_EQ(AsOperation([&] { return ReadParaSetImage(ToolLink(), 0, &after); }), 1);
    // Set 0 in RAM is again the changed set, so the write-back restored RAM.
    EXPECT_TRUE(CompareParaSets(after, changed).empty());
    EXPECT_TRUE(CompareParaSets(WorkingSet().ParameterRecord, WorkingSet().TeachTable,
                                before.ParameterRecord, before.TeachTable)
                    .empty());
    EXPECT_EQ(StatusBoxText(), "");
}

// The time of day a line of the STATUS box starts with, read around the act.
std::string Clock() {
    // Taken before and after the click, because the second can roll over between them.
    return TimeOfDay(std::time(nullptr)) + " ";
}

struct CommandCase {
    int button;
    uint16_t memory, set;
    const char* said;
};

// The buttons, not the transfers: each says what went where, dated.
TEST_P(ParaTransfer, SendAndGetSayWhatWentWhereAtWhatTime) {
    const CommandCase cases[] = {
        {MAIN_SEND, 1, 1, "SEND: SET 1 WRITTEN TO RAM\n\n"},
        {MAIN_SEND, 2, 0, "SEND: SET 0 WRITTEN TO RAM, RAM STORED IN EEPROM\n\n"},
        {MAIN_GET, 1, 1, "GET: SET 1 READ FROM RAM\n\n"},
        {MAIN_GET, 2, 0, "GET: EEPROM LOADED INTO RAM, SET 0 READ\n\n"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.said);
        ClearStatusBox();
        ParaPanels().ParaMemory = c.memory;
        ParaPanels().ParaSetIndex = c.set;
        SetCtrlDimmed(Panels().MainPanel, c.button, false);
        const std::string before = Clock();
        ASSERT_EQ(UserEvent(Panels().MainPanel, c.button, Ev::Commit), 0);
        const std::string after = Clock();
        EXPECT_EQ(StatusBoxText(), c.said);
        const std::string shown = StatusBoxShown();
        // The shown line starts with either time, followed by the same text as StatusBoxText.
        EXPECT_TRUE(shown == before + c.said || shown == after + c.said) << shown;
    }
}

TEST_P(ParaTransfer, SendSaysHowManyValuesTheSensorReset) {
    ParaSetImage s = PlausibleImage();
    s.para.DynWinLo = 3400; // above DYNWIN HI: both go back to their defaults
    s.para.DynWinHi = 3300;
    ShowOnPanels(s);
    SetCtrlDimmed(Panels().MainPanel, MAIN_SEND, false);
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_SEND, Ev::Commit), 0);
    // The reset count appears both in the INFO line and in the SEND summary.
    EXPECT_EQ(StatusBoxText(), "INFO!\n2" + RamText +
                                   "\n\nSEND: SET 0 WRITTEN TO RAM (2 VALUES SET TO DEFAULT BY "
                                   "THE SENSOR)\n\n");
}

TEST_P(ParaTransfer, FailedSendSaysOnlyItsFailure) {
    // The first write fails, so the box holds only the header failure and no SEND summary.
    ASSERT_EQ(sensor_->Command("fault 1 hdrcrc"), "ok\n");
    SetCtrlDimmed(Panels().MainPanel, MAIN_SEND, false);
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_SEND, Ev::Commit), 0);
    EXPECT_EQ(StatusBoxText(), BadHeader + "\n\n");
}

// Every ParaTransfer test runs once over TCP and once over a pseudo-terminal.
INSTANTIATE_TEST_SUITE_P(Transports, ParaTransfer, ::testing::Values(Link::Tcp, Link::Pty),
                         LinkName);

} // namespace
