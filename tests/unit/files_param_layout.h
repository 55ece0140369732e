// The parameter file as its documented layout spells it, built by hand for a
// set given in record order, edits that break single lines of it, and the
// moves of a set into and out of the working copy; shared by the file tests.
#pragma once
#include "params/params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace files {

// Record order: index i here is entry i of ParaBlockOrder, para[i] of Set and ParaDefaults[i].
const char* const ParaKeys[26] = {"POWER",
                                  "POWER MODE",
                                  "AVERAGE",
                                  "EVALUATION MODE",
                                  "HOLD FAIL",
                                  "INTLIM",
                                  "MAX VEC NO",
                                  "DIGITAL OUTMODE",
                                  "TRIGGER",
                                  "EXTERN TEACH",
                                  "CALCULATION MODE",
                                  "DYNWIN LO",
                                  "DYNWIN HI",
                                  "COLOR GROUP",
                                  "LED MODE",
                                  "GAIN",
                                  "INTEGRAL",
                                  "DOUBLE PARA POWER1",
                                  "DOUBLE PARA GAIN1",
                                  "DOUBLE PARA INTEGRAL1",
                                  "DOUBLE PARA POWER2",
                                  "DOUBLE PARA GAIN2",
                                  "DOUBLE PARA INTEGRAL2",
                                  "CORRECTION VALUE X",
                                  "CORRECTION VALUE Y",
                                  "CORRECTION VALUE Z"};

// The file defaults in the same order.
const uint16_t ParaDefaults[26] = {500, 0, 1, 1, 10,  0, 1, 0,   0, 0, 0,   3200, 3300,
                                   0,   0, 5, 1, 600, 6, 1, 600, 6, 1, 128, 128,  128};

// A whole parameter set in record order, moved and compared field by field.
struct Set {
    uint16_t para[26];
    TeachRow rows[64];
};

// Every line ends in \r\n, including the blank line that closes each section.
inline std::string Line(const std::string& text) {
    return text + "\r\n";
}

// One space on each side of '=' and the value in decimal: Item("GAIN", 7) gives "GAIN = 7\r\n".
inline std::string Item(const std::string& key, unsigned value) {
    return Line(key + " = " + std::to_string(value));
}

// FILE TYPE: and SCOPE VERSION: keep their colon before ' = ' and quote their value.
inline std::string GeneralInfo(const std::string& type, const std::string& version) {
    return Line("[GENERAL INFO]") + Line("FILE TYPE: = \"" + type + "\"") +
           Line("SCOPE VERSION: = \"" + version + "\"") + Line("");
}

inline std::string ParameterSection(const Set& s) {
    std::string text = Line("[PARAMETER]");
    for (int i = 0; i < 26; ++i)
        text += Item(ParaKeys[i], s.para[i]);
    return text + Line("");
}

// Each section holds six CELL lines, 0 to 5, then GROUP, HOLD and a blank line.
inline std::string TeachSections(const Set& s) {
    std::string text;
    for (int r = 0; r < 64; ++r) {
        text += Line("[TEACH VECTOR " + std::to_string(r) + "]");
        for (int c = 0; c < 6; ++c)
            text += Item("CELL " + std::to_string(c), s.rows[r].cell[c]);
        text += Item("GROUP", s.rows[r].group) + Item("HOLD", s.rows[r].hold) + Line("");
    }
    return text;
}

// The whole file: GENERAL INFO, PARAMETER, then the 64 teach sections.
inline std::string ParameterFile(const Set& s) {
    return GeneralInfo("Parameter File", "KANDELO4 QVX Scope V1.1") + ParameterSection(s) +
           TeachSections(s);
}

// Replaces the line of key inside section with line (empty: removes it).
inline std::string WithLine(std::string text, const std::string& section, const std::string& key,
                            const std::string& line) {
    // Searching for \r\n + key + ' = ' matches whole keys at a line start: 'GAIN' misses 'DOUBLE
    // PARA GAIN1', and 'POWER' misses 'POWER MODE'.
    size_t start = text.find("[" + section + "]\r\n");
    size_t at = text.find("\r\n" + key + " = ", start);
    // A missing section makes start npos, and a find from npos also gives npos, so either miss
    // returns the marker.
    if (start == std::string::npos || at == std::string::npos)
        return "no such line";
    // Skips the \r\n, so the replaced span runs from the key through its own line's \r\n.
    at += 2;
    // An empty line drops the old line whole; otherwise the new text gets its own \r\n.
    text.replace(at, text.find("\r\n", at) + 2 - at, line.empty() ? "" : Line(line));
    return text;
}

// A set every panel control can show as it is, with the rules content:
// values of 32768 and more where a control takes them, CORRECTION VALUE X of
// 192 (factor 1.5).
inline Set PanelSet() {
    Set s{};
    const uint16_t para[26] = {700, 1, 4, 2,  40000, 100,   3, 1,   1, 0, 1,   3000, 3500,
                               0,   3, 7, 20, 65535, 32768, 3, 400, 4, 2, 192, 128,  65535};
    std::copy(std::begin(para), std::end(para), s.para);
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 6; ++c)
            s.rows[r].cell[c] = uint16_t((r * 1021 + c * 97 + 30000) % 65536);
        s.rows[r].group = uint16_t(r % 5);
        s.rows[r].hold = uint16_t(60000 - r);
    }
    return s;
}

// ParaBlockOrder gives a member pointer of ParaBlock for each index, so the 26 values land in
// their fields in record order.
inline void ToWorkingCopy(const Set& s) {
    for (int i = 0; i < 26; ++i)
        WorkingSet().ParameterRecord.*ParaBlockOrder[i] = s.para[i];
    std::copy(s.rows, s.rows + 64, WorkingSet().TeachTable);
}

// The inverse of ToWorkingCopy; teach must point at 64 rows.
inline Set FromRecord(const ParaBlock& para, const TeachRow* teach) {
    Set s{};
    for (int i = 0; i < 26; ++i)
        s.para[i] = para.*ParaBlockOrder[i];
    std::copy(teach, teach + 64, s.rows);
    return s;
}

inline Set FromWorkingCopy() {
    return FromRecord(WorkingSet().ParameterRecord, WorkingSet().TeachTable);
}

// Each message names the key, or the row and cell, so a failure says which value differs.
inline void ExpectSame(const Set& got, const Set& want) {
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(got.para[i], want.para[i]) << ParaKeys[i];
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(got.rows[r].cell[c], want.rows[r].cell[c]) << "row " << r << " cell " << c;
        EXPECT_EQ(got.rows[r].group, want.rows[r].group) << "row " << r;
        EXPECT_EQ(got.rows[r].hold, want.rows[r].hold) << "row " << r;
    }
}

// A fresh folder under the temporary directory.
inline std::filesystem::path NewFolder(const char* prefix) {
    // mkdtemp fills in the six X in place; on failure the test fails, and the pattern is returned
    // as it is.
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "no temporary folder";
    return pattern;
}

} // namespace files
