// A parameter set the virtual sensor takes as it is with its plausibility check on.
#pragma once
#include "link/para_compare.h"

// In record order: POWER 640, POWER MODE STAT, AVERAGE 4, ..., DYNWIN LO 3000 below
// DYNWIN HI 3500, ..., CORRECTION VALUE X 1.5; teach rows with groups 0 to 4, DP 0 or
// 1 and distinct cells and holds.
ParaSetImage PlausibleImage();
