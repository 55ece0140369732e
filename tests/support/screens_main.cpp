// Screenshots of every page and panel against the virtual sensor, for a
// developer to look at: k4_screens OUTDIR WIDTHxHEIGHT... (scripts/screens.sh).
#include "calibration/calibration.h"
#include "link/events.h"
#include "link/operation.h"
#include "live/live.h"
#include "params/teach_edit.h"
#include "platform/ui_internal.h"
#include "scope/scope.h"
#include "screen_tour.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "tool_fixture.h"
#include "ui/ids.h"
#include "ui/panels.h"

#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Set once from the first argument in main; every picture is written below it.
std::string OutDir;

// Writes OUTDIR/SIZE-NAME[SUFFIX].png, e.g. "1280x800-graph-a.png", and reports on stderr when the
// write fails.
void Grab(const TourStop& stop, const std::string& size, const std::string& suffix = "") {
    // Handles pending events first, so redraws already queued appear in the picture.
    ProcessSystemEvents();
    std::string path = OutDir + "/" + size + "-" + stop.name + suffix + ".png";
    if (SavePanelDisplayToFile(stop.window, path) < 0)
        std::fprintf(stderr, "screens: cannot write %s\n", path.c_str());
    // Separate windows are hidden after the capture so they do not cover the next stop; the main
    // window stays.
    if (stop.window != Panels().MainPanel)
        HidePanel(stop.window);
}

// A window of its own grows in the proportion of the main window.
void FitToSize(int window, int width, int height) {
    // The main window already has its size, set in main.
    if (window == Panels().MainPanel)
        return;
    const QSize home = FindPanel(window)->home;
    // SetPanelSize takes height, then width. A window 400 wide at home becomes 800 wide when the
    // main window is asked for twice MainWidth; the multiplication comes first, so integer
    // division loses little.
    SetPanelSize(window, home.height() * height / MainHeight, home.width() * width / MainWidth);
}

// Processes events until the deadline passes, so pending redraws and timers run before the next
// capture.
void Settle(double seconds) {
    const double until = Timer() + seconds;
    while (Timer() < until)
        WaitForEvents(until);
}

void ScopeAfterScan(const std::string& size) {
    // Taken by index from TourStops, so it is the scope tab stop and its show function.
    TourStop scope = TourStops()[TAB_SCOPE];
    scope.show();
    // Renamed so this capture does not overwrite the still "scope-page" picture from the tour.
    scope.name = "scope";
    SetCtrlVal(Panels().ScopePage, SCOPE_TRIGMODE, 0);
    SetCtrlVal(Panels().ScopePage, SCOPE_PRETRIG, 0);
    SetCtrlVal(Panels().ScopePage, SCOPE_SCANRATE, 4);
    // A scan is started, captured, then ended with BREAK, so the GO loop that follows starts with
    // the scope stopped.
    UserEvent(Panels().ScopePage, SCOPE_SCAN, Ev::Commit);
    Grab(scope, size);
    UserEvent(Panels().ScopePage, SCOPE_BREAK, Ev::Commit);
}

// Inside the GO loop: each moving stop shown, grabbed with fresh frames and
// grabbed again a second later; then STOP.
void WhileGoRuns(const std::string& size, int width, int height) {
    const std::vector<TourStop> stops = MovingStops();
    // Per stop: show, first picture, second picture (seconds after the show).
    constexpr double Phase[] = {0, 0.4, 1.4};
    // The counters are shared pointers because the lambda holds copies; the shared pointers let
    // each tick see what the previous one changed. turn counts three steps per stop, so turn 7 is
    // stop 2, phase 1.
    auto turn = std::make_shared<size_t>(0);
    auto shownAt = std::make_shared<double>(0);
    // Owned by nobody else; it deletes itself with deleteLater once the last stop is done.
    auto* timer = new QTimer();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        const size_t stop = *turn / 3, phase = *turn % 3;
        if (stop == stops.size()) {
            // Clearing TransferActive ends the GO loop once every stop has had its three phases.
            Loop().TransferActive = 0;
            timer->stop();
            timer->deleteLater();
            return;
        }
        // The recorder draws every frame on the graph panel; the tour stands in.
        if (stops[stop].name == "graph")
            SetPanelGraphData();
        // Returns without advancing until 0.4 s, then 1.4 s, have passed since the stop was shown.
        if (phase > 0 && Timer() < *shownAt + Phase[phase])
            return;
        ++*turn;
        if (phase == 0) {
            *shownAt = Timer();
            stops[stop].show();
            FitToSize(stops[stop].window, width, height);
        } else {
            Grab(stops[stop], size, phase == 1 ? "-a" : "-b");
            // Grab hides separate windows, so one is shown again for the second picture.
            if (phase == 1 && stops[stop].window != Panels().MainPanel)
                DisplayPanel(stops[stop].window);
        }
    });
    // The timer starts before GO is committed, because its ticks drive the tour and end the GO
    // loop.
    timer->start();
    SetButtonsDimmed(0, 0);
    UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit);
}

} // namespace

int main(int argc, char** argv) {
    ToolEnvironment tool(argc, argv);
    // At least an output directory and one WIDTHxHEIGHT are needed; exit code 2 marks wrong
    // arguments.
    if (argc < 3) {
        std::fputs("usage: k4_screens OUTDIR WIDTHxHEIGHT...\n", stderr);
        return 2;
    }
    OutDir = argv[1];
    InitTeachTable();
    InitDoubleParaTables();
    InitLiveDisplays();
    InitScopePage();
    // Popups are answered by script from here on, so no dialog stops the run.
    PopupScriptStart();
    SimProcess sim;
    sim.Command("target 700 400 100");
    // All captures run against the virtual sensor over TCP.
    ConnectToSim(sim, Link::Tcp);
    for (int i = 2; i < argc; ++i) {
        int width = 0, height = 0;
        // An argument not of the form WIDTHxHEIGHT ends the program with code 2; sizes already
        // done keep their pictures.
        if (std::sscanf(argv[i], "%dx%d", &width, &height) != 2)
            return 2;
        SetPanelSize(Panels().MainPanel, height, width);
        const std::string size = argv[i];
        // Each stop is shown, fitted and given 0.1 s to redraw before its capture.
        for (const TourStop& stop : TourStops()) {
            stop.show();
            FitToSize(stop.window, width, height);
            Settle(0.1);
            Grab(stop, size);
        }
        ScopeAfterScan(size);
        WhileGoRuns(size, width, height);
    }
    ToolLink().Close();
    return 0;
}
