// What the callbacks of the calibration pages share.
#pragma once
#include <cstdint>

#include "platform/ui.h"

// The value of a numeric box.
int BoxValue(int panel, int ctrl);

// A command button: help on a right click; on commit the operation, once
// the guard is claimed under the name.
int GuardedCommand(Ev event, const char* help, const char* name, int (*operation)());
int HelpOnly(Ev event, const char* text);
