// Control ids of the two teach assistant panels.
#pragma once
#include "ui/ids.h"

// TeachMeanPanel: the live red, green, blue (TM_RED...), captured frames,
// their means and spread, the tolerance choices, the commands
enum : int {
    TM_VALUES = TM_BLUE + 1,
    TM_MEAN,
    TM_COUNTER,
    TM_MAXDXY,
    TM_MAXDINT,
    TM_CTOWITH,
    TM_VALUECTO,
    TM_ITOWITH,
    TM_VALUEITO,
    TM_CAPTURE,
    TM_UNDO,
    TM_RESETTABLE,
    TM_TEACH,
    TM_CLOSE,
};

// TeachRecordPanel: three side views of the recorded points, the picked
// point, the counter and the commands
enum : int {
    TR_XY = NAME_LABEL + 1,
    TR_XINT,
    TR_YINT,
    TR_X,
    TR_Y,
    TR_INT,
    TR_COUNTER,
    TR_START,
    TR_RESET,
    TR_TEACH,
    TR_CLOSE,
};
