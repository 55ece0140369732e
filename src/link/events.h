// Event loop and clock: the one-thread model of the tool. Waits sleep in the
// Qt event loop and wake on input, socket/port data or their deadline. Qt Core
// only, so the command-line companion waits the same way without a display.
#pragma once

// Seconds since an arbitrary start, monotonic.
double Timer();

// Runs the events that are pending now, then returns.
void ProcessSystemEvents();

// Sleeps in the event loop until at least one event was processed or Timer()
// reaches deadline. Other callbacks run meanwhile. Returns at once if the
// deadline has passed.
void WaitForEvents(double deadline);
// Work every wait does first (the tool draws due graph changes there).
void SetWaitHook(void (*hook)());
// Work the next wait does once, before the wait hook and before any event
// is handled: the GO loop shows a frame there while the sensor answers the
// next request. Work still left is done first.
void DeferToNextWait(void (*work)());
// Does the deferred work now, if any is left.
void RunDeferredWork();

// The event loop without a display, for the command-line programs.
int InitCommandLineRunTime(int argc, char** argv);
// From now on Ctrl-C (SIGINT) and SIGTERM only set a flag and wake a waiting
// WaitForEvents of the thread that called this; Interrupted() tells whether one came.
void CatchInterrupt();
bool Interrupted();

// Runs the event loop until QuitUserInterface; returns its code.
int RunUserInterface();
void QuitUserInterface(int code);
// True once QuitUserInterface was called.
bool QuitRequested();
// Forgets an earlier QuitUserInterface, so the next one can be told apart.
void ForgetQuitRequest();
