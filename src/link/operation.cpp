#include "link/operation.h"

#include <cstdio>
#include <cstdlib>

LoopState& Loop() {
    // Each thread that drives a link of its own runs its own loop.
    static thread_local LoopState state;
    return state;
}

namespace {

// Per thread: a thread that drives links of its own is an operation of its own.
thread_local const char* Running = nullptr;
thread_local int SettingsLocks = 0;

} // namespace

void AbortUnheldExchange() {
    std::fputs("sensor exchange while no operation holds the guard\n", stderr);
    std::abort();
}

#ifdef NDEBUG
void (*ExchangeWithoutOperation)() = nullptr;
#else
void (*ExchangeWithoutOperation)() = AbortUnheldExchange;
#endif

void CheckExchangeHeld() {
    if (Running == nullptr && ExchangeWithoutOperation != nullptr)
        ExchangeWithoutOperation();
}

SensorOperation::SensorOperation(const char* name, Settings settings) {
    if (Running != nullptr)
        return;
    Running = name;
    claimed_ = true;
    locked_ = settings == LockSettings;
    if (locked_)
        ++SettingsLocks;
}

SensorOperation::~SensorOperation() {
    if (!claimed_)
        return;
    if (locked_)
        --SettingsLocks;
    Running = nullptr;
    // What was asked of this operation's loop ends with it: a SEND pressed
    // just before STOP must not run at the start of the next GO.
    Loop().SendPending = 0;
    Loop().GetPending = 0;
}

SettingsLock::SettingsLock() {
    ++SettingsLocks;
}

SettingsLock::~SettingsLock() {
    --SettingsLocks;
}

bool SensorOperationRunning() {
    return Running != nullptr;
}

const char* RunningSensorOperation() {
    return Running != nullptr ? Running : "";
}

bool SettingsLocked() {
    return SettingsLocks > 0;
}
