// Row colours and row specifications of the TEACH TABLE in INI documents,
// and the colour cells that show them.
#pragma once
#include <cstdint>
#include <string>

// The most characters of a row specification: what the files read back whole.
constexpr int RowSpecificationLength = 99;

// Puts one TABLE ATTR OF TEACH VECTOR section per teach row into IniHandle,
// taking the colours from the SpecificationTable cells into RowColors.
void AppendTableSetToIniHandle();
// Reads the 64 sections of IniHandle into RowColors and the SpecificationTable
// texts; with showMessage, lists the rows whose colour was unreadable. The
// colour cells are left alone.
void AcquireTableSetFromIniHandle(int showMessage);
// Paints the four colour cells of every teach row with its RowColors entry.
void ApplyRowColors();
void PaintRowColor(int row, int color);
// Paints the row's four colour cells and sets its RowColors entry.
void AssignRowColor(int row, int color);
// Takes the colour of the row's SpecificationTable cell into RowColors.
uint32_t RowColorFromCell(int row);
std::string SpecificationText(int row);
void SetSpecificationText(int row, const std::string& text);
