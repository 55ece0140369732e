// Every control that talks to the sensor, declared once with what it is.
// The table installs each control's callback (the feature callback becomes
// the body the installed one runs), claims the one-operation guard for it
// and produces the set of controls SetButtonsDimmed dims.
//
// To add a sensor button: write its callback as a plain body (help on a
// right click, the work on commit, no guard, no dimming) and add one entry
// to the table in sensor_commands.cpp with its kind.
#pragma once
#include <span>

#include "app/shell_services.h"
#include "link/operation.h"
#include "platform/ui.h"

enum class CommandKind {
    // Claims the guard, dims the operation controls, runs its body; refused
    // while another operation runs.
    Exclusive,
    // Exclusive when nothing runs; while a loop runs (TransferActive) the body
    // only asks the loop, which serves it between two exchanges.
    ServedByLoop,
    // Neither an operation nor an exchange of its own: uses the last frame,
    // whether a loop runs or not; never dimmed for GO.
    LastFrameReader,
    // BREAK: exclusive, or run inside SCAN's wait for its record, the one
    // place where a second exchange runs inside an operation.
    InsideScanWait,
};

// How an exclusive run shows on the controls.
enum class Dims {
    Operation, // every sensor command dims
    Go,        // SEND, GET, MEAN VALUES and the frame readers stay usable
    ByBody,    // the body dims and decides what comes back (connection changes)
    Loop,      // a loop of its own: as Operation, but MEAN VALUES opens on its frames
    Readers,   // as Operation, and the frame readers whose tables the body fills dim too
};

// What a few commands have beside their kind.
enum class CommandRule {
    None,
    // With FILE selected the body involves no sensor and runs at once, beside
    // any operation (SEND, GET).
    AtOnceWithFile,
    // Dimmed by operations, enabled again only by a successful identification.
    EnabledByIdentification,
    // A frame reader dimmed and refused while a body that fills its table runs.
    HeldByReaders,
    // Opens on the frames of any running loop, not only GO's (MEAN VALUES).
    OpensOnAnyLoop,
};

struct SensorCommand {
    const int* panel; // in the shell's panel handles
    int control;
    const char* name; // the name the operation claims the guard with
    CtrlCallback body;
    CommandKind kind;
    Dims dims = Dims::Operation;
    SensorOperation::Settings settings = SensorOperation::LockSettings;
    CommandRule rule = CommandRule::None;
};

std::span<const SensorCommand> SensorCommands();
// Puts the table's callback on every control; after the panels and pages are loaded.
void InstallSensorCommands();
// The entry of a control; null when the control is no sensor command.
const SensorCommand* FindSensorCommand(int panel, int control);
// What the installed callback does for an event on the command's control,
// dimmed or not.
int FireSensorCommand(const SensorCommand& command, Ev event = Ev::Commit);
int FireSensorCommand(int panel, int control, Ev event = Ev::Commit);

// Dims or enables the table's controls and the selectors an operation reads
// (SetButtonsDimmed).
void DimSensorCommands(bool forGo, bool dimmed);
