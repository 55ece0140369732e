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
// The same for a set held apart from the working copy.
int WriteParameterFile(const std::string& path, const ParaBlock& para, const TeachRow* teach);
// Reads a parameter file into a set held apart: empty, or why the file was
// refused ("cannot be read", "is not a parameter file", ...); values it
// lacks take their defaults and are named in *missing, one a line.
std::string ReadParameterFile(const std::string& path, ParaBlock* para, TeachRow* teach,
                              std::string* missing);
// A value that differs between two sets, named as the parameter file names it:
// a parameter by its key, which is also its panel label (section PARAMETER,
// teachRow -1), a teach-table value by its row's section and CELL 0..5, GROUP
// or HOLD (teachColumn 0..5, 6, 7).
struct ParaDifference {
    std::string section;
    std::string key;
    int teachRow = -1;
    int teachColumn = -1;
    uint16_t first = 0;
    uint16_t second = 0;
};
// Parameters in record order, then the teach table row by row.
std::vector<ParaDifference> CompareParaSets(const ParaBlock& para, const TeachRow* teach,
                                            const ParaBlock& otherPara, const TeachRow* otherTeach);
// "[SECTION] KEY: first -> second"
std::string DifferenceLine(const ParaDifference& difference);
