// Feeds arbitrary bytes to the INI reader and looks up what it found. The first input
// byte gives the length of a tag to look up; the rest is the file.
#include "core/ini.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void LookUpAll(IniDoc ini, const char* section, const char* tag) {
    char text[128];
    int32_t i = 0;
    uint32_t u = 0;
    double d = 0;
    bool b = false;
    Ini_GetStringIntoBuffer(ini, section, tag, text, sizeof text);
    Ini_GetInt(ini, section, tag, &i);
    Ini_GetUInt(ini, section, tag, &u);
    Ini_GetDouble(ini, section, tag, &d);
    Ini_GetBoolean(ini, section, tag, &b);
    Ini_ItemExists(ini, section, tag);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t tagLength = size > 0 ? std::min<size_t>(data[0], size - 1) : 0;
    const std::string tag(reinterpret_cast<const char*>(data) + (size > 0), tagLength);
    const size_t head = size > 0 ? 1 + tagLength : 0;
    IniDoc ini = Ini_New();
    Ini_ReadFromBuffer(ini, reinterpret_cast<const char*>(data) + head, size - head);
    char section[300] = "";
    int sections = Ini_NumberOfSections(ini);
    for (int n = 1; n <= sections && n <= 32; ++n) {
        Ini_NthSectionName(ini, n, section, sizeof section);
        Ini_NumberOfItems(ini, section);
        LookUpAll(ini, section, tag.c_str());
        LookUpAll(ini, section, "FILE TYPE:");
    }
    // Putting into a read document replaces duplicates in place.
    Ini_PutString(ini, tag.c_str(), tag.c_str(), tag.c_str());
    Ini_PutInt(ini, section, tag.c_str(), int32_t(size));
    Ini_RemoveItem(ini, section, tag.c_str());
    Ini_RemoveSection(ini, tag.c_str());
    Ini_Dispose(ini);
    return 0;
}
