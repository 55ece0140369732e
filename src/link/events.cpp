#include "link/events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <unistd.h>
#include <utility>

namespace {

void (*WaitHook)() = nullptr;
thread_local void (*DeferredWork)() = nullptr;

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

void SetWaitHook(void (*hook)()) {
    WaitHook = hook;
}

void DeferToNextWait(void (*work)()) {
    RunDeferredWork();
    DeferredWork = work;
}

void RunDeferredWork() {
    if (auto* work = std::exchange(DeferredWork, nullptr))
        work();
}

void WaitForEvents(double deadline) {
    RunDeferredWork();
    if (WaitHook != nullptr)
        WaitHook();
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
    return QCoreApplication::exec();
}

void QuitUserInterface(int code) {
    quitRequested = true;
    quitCode = code;
    QCoreApplication::exit(code);
}

bool QuitRequested() {
    return quitRequested;
}

void ForgetQuitRequest() {
    quitRequested = false;
    quitCode = 0;
}

int InitCommandLineRunTime(int argc, char** argv) {
    if (QCoreApplication::instance())
        return 0;
    static int savedArgc = argc;
    static char** savedArgv = argv;
    new QCoreApplication(savedArgc, savedArgv);
    return 0;
}

namespace {
volatile std::sig_atomic_t interrupted = 0;
int wakePipe[2] = {-1, -1};

void OnInterrupt(int) {
    interrupted = 1;
    char byte = 0;
    [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);
}
} // namespace

// The handler writes into a pipe the event loop watches, so a wait that
// sleeps wakes at once.
void CatchInterrupt() {
    if (wakePipe[0] >= 0 || pipe(wakePipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte;
        [[maybe_unused]] ssize_t n = read(wakePipe[0], &byte, 1);
    });
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
}

bool Interrupted() {
    return interrupted != 0;
}
