// The parameter set as an INI document: the sections and keys of the
// parameter file, shared by the parameter file, the hardware information
// file and the command-line companion.
#include "link/param_doc.h"
#include "link/ini_general.h"
#include "link/para_link.h"

#include <string>

namespace {

// Each teach row has a section of its own, from "TEACH VECTOR 0" upward.
const char* const SectionParameter = "PARAMETER";
const char* const TeachSectionPrefix = "TEACH VECTOR ";

// One parameter as the file stores it; the index in ParaKeys picks the matching record field
// through ParaBlockOrder.
struct ParaKey {
    const char* key;
    // Taken only when a file lacks the key or holds no valid integer for it.
    uint16_t fileDefault;
    // For example, EXTERN TEACH is named EXTEACH in the missing-values report.
    const char* reportName = nullptr; // when the report names it otherwise
};

// In record order, beside ParaBlockOrder.
const ParaKey ParaKeys[ParaCount] = {
    {"POWER", 500},
    {"POWER MODE", 0},
    {"AVERAGE", 1},
    {"EVALUATION MODE", 1},
    {"HOLD FAIL", 10},
    {"INTLIM", 0},
    {"MAX VEC NO", 1},
    {"DIGITAL OUTMODE", 0},
    {"TRIGGER", 0},
    {"EXTERN TEACH", 0, "EXTEACH"},
    {"CALCULATION MODE", 0},
    {"DYNWIN LO", 3200},
    {"DYNWIN HI", 3300},
    {"COLOR GROUP", 0},
    {"LED MODE", 0},
    {"GAIN", 5},
    {"INTEGRAL", 1},
    {"DOUBLE PARA POWER1", 600},
    {"DOUBLE PARA GAIN1", 6},
    {"DOUBLE PARA INTEGRAL1", 1},
    {"DOUBLE PARA POWER2", 600},
    {"DOUBLE PARA GAIN2", 6},
    {"DOUBLE PARA INTEGRAL2", 1},
    {"CORRECTION VALUE X", 128},
    {"CORRECTION VALUE Y", 128},
    {"CORRECTION VALUE Z", 128},
};

// These defaults fill teach values that a file lacks, like fileDefault does for parameters.
constexpr uint16_t CellDefault = 1;
constexpr uint16_t GroupDefault = 0;
constexpr uint16_t HoldDefault = 10;

// TeachSection(3) gives "TEACH VECTOR 3".
std::string TeachSection(int row) {
    return TeachSectionPrefix + std::to_string(row);
}

// CellKey(0) gives "CELL 0".
std::string CellKey(int cell) {
    return "CELL " + std::to_string(cell);
}

void PutNumber(const std::string& section, const std::string& key, uint16_t value) {
    // Widened to int32 so that values above 32767 are written as positive numbers.
    Ini_PutInt(IniHandle, section.c_str(), key.c_str(), int32_t(value));
}

// The low 16 bits of a valid integer, so -1 reads as 65535; false when the
// key is missing or holds no valid integer.
bool GetNumber(const std::string& section, const std::string& key, uint16_t* value) {
    // Any Ini_GetInt result of 0 or below counts as missing. A stored 70000 keeps its low 16 bits
    // and reads as 4464.
    int32_t read = 0;
    if (Ini_GetInt(IniHandle, section.c_str(), key.c_str(), &read) <= 0)
        return false;
    *value = uint16_t(read);
    return true;
}

// Counts the miss of a value that fell back to its default.
void GetOrDefault(const std::string& section, const std::string& key, uint16_t fallback,
                  uint16_t* value, bool* missed) {
    // *missed is only ever set, never cleared, so one flag can gather misses across several calls.
    if (!GetNumber(section, key, value)) {
        *value = fallback;
        *missed = true;
    }
}

void AppendPara(const ParaBlock& para) {
    for (int i = 0; i < ParaCount; ++i)
        PutNumber(SectionParameter, ParaKeys[i].key, para.*ParaBlockOrder[i]);
}

void AppendTeach(const TeachRow* teach) {
    // Each row writes its TeachCells CELL keys, then GROUP and HOLD.
    for (int r = 0; r < TeachRows; ++r) {
        std::string section = TeachSection(r);
        const TeachRow& row = teach[r];
        for (int c = 0; c < TeachCells; ++c)
            PutNumber(section, CellKey(c), row.cell[c]);
        PutNumber(section, "GROUP", row.group);
        PutNumber(section, "HOLD", row.hold);
    }
}

std::string AcquirePara(ParaBlock* para) {
    std::string lines;
    for (int i = 0; i < ParaCount; ++i) {
        bool missed = false;
        // Values go straight into the record, so fields already read stay changed whatever
        // follows.
        GetOrDefault(SectionParameter, ParaKeys[i].key, ParaKeys[i].fileDefault,
                     &(para->*ParaBlockOrder[i]), &missed);
        if (missed)
            lines +=
                std::string(ParaKeys[i].reportName ? ParaKeys[i].reportName : ParaKeys[i].key) +
                "\n";
    }
    return lines;
}

std::string AcquireTeach(TeachRow* teach) {
    std::string lines;
    for (int r = 0; r < TeachRows; ++r) {
        std::string section = TeachSection(r);
        TeachRow& row = teach[r];
        // The flag is per row, so a row is named once however many of its values are missing.
        bool missed = false;
        for (int c = 0; c < TeachCells; ++c)
            GetOrDefault(section, CellKey(c), CellDefault, &row.cell[c], &missed);
        GetOrDefault(section, "GROUP", GroupDefault, &row.group, &missed);
        GetOrDefault(section, "HOLD", HoldDefault, &row.hold, &missed);
        if (missed)
            lines += section + "\n";
    }
    return lines;
}

// IniHandle ends disposed whatever came of the read.
std::string DisposeIniHandleWith(std::string refusal) {
    // Disposes in every case and passes the refusal through, so each exit of ReadParameterFile is
    // a single return.
    Ini_Dispose(IniHandle);
    IniHandle = nullptr;
    return refusal;
}

} // namespace

// These four work on the shared working copy and on whatever document IniHandle holds at the time.
void AppendParaToIniHandle() {
    AppendPara(WorkingSet().ParameterRecord);
}

void AppendTechVecToIniHandle() {
    AppendTeach(WorkingSet().TeachTable);
}

std::string AcquireParaRecord() {
    return AcquirePara(&WorkingSet().ParameterRecord);
}

std::string AcquireTechVecRecord() {
    return AcquireTeach(WorkingSet().TeachTable);
}

int WriteParameterFile(const std::string& path) {
    return WriteParameterFile(path, WorkingSet().ParameterRecord, WorkingSet().TeachTable);
}

int WriteParameterFile(const std::string& path, const ParaBlock& para, const TeachRow* teach) {
    // GENERAL INFO is put first, then PARAMETER, then the teach sections.
    IniHandle = Ini_New();
    PutGeneralInfo(ParameterFileType);
    AppendPara(para);
    AppendTeach(teach);
    // The write result is kept so that it can be returned after the document is disposed.
    int written = Ini_WriteToFile(IniHandle, path.c_str());
    Ini_Dispose(IniHandle);
    IniHandle = nullptr;
    return written;
}

std::string ReadParameterFile(const std::string& path, ParaBlock* para, TeachRow* teach,
                              std::string* missing) {
    IniHandle = Ini_New();
    // The checks run in order (too large, unreadable, wrong type, wrong version) and stop at the
    // first that fails.
    int read = Ini_ReadFromFile(IniHandle, path.c_str());
    if (read == IniErrTooLarge)
        return DisposeIniHandleWith("is too large to read");
    if (read != IniOk)
        return DisposeIniHandleWith("cannot be read");
    if (GetGeneralInfoText(IniFileTypeKey) != ParameterFileType)
        return DisposeIniHandleWith("is not a parameter file");
    if (GetGeneralInfoText(IniScopeVersionKey) != ScopeVersionText)
        return DisposeIniHandleWith("is not of scope version " + std::string(ScopeVersionText));
    *missing = AcquirePara(para) + AcquireTeach(teach);
    // An empty refusal means the file was accepted.
    return DisposeIniHandleWith("");
}

std::vector<ParaDifference> CompareParaSets(const ParaBlock& para, const TeachRow* teach,
                                            const ParaBlock& otherPara,
                                            const TeachRow* otherTeach) {
    std::vector<ParaDifference> differences;
    // Only unequal pairs are recorded.
    auto compare = [&](const std::string& section, const std::string& key, int row, int column,
                       uint16_t a, uint16_t b) {
        if (a != b)
            differences.push_back({section, key, row, column, a, b});
    };
    for (int i = 0; i < ParaCount; ++i)
        compare(SectionParameter, ParaKeys[i].key, -1, -1, para.*ParaBlockOrder[i],
                otherPara.*ParaBlockOrder[i]);
    for (int r = 0; r < TeachRows; ++r) {
        std::string section = TeachSection(r);
        for (int c = 0; c < TeachCells; ++c)
            compare(section, CellKey(c), r, c, teach[r].cell[c], otherTeach[r].cell[c]);
        // GROUP and HOLD take the two columns after the cells; with 6 cells, that is 6 and 7.
        compare(section, "GROUP", r, TeachCells, teach[r].group, otherTeach[r].group);
        compare(section, "HOLD", r, TeachCells + 1, teach[r].hold, otherTeach[r].hold);
    }
    return differences;
}

// For example: "[TEACH VECTOR 2] HOLD: 10 -> 12".
std::string DifferenceLine(const ParaDifference& d) {
    return "[" + d.section + "] " + d.key + ": " + std::to_string(d.first) + " -> " +
           std::to_string(d.second);
}
