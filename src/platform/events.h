// Event loop and clock: the one-thread model of the tool. Waits sleep in the
// Qt event loop and wake on input, socket/port data or their deadline.
#pragma once

// Seconds since an arbitrary start, monotonic.
double Timer();

// Runs the events that are pending now, then returns.
void ProcessSystemEvents();

// Sleeps in the event loop until at least one event was processed or Timer()
// reaches deadline. Other callbacks run meanwhile. Returns at once if the
// deadline has passed.
void WaitForEvents(double deadline);

// Runs the event loop until QuitUserInterface; returns its code.
int RunUserInterface();
void QuitUserInterface(int code);
// True once QuitUserInterface was called.
bool QuitRequested();

void SetWaitCursor(int on);
