#include "platform/events.h"
#include "platform/ui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

QElapsedTimer& Clock() {
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock;
}

} // namespace

double Timer() {
    return double(Clock().nsecsElapsed()) * 1e-9;
}

void ProcessSystemEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitForEvents(double deadline) {
    RedrawIfDue();
    double remaining = deadline - Timer();
    if (remaining <= 0)
        return;
    // The single-shot timer is an event too, so the wait ends at the deadline
    // even when nothing else happens.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(int(remaining * 1000.0) + 1);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

namespace {
// A quit asked for before the loop runs (CLOSE during start-up) must still end it.
bool quitRequested = false;
int quitCode = 0;
} // namespace

int RunUserInterface() {
    if (quitRequested)
        return quitCode;
    return QApplication::exec();
}

void QuitUserInterface(int code) {
    quitRequested = true;
    quitCode = code;
    QCoreApplication::exit(code);
}

bool QuitRequested() {
    return quitRequested;
}

void SetWaitCursor(int on) {
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
