// The parameter file on the panels: reading it into the working copy with
// its report, and the file side of SEND and GET.
#pragma once
#include "link/param_doc.h"

// Read the PARAMETER section, or the 64 TEACH VECTOR sections, from IniHandle
// into the working copy; a missing or invalid value takes its default and the
// keys or rows concerned are reported.
void AcquireParaFromIniHandle();
void AcquireTechVecFromIniHandle();
