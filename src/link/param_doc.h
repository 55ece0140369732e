// The parameter set in INI documents: the parameter file, and the same
// sections inside the hardware information file.
#pragma once
#include <string>
#include <vector>

#include "core/para_record.h"

inline constexpr const char* ParameterFileType = "Parameter File";

// Put the PARAMETER section, or the 64 TEACH VECTOR sections, of the working
// copy into IniHandle.
void AppendParaToIniHandle();
void AppendTechVecToIniHandle();
// Read them from IniHandle into the working copy without a popup: the report
// lines (one key or section each), empty when every value was read; a missing
// or invalid value takes its default.
std::string AcquireParaRecord();
std::string AcquireTechVecRecord();
// Writes the working copy as a parameter file (through a temporary file);
// IniOk or the INI error.
int WriteParameterFile(const std::string& path);
// One line per value that differs between two sets, named by its file
// section and key: "[SECTION] KEY: first -> second".
std::vector<std::string> ParaSetDifferences(const ParaBlock& para, const TeachRow* teach,
                                            const ParaBlock& otherPara, const TeachRow* otherTeach);
