/*
 * Builds the offscreen tool once per process, then resets its link, popups, status box and loop
 * before each test; the helpers read back what controls and graphs show. The timers started by
 * During and EndsWithin are children of a QObject that SetUp creates and TearDown destroys after
 * closing the link, so none outlives its test. A sensor exchange held by no operation aborts the
 * process until FailTestOnUnheldExchange swaps in a test failure.
 */
#include "tool_fixture.h"

#include "link/com232.h"
#include "link/events.h"
#include "link/operation.h"
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "shell/resource.h"
#include "shell/sensor_commands.h"
#include "shell/shell.h"
#include "ui/ids.h"

#include <QRegularExpression>
#include <QTimer>
#include <qcustomplot.h>

#include <cstdlib>
#include <memory>

namespace {
// Owns every test timer; resetting it deletes them through Qt parenthood.
std::unique_ptr<QObject> testScope;

void FailUnheldExchange() {
    ADD_FAILURE() << "sensor exchange while no operation holds the guard";
}
} // namespace

ToolEnvironment::ToolEnvironment(int& argc, char** argv) {
    // Overwrite flag 0: a platform already set in the environment is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The comma operator runs SetPanelResource first and tests only the result of LoadAllPanels;
    // without panels no test can run, so any failure aborts.
    if (InitUserInterface(argc, argv) < 0 ||
        (SetPanelResource(ResourceDefs()), LoadAllPanels()) < 0)
        std::abort();
    TakePageHandles();
    InstallSensorCommands();
    DisplayPanel(Panels().MainPanel);
    ExchangeWithoutOperation = AbortUnheldExchange;
}

void FailTestOnUnheldExchange() {
    ExchangeWithoutOperation = FailUnheldExchange;
}

void ToolFixture::SetUp() {
    testScope = std::make_unique<QObject>();
    ForgetQuitRequest();
    PopupScriptStart();
    ClearStatusBox();
    ToolLink().Reset();
    // As after a good exchange, so that a test sees a failure clear it.
    ToolLink().LinkOk = 1;
    Loop() = {};
}

void ToolFixture::TearDown() {
    DisconnectTransport();
    testScope.reset();
}

int Shown(int panel, int control) {
    int value = 0;
    GetCtrlVal(panel, control, &value);
    return value;
}

std::string ShownText(int panel, int control) {
    std::string text;
    GetCtrlVal(panel, control, &text);
    return text;
}

std::string StatusBoxShown() {
    std::string text;
    GetCtrlVal(Panels().ConnectionPage, CONN_STATUSBOX, &text);
    return text;
}

std::string StatusBoxText() {
    // Drops an 'hh:mm:ss ' stamp at the start and after each newline, keeping the newline through
    // \1: '10:00:01 A\n10:00:02 B' becomes 'A\nB'.
    static const QRegularExpression stamp(R"((^|\n)\d\d:\d\d:\d\d )");
    return QString::fromStdString(StatusBoxShown()).replace(stamp, "\\1").toStdString();
}

void ClearStatusBox() {
    ResetTextBox(Panels().ConnectionPage, CONN_STATUSBOX, "");
}

std::string SensorLineText() {
    std::string text;
    GetCtrlVal(Panels().DataPanel, DATA_SENSORLINE, &text);
    return text;
}

// Used by gtest to print a PlotSeen in failure messages: the colour in hex, then the y values in
// decimal, e.g. 'ff0000: 1 2'.
void PrintTo(const PlotSeen& plot, std::ostream* out) {
    *out << std::hex << plot.color << std::dec << ":";
    for (double y : plot.y)
        *out << " " << y;
}

std::vector<PlotSeen> GraphPlots(int panel, int ctrl) {
    std::vector<PlotSeen> plots;
    for (const auto& [handle, entry] : FindCtrl(panel, ctrl)->graph->plots) {
        PlotSeen seen{entry.color, {}};
        // Plottables that are neither graphs nor curves reach continue and are left out of the
        // result.
        if (auto* line = qobject_cast<QCPGraph*>(entry.plottable))
            for (auto point = line->data()->constBegin(); point != line->data()->constEnd();
                 ++point)
                seen.y.push_back(point->value);
        else if (auto* curve = qobject_cast<QCPCurve*>(entry.plottable))
            for (auto point = curve->data()->constBegin(); point != curve->data()->constEnd();
                 ++point)
                seen.y.push_back(point->value);
        else
            continue;
        plots.push_back(seen);
    }
    return plots;
}

void DisconnectTransport() {
    ToolLink().Close();
}

QObject* TestScope() {
    return testScope.get();
}

void During(std::function<bool()> step, const std::string& awaited, double seconds) {
    auto* timer = new QTimer(TestScope());
    timer->setInterval(1);
    const double end = Timer() + seconds;
    // Captures by value, since During returns before the timer first fires.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, awaited, seconds, end] {
        const bool late = Timer() > end;
        // On the late turn step is not called again; the timer stops right after the failure.
        if (late) {
            ADD_FAILURE() << "not within " << seconds << " s: " << awaited;
            Loop().TransferActive = 0; // as STOP: the operation waited on ends
        }
        if (!late && !step())
            return;
        timer->stop(); // a nested loop may not delete it before the test ends
        timer->deleteLater();
    });
    timer->start();
}

void EndsWithin(double seconds, const std::string& what) {
    auto* timer = new QTimer(TestScope());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [seconds, what] {
        // Checked once, at the deadline: a loop that has already ended, or whose flag is not 1,
        // passes silently.
        if (Loop().TransferActive != 1)
            return;
        ADD_FAILURE() << "still running after " << seconds << " s: " << what;
        Loop().TransferActive = 0;
    });
    // Milliseconds are truncated to int: 2.5 s gives 2500.
    timer->start(int(seconds * 1000));
}
