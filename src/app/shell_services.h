// What the features ask of the main window. The shell implements it: it
// knows every control that starts a sensor operation.
#pragma once
#include <vector>

// The visible side of the one-operation guard (link/operation.h): dims or
// enables what the command table (shell/sensor_commands.h) names.
void SetButtonsDimmed(int forGo, int dimmed);
// True while the control is dimmed by the running operation's dimming.
bool DimmedForOperation(int panel, int control);
// The controls of the panel that only a successful identification enables again
// (CommandRule::EnabledByIdentification of the command table).
std::vector<int> ControlsEnabledByIdentification(int panel);
// Connection kind, port, baud rate, server and port number.
void SetTransportControlsDimmed(bool dimmed);
// Stores the panel settings file now (after a new connection was made).
void StorePanelSettings();
