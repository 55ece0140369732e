// Right click on a parameter control: its help text in an "INFO!" box.
#pragma once
#include "platform/ui.h"

// True when the event was the help click.
inline bool Help(Ev event, const char* text) {
    if (event == Ev::RightClick)
        MessagePopup("INFO!", text);
    return event == Ev::RightClick;
}
