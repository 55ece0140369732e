// What the features ask of the main window. The shell implements it: it
// knows every control that starts a sensor operation.
#pragma once

// The visible side of the one-operation guard (link/operation.h): dims or
// enables what the command table (shell/sensor_commands.h) names.
void SetButtonsDimmed(int forGo, int dimmed);
// True while the control is dimmed by the running operation's dimming.
bool DimmedForOperation(int panel, int control);
// Connection kind, port, baud rate, server and port number.
void SetTransportControlsDimmed(bool dimmed);
// Stores the panel settings file now (after a new connection was made).
void StorePanelSettings();
