// The parameter set in INI documents: the parameter file, and the same
// sections inside the hardware information file.
#pragma once

// Put the PARAMETER section, or the 64 TEACH VECTOR sections, of the working
// copy into IniHandle.
void AppendParaToIniHandle();
void AppendTechVecToIniHandle();
// Read them from IniHandle into the working copy; a missing or invalid value
// takes its default and the keys or rows concerned are reported.
void AcquireParaFromIniHandle();
void AcquireTechVecFromIniHandle();
