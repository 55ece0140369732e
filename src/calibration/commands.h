// What the callbacks of the calibration pages share.
#pragma once
#include <cstdint>

#include "platform/ui.h"

// The value of a numeric box.
int BoxValue(int panel, int ctrl);

// A command button: help on a right click, the operation on commit.
int Command(Ev event, const char* help, int (*operation)());
int HelpOnly(Ev event, const char* text);
