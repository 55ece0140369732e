// One sensor operation at a time.
//
// Waits sleep in the event loop, so a click can reach a callback while an
// operation waits for the sensor. Every callback that starts a sensor
// operation (SEND, GET, GO, a connection attempt, a baud-rate change, ...)
// claims the guard first and holds it until it is done; while it is held,
// every other claim is refused whatever the state of its button.
// SetButtonsDimmed is only the visible side of it.
//
// What an operation reads again on every block or wake-up is fixed for its
// whole length: the transport (connection kind, port, server) may not change
// while any operation runs; the parameter set and the memory may not change
// while settings are locked. The GO loop leaves set and memory free, because
// SEND and GET pressed during GO are served between two frames, each under a
// SettingsLock of its own.
#pragma once
#include <cstdint>

// The acquisition loop of the running operation: its stop flag and the SEND
// and GET asked for during it.
struct LoopState {
    // The stop flag of every acquisition loop; STOP and a link failure clear it.
    int16_t TransferActive{};
    // SEND and GET pressed during GO, served by the GO loop between two frames.
    int16_t SendPending{};
    int16_t GetPending{};
};
LoopState& Loop();

class SensorOperation {
  public:
    enum Settings { LockSettings, FreeSettings };

    // Claims the guard when no operation runs; test with operator bool.
    explicit SensorOperation(const char* name, Settings settings = LockSettings);
    ~SensorOperation();
    SensorOperation(const SensorOperation&) = delete;
    SensorOperation& operator=(const SensorOperation&) = delete;

    explicit operator bool() const { return claimed_; }

  private:
    bool claimed_ = false;
    bool locked_ = false;
};

// Locks set and memory for a transfer served inside a running operation.
class SettingsLock {
  public:
    SettingsLock();
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;
};

bool SensorOperationRunning();
// The name the running operation claimed the guard with; "" when none runs.
const char* RunningSensorOperation();
// True while the parameter set and memory selectors must refuse a change.
bool SettingsLocked();

// A sensor exchange while no operation holds the guard could interleave with
// one: a programming error. DataExchange calls this hook then; it aborts in
// debug builds, and test programs install one that fails the test.
extern void (*ExchangeWithoutOperation)();
[[noreturn]] void AbortUnheldExchange();
// What DataExchange runs first.
void CheckExchangeHeld();
