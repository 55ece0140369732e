/*
 * Moves each teach row's colour and specification text between the global IniHandle and the pages,
 * one section per row named by SectionOf. Callers create or load IniHandle before these calls and
 * dispose of it after. Reading checks each colour and collects the rows it had to default into one
 * report. Writing takes each colour from its specification table cell first, and PaintRowColor
 * keeps the four tables that show a row's colour in step.
 */
#include "tableattr/table_set.h"
#include "app/files.h"
#include "app/panels.h"
#include "core/para_record.h"
#include "core/row_colors.h"
#include "params/displays.h"
#include "platform/ui.h"
#include "ui/ids.h"

#include <string>

namespace {

const char* const ColorTag = "Row color";
const char* const SpecificationTag = "Row specification";
const char* const UnreadReport =
    "Following teach vectors could not be read \nand where set to default value:\n\n";

constexpr int SpecificationBytes = RowSpecificationLength + 1;
constexpr int MaxColor = 0xFFFFFF;

std::string SectionOf(int row) {
    return "TABLE ATTR OF TEACH VECTOR " + std::to_string(row);
}

// A colour from a file counts only when it is one the cells can show.
bool ReadColor(const std::string& section, uint32_t* color) {
    int32_t value = 0;
    // A missing key, a negative value or one above 24 bits fails: 0xFF0000 counts, 0x1000000 falls
    // back to the default.
    if (Ini_GetInt(IniHandle, section.c_str(), ColorTag, &value) <= 0 || value < 0 ||
        value > MaxColor)
        return false;
    *color = uint32_t(value);
    return true;
}

std::string ReadSpecification(const std::string& section) {
    // Room for RowSpecificationLength characters and the terminator; a missing key gives an empty
    // text, which clears the cell.
    char text[SpecificationBytes] = {};
    if (Ini_GetStringIntoBuffer(IniHandle, section.c_str(), SpecificationTag, text, sizeof text) <=
        0)
        return {};
    return text;
}

void PaintCell(int panel, int ctrl, int row, int col, int color) {
    SetTableCellRangeBackColor(panel, ctrl, {row, col, 1, 1}, color);
}

} // namespace

void AppendTableSetToIniHandle() {
    for (int r = 0; r < TeachRows; ++r) {
        std::string section = SectionOf(r);
        Ini_PutInt(IniHandle, section.c_str(), ColorTag, int32_t(RowColorFromCell(r)));
        Ini_PutString(IniHandle, section.c_str(), SpecificationTag, SpecificationText(r).c_str());
    }
}

void AcquireTableSetFromIniHandle(int showMessage) {
    std::string report = UnreadReport;
    bool unread = false;
    for (int r = 0; r < TeachRows; ++r) {
        std::string section = SectionOf(r);
        // Each defaulted colour adds its section name, e.g. TABLE ATTR OF TEACH VECTOR 5, to the
        // report.
        if (!ReadColor(section, &RowColoring().RowColors[size_t(r)])) {
            RowColoring().RowColors[size_t(r)] = DefaultRowColors[size_t(r)];
            report += section + "\n";
            unread = true;
        }
        SetSpecificationText(r, ReadSpecification(section));
    }
    // The cells are not repainted here; callers follow with ApplyRowColors.
    if (showMessage != 0 && unread)
        MessagePopup("Attention!", report);
}

void PaintRowColor(int row, int color) {
    // Grid rows count from 1, so teach row r is grid row r + 1; in the hold table it sits one row
    // lower, at r + 2.
    PaintCell(Panels().TeachTablePage, TT_TABLE, row + 1, 7, color);
    PaintCell(Panels().GroupHoldPage, GH_GROUPTABLE, row + 1, 2, color);
    PaintCell(Panels().GroupHoldPage, GH_HOLDTABLE, row + 2, 2, color);
    PaintCell(Panels().TableAttributesPage, TA_SPECTABLE, row + 1, 2, color);
}

void AssignRowColor(int row, int color) {
    PaintRowColor(row, color);
    RowColoring().RowColors[size_t(row)] = uint32_t(color);
}

uint32_t RowColorFromCell(int row) {
    int cell = GetTableCellBackColor(Panels().TableAttributesPage, TA_SPECTABLE, row + 1, 2);
    // A cell still at DefaultColor leaves the stored colour as it was, so an unpainted cell never
    // overwrites RowColors.
    if (cell != DefaultColor)
        RowColoring().RowColors[size_t(row)] = uint32_t(cell);
    return RowColoring().RowColors[size_t(row)];
}

std::string SpecificationText(int row) {
    std::string text;
    GetTableCellVal(Panels().TableAttributesPage, TA_SPECTABLE, row + 1, 1, &text);
    return text;
}

void SetSpecificationText(int row, const std::string& text) {
    SetTableCellVal(Panels().TableAttributesPage, TA_SPECTABLE, row + 1, 1, text);
}

void ColorSpecificationRows(int activeRows) {
    // E.g. activeRows 3 gives grid rows 1 to 3 the active label colour and the rest the inactive
    // one.
    for (int row = 1; row <= TeachRows; ++row)
        SetTableRowLabelColor(Panels().TableAttributesPage, TA_SPECTABLE, row,
                              row <= activeRows ? ActiveRowLabel : InactiveRowLabel);
}

void ApplyRowColors() {
    for (int r = 0; r < TeachRows; ++r)
        PaintRowColor(r, int(RowColoring().RowColors[size_t(r)]));
}
