// The whole start-up against the virtual sensor: the settings file beside the
// program, the automatic connection and the controls it leaves. This program
// is built into a folder of its own, so its settings file is its own too.
#include "connection/connect.h"
#include "link/com232.h"
#include "link/paths.h"
#include "platform/ui.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class Startup : public ToolFixture {
  protected:
    void TearDown() override {
        fs::remove(settingsFile_);
        ToolFixture::TearDown();
    }
    // The settings a former session stored: TCP to `port`, a sensor name and
    // a server list.
    void StoreSettingsFor(int port) {
        ToolSettings().PanelSettingsPath = settingsFile_;
        SetCtrlVal(Panels().ConnectionPage, CONN_PANELID, std::string("Line 7"));
        DeleteListItem(Panels().ConnectionPage, CONN_SERVER, 0, -1);
        InsertListItem(Panels().ConnectionPage, CONN_SERVER, -1, "127.0.0.1");
        InsertListItem(Panels().ConnectionPage, CONN_SERVER, -1, "sensor-b.example");
        SetCtrlVal(Panels().ConnectionPage, CONN_KIND, 1);
        SetCtrlVal(Panels().ConnectionPage, CONN_SERVER, std::string("127.0.0.1"));
        SetCtrlVal(Panels().ConnectionPage, CONN_PORTNUMBER, std::to_string(port));
        StorePanelSettings();
    }
    // What the program's first moments would find: other values everywhere.
    void Scramble() {
        SetCtrlVal(Panels().ConnectionPage, CONN_PANELID, std::string("x"));
        DeleteListItem(Panels().ConnectionPage, CONN_SERVER, 0, -1);
        SetCtrlVal(Panels().ConnectionPage, CONN_KIND, 0);
        SetCtrlVal(Panels().ConnectionPage, CONN_SERVER, std::string("x"));
        SetCtrlVal(Panels().ConnectionPage, CONN_PORTNUMBER, std::string("1"));
        SetCtrlVal(Panels().ParameterPage, PARA_POWER, 123);
        SetTabPageVisible(Panels().MainPanel, MAIN_TAB, TAB_OFFSET, true);
        for (int control : {MAIN_SEND, MAIN_GET, MAIN_GO})
            SetCtrlDimmed(Panels().MainPanel, control, true);
        ToolSettings().PanelSettingsPath = ToolSettings().ProjectDir = "";
    }
    const std::string settingsFile_ = GetSettingsDir() + "/PanelSettings.cfg";
};

TEST_F(Startup, ConnectsWithTheStoredSettingsAndLeavesTheControlsUsable) {
    SensorLink& link = ToolLink();
    SimProcess sensor;
    StoreSettingsFor(sensor.tcpPort());
    Scramble();
    PopupLogClear();

    InitAll();

    EXPECT_EQ(ToolSettings().PanelSettingsPath, settingsFile_);
    EXPECT_EQ(ToolSettings().PanelId, "Line 7");
    EXPECT_EQ(Shown(Panels().ConnectionPage, CONN_KIND), 1);
    EXPECT_EQ(ShownText(Panels().ConnectionPage, CONN_SERVER), "127.0.0.1");
    EXPECT_EQ(GetNumListItems(Panels().ConnectionPage, CONN_SERVER), 2);
    EXPECT_EQ(link.TcpConnected, 1);
    EXPECT_EQ(link.LinkOk, 1);
    EXPECT_NE(StatusBoxText().find("\nSENSOR: "), std::string::npos) << StatusBoxText();
    EXPECT_EQ(Shown(Panels().ParameterPage, PARA_POWER), 500)
        << "the sensor's parameters were fetched";
    for (int control : {MAIN_SEND, MAIN_GET, MAIN_GO, MAIN_RAM, MAIN_EEPROM, MAIN_FILE})
        EXPECT_FALSE(GetCtrlDimmed(Panels().MainPanel, control)) << control;
    for (int control : {CONN_ACCEPT, CONN_CHANGEBAUD, CONN_HWINFO, CONN_REPORT, CONN_CONNECT})
        EXPECT_FALSE(GetCtrlDimmed(Panels().ConnectionPage, control)) << control;
    EXPECT_FALSE(GetTabPageVisible(Panels().MainPanel, MAIN_TAB, TAB_OFFSET));
    EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB), TAB_PARAMETER);
    EXPECT_TRUE(PopupLog().empty());
}

} // namespace
