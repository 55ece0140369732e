// The tool under a long run, offscreen, for scripts/soak.sh: a continuous recording or GO
// against a virtual sensor on a TCP port, ended by STOP after the given seconds.
//   k4_soak_tool record PORT FILE SECONDS INTERVAL   the recording into FILE; prints the
//                                                    closing message (with the gaps)
//   k4_soak_tool go PORT FILE SECONDS                one line per frame GO showed: the wall
//                                                    clock and the frame's GROUP and TEMP
#include "app/panels.h"
#include "link/com232.h"
#include "link/events.h"
#include "link/operation.h"
#include "live/live.h"
#include "platform/popup.h"
#include "platform/ui.h"
#include "recorder/recorder.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Longer than the longest fault of the virtual sensor's chaos plus the pauses between
// attempts: the loops get every sensor back that comes back.
constexpr double ReconnectSeconds = 120;
constexpr int WatchMs = 50;

bool Connect(int port) {
    SensorLink& link = ToolLink();
    link.ConnectionKind = ConnTCP;
    link.ServerName = "127.0.0.1";
    link.ServerPort = port;
    link.InitTCP_IP();
    if (link.OpenStatus < 0)
        return false;
    link.ReconnectSeconds = ReconnectSeconds;
    return AsOperation([&link] { return link.ReadFirmwareId() + link.ReadNameSerial(); }) == 2;
}

// Runs watch every WatchMs while the loop started by `start` runs; STOP at `end`.
void RunUntil(double end, int stopPanel, int stopControl, std::function<void()> watch,
              std::function<void()> start) {
    QTimer timer;
    timer.setInterval(WatchMs);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        watch();
        if (Timer() >= end)
            UserEvent(stopPanel, stopControl, Ev::Commit);
    });
    timer.start();
    start();
}

int RecordRun(const std::string& path, double seconds, double interval) {
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_RECORDER);
    PopupAnswerPath(path, FileSelectNew);
    UserEvent(Panels().RecorderPage, REC_SELFILE, Ev::Commit);
    UserSetVal(Panels().RecorderPage, REC_MODE, 1);
    SetCtrlVal(Panels().RecorderPage, REC_INTERVAL, interval);
    UserEvent(Panels().RecorderPage, REC_INTERVAL, Ev::Commit);
    PopupLogClear();
    PopupAnswerConfirm(1);
    RunUntil(
        Timer() + seconds, Panels().RecorderPage, REC_STOP, [] {},
        [] { UserEvent(Panels().RecorderPage, REC_START, Ev::Commit); });
    for (const PopupRecord& popup : PopupLog())
        std::printf("popup %s\n", popup.text.c_str());
    return 0;
}

int GoRun(const std::string& path, double seconds) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out)
        return 1;
    uint32_t seen = LiveData().FrameCount;
    auto watch = [&] {
        if (LiveData().FrameCount == seen)
            return;
        seen = LiveData().FrameCount;
        const DataFrame& f = LiveData().MeasurementFrame;
        std::fprintf(out, "%.3f %d %d\n", WallClock(), f.Group, f.Temp);
        std::fflush(out);
    };
    RunUntil(Timer() + seconds, Panels().MainPanel, MAIN_STOP, watch,
             [] { UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit); });
    std::fclose(out);
    std::printf("status %s\n", ToolLink().StatusText.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    ToolEnvironment tool(argc, argv);
    std::string mode = argc > 1 ? argv[1] : "";
    if (argc < 5 || (mode == "record" && argc < 6) || (mode != "record" && mode != "go")) {
        std::fputs("usage: k4_soak_tool record PORT FILE SECONDS INTERVAL | go PORT FILE SECONDS\n",
                   stderr);
        return 2;
    }
    InitLiveDisplays();
    PopupScriptStart();
    if (!Connect(std::atoi(argv[2]))) {
        std::fprintf(stderr, "k4_soak_tool: no sensor: %s\n", ToolLink().StatusText.c_str());
        return 3;
    }
    double seconds = std::atof(argv[4]);
    int code = mode == "record" ? RecordRun(argv[3], seconds, std::atof(argv[5]))
                                : GoRun(argv[3], seconds);
    ToolLink().Close();
    return code;
}
