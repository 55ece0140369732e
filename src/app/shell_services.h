// What the features ask of the main window. The shell implements it: it
// knows every control that starts a sensor operation.
#pragma once
#include <cstdint>
#include <functional>

// SEND and GET pressed during GO, served by the GO loop between two frames.
extern int16_t SendPending, GetPending;

// The visible side of the one-operation guard (link/operation.h).
void SetButtonsDimmed(int forGo, int dimmed);
// Runs an operation that holds the guard with the operation controls dimmed.
void RunDimmed(const std::function<void()>& operation);
// Runs a sensor operation under the one-operation guard with the operation
// controls dimmed; does nothing while another operation runs.
void RunSensorOperation(const char* name, void (*operation)());
// Connection kind, port, baud rate, server and port number.
void SetTransportControlsDimmed(bool dimmed);
// Stores the panel settings file now (after a new connection was made).
void StorePanelSettings();
