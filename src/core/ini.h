// In-memory INI document: the settings and data files of the tool are built here item by
// item and written in one go, or read whole and then looked up by section and tag.
// Plain C++, no Qt, so the reader can be unit-tested and fuzzed on its own.
#pragma once
#include <cstddef>
#include <cstdint>

struct IniDocument;
// One document per file operation; the file routines keep theirs in a slot of this type.
using IniDoc = IniDocument*;

// Results. Look-ups return IniFound or IniNotFound; puts, reads and writes return IniOk.
enum : int {
    IniFound = 1,
    IniOk = 0,
    IniNotFound = 0,
    IniErrArgument = -1, // null document or text, empty buffer, index below 1
    IniErrInvalid = -2,  // the item exists but its value is not of the asked type
    IniErrName = -3,     // a section or tag that would not read back from the file
    IniErrOpen = -4,
    IniErrRead = -5,
    IniErrWrite = -6,
    IniErrTooLarge = -7,
};

// Longest accepted input; a larger file leaves the document empty.
constexpr size_t IniMaxInputBytes = size_t(16) << 20;

// An empty document; sections and items keep the order in which they were first put.
IniDoc Ini_New();
void Ini_Dispose(IniDoc ini);

// Appends the sections of the file (or of count bytes) to the document. On failure the
// document is left as it was.
int Ini_ReadFromFile(IniDoc ini, const char* path);
int Ini_ReadFromBuffer(IniDoc ini, const char* bytes, size_t count);

// Writes the document to a temporary file beside path and renames it into place, so a
// failed write leaves an existing file as it was.
int Ini_WriteToFile(IniDoc ini, const char* path);

// Put: adds the item, or replaces every item with the same tag in that section, keeping
// the place of the first one. Strings are stored escaped and written quoted.
int Ini_PutString(IniDoc ini, const char* section, const char* tag, const char* value);
int Ini_PutInt(IniDoc ini, const char* section, const char* tag, int32_t value);
int Ini_PutUInt(IniDoc ini, const char* section, const char* tag, uint32_t value);
int Ini_PutDouble(IniDoc ini, const char* section, const char* tag, double value);
int Ini_PutBoolean(IniDoc ini, const char* section, const char* tag, bool value);

// Get: IniFound and the value when the item exists and is valid; IniNotFound when the
// section or tag is missing or the value blank; IniErrInvalid otherwise. The variable is
// written only on IniFound. Section names and tags match case-insensitively, trimmed.
int Ini_GetInt(IniDoc ini, const char* section, const char* tag, int32_t* value);
int Ini_GetUInt(IniDoc ini, const char* section, const char* tag, uint32_t* value);
int Ini_GetDouble(IniDoc ini, const char* section, const char* tag, double* value);
// true/false in any case, or an integer (0 is false).
int Ini_GetBoolean(IniDoc ini, const char* section, const char* tag, bool* value);
// Empties the buffer, then copies the decoded value cut to bufferSize - 1 bytes.
int Ini_GetStringIntoBuffer(IniDoc ini, const char* section, const char* tag, char* buffer,
                            size_t bufferSize);

int Ini_SectionExists(IniDoc ini, const char* section);
int Ini_ItemExists(IniDoc ini, const char* section, const char* tag);
int Ini_NumberOfSections(IniDoc ini);
int Ini_NumberOfItems(IniDoc ini, const char* section);
// index counts from 1 in document order; the name is cut to bufferSize - 1 bytes.
int Ini_NthSectionName(IniDoc ini, int index, char* buffer, size_t bufferSize);
int Ini_RemoveSection(IniDoc ini, const char* section);
int Ini_RemoveItem(IniDoc ini, const char* section, const char* tag);
