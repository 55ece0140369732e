/*
 * An in-memory INI document behind the IniDoc handle, holding sections in file order and item
 * values escaped as they appear in the file. Reading splits bytes into lines in a fresh
 * LineReader, rejoins numbered pieces, and appends the sections to the handle. Put functions
 * format or escape a value and leave a single item with that tag. Get functions find the first
 * case-insensitive match and parse it. Ini_WriteToFile renders CRLF lines, splitting long values,
 * into a temporary file that is then renamed over the target.
 */
#include "core/ini.h"
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct IniItem {
    std::string tag;
    std::string value; // as in the file: escaped, without the surrounding quotes
    // Render writes the surrounding quotes back only when this is set. Ini_PutString always sets
    // it, and the numeric puts never do.
    bool quoted;
};

struct IniSection {
    std::string name;
    std::vector<IniItem> items;
};

struct IniDocument {
    std::vector<IniSection> sections;
};

namespace {

// Feed keeps at most this many characters of a line; the rest of that line is dropped.
constexpr size_t MaxLine = 1024;
constexpr size_t PieceLength = 80;
constexpr size_t MaxTag = 255;
// 255 minus the 5 characters of " Line" and 4 piece digits, so a piece tag such as "...  Line0001"
// stays within MaxTag.
constexpr size_t MaxPieceTag = 246;
constexpr std::string_view PieceMark = " Line";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Both sides already trimmed.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// Sections are never merged on reading, so when two share a name only the first is found, here and
// in every lookup built on this.
IniSection* FindSection(IniDocument* ini, std::string_view name) {
    name = Trim(name);
    for (IniSection& section : ini->sections)
        if (SameName(section.name, name))
            return &section;
    return nullptr;
}

auto TagIs(std::string_view tag) {
    // The tag is trimmed once, when the predicate is made, and the item tags are already stored
    // trimmed.
    return [tag = Trim(tag)](const IniItem& item) { return SameName(item.tag, tag); };
}

// The first item with that tag in the first section of that name.
int LookUp(IniDoc ini, const char* section, const char* tag, const IniItem** item) {
    // Null handle or names give IniErrArgument. A missing section or tag gives IniNotFound, and
    // *item is set only on IniFound.
    if (!ini || !section || !tag)
        return IniErrArgument;
    IniSection* found = FindSection(ini, section);
    if (!found)
        return IniNotFound;
    auto it = std::find_if(found->items.begin(), found->items.end(), TagIs(tag));
    if (it == found->items.end())
        return IniNotFound;
    *item = &*it;
    return IniFound;
}

void CopyOut(std::string_view text, char* buffer, size_t bufferSize) {
    // Text longer than bufferSize - 1 is cut, and the buffer always ends in a zero byte; callers
    // must reject bufferSize 0 before calling.
    size_t n = std::min(text.size(), bufferSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Control characters that have a letter of their own; the others are written as \xHH.
constexpr std::pair<char, char> NamedEscapes[] = {{'\t', 't'}, {'\n', 'n'}, {'\r', 'r'}};

// Example: a"b becomes a\"b, a tab becomes \t and byte 1 becomes \x01. Every other byte, including
// those above 127, is copied unchanged.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto named = std::find_if(std::begin(NamedEscapes), std::end(NamedEscapes),
                                  [c](auto pair) { return pair.first == c; });
        if (c == '\\' || c == '"')
            out.append({'\\', c});
        else if (named != std::end(NamedEscapes))
            out.append({'\\', named->second});
        else if ((c >= 1 && c < 32) || c == 127) {
            char hex[5];
            // Five bytes hold the backslash, the x, two hex digits and the terminating zero.
            std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(c));
            out += hex;
        } else
            out += c;
    }
    return out;
}

int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Decodes every backslash escape, whether or not the value was quoted in the file.
std::string Unescape(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // A backslash that is the last character is kept as a plain backslash.
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        char e = raw[++i];
        auto named = std::find_if(std::begin(NamedEscapes), std::end(NamedEscapes),
                                  [e](auto pair) { return pair.second == e; });
        // The hex digits are read only when two characters follow the escape letter, so \x1f
        // becomes the single byte 0x1F.
        int high = i + 2 < raw.size() ? HexValue(raw[i + 1]) : -1;
        int low = i + 2 < raw.size() ? HexValue(raw[i + 2]) : -1;
        if (named != std::end(NamedEscapes))
            out += named->first;
        else if (e == 'x' && high >= 0 && low >= 0) {
            out += char(high * 16 + low);
            i += 2;
        } else
            out += e;
    }
    return out;
}

// Optional blanks, at most one sign, decimal digits, optional blanks.
int ParseInteger(std::string_view raw, int64_t min, int64_t max, int64_t* out) {
    // Example: " -42 " gives -42. A blank value gives IniNotFound, while "+" alone, "1 2" and "4a"
    // give IniErrInvalid.
    std::string_view s = Trim(raw);
    if (s.empty())
        return IniNotFound;
    bool negative = s.front() == '-';
    if (negative || s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return IniErrInvalid;
    int64_t magnitude = 0;
    for (char c : s) {
        if (!IsDigit(c))
            return IniErrInvalid;
        // Saturates far above any 32-bit value, so long digit runs cannot overflow.
        magnitude = std::min<int64_t>(magnitude * 10 + (c - '0'), int64_t(1) << 40);
    }
    int64_t value = negative ? -magnitude : magnitude;
    // The range comes from the caller, so with uint32_t as the target "-1" is refused rather than
    // wrapped.
    if (value < min || value > max)
        return IniErrInvalid;
    *out = value;
    return IniFound;
}

int ParseDouble(std::string_view raw, double* out) {
    std::string_view s = Trim(raw);
    if (s.empty())
        return IniNotFound;
    if (s.front() == '+') { // from_chars takes a minus sign only
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-')
            return IniErrInvalid;
    }
    // The end test refuses trailing text such as "1.5x", and the check above refuses a doubled
    // sign like "+-5".
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return error == std::errc() && end == s.data() + s.size() ? IniFound : IniErrInvalid;
}

int ParseBoolean(std::string_view raw, bool* out) {
    std::string_view s = Trim(raw);
    // Matching ignores case, so "TRUE" and "false" both work. Any other text must be an integer,
    // nonzero meaning true, and a failed parse still sets *out, which GetValue then discards.
    if (SameName(s, "true") || SameName(s, "false")) {
        *out = SameName(s, "true");
        return IniFound;
    }
    int64_t number = 0;
    int result = ParseInteger(s, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max(), &number);
    *out = number != 0;
    return result;
}

template <class T, class Parse>
int GetValue(IniDoc ini, const char* section, const char* tag, T* value, Parse parse) {
    if (!value)
        return IniErrArgument;
    const IniItem* item = nullptr;
    int found = LookUp(ini, section, tag, &item);
    if (found != IniFound)
        return found;
    T parsed{};
    int result = parse(item->value, &parsed);
    // The caller's variable is written only on IniFound, so a default it already holds survives a
    // missing or malformed entry.
    if (result == IniFound)
        *value = parsed;
    return result;
}

template <class T> int GetInteger(IniDoc ini, const char* section, const char* tag, T* value) {
    return GetValue(ini, section, tag, value, [](std::string_view raw, T* out) {
        int64_t number = 0;
        // For int32_t, "3000000000" is refused, while for uint32_t values up to 4294967295 are
        // accepted.
        int result = ParseInteger(raw, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                                  &number);
        *out = T(number);
        return result;
    });
}

// Names that the reader would split, take for a comment or a section line, or drop.
bool ReadsBack(std::string_view section, std::string_view tag) {
    auto breaksLine = [](std::string_view s) { return s.find_first_of("\r\n") != s.npos; };
    // A tag containing "=" would be cut at the first "=" on reading, and one starting with ";" or
    // "[" would be read as a comment or a section line.
    return !breaksLine(section) && !tag.empty() && !breaksLine(tag) && tag.find('=') == tag.npos &&
           tag.front() != ';' && tag.front() != '[';
}

int Put(IniDoc ini, const char* section, const char* tag, std::string value, bool quoted) {
    if (!ini || !section || !tag)
        return IniErrArgument;
    // Names are stored trimmed because the reader trims them too, so a written name reads back
    // equal.
    std::string_view name = Trim(section);
    std::string_view key = Trim(tag);
    if (!ReadsBack(name, key))
        return IniErrName;
    IniSection* target = FindSection(ini, name);
    if (!target)
        target = &ini->sections.emplace_back(IniSection{std::string(name), {}});
    std::vector<IniItem>& items = target->items;
    IniItem item{std::string(key), std::move(value), quoted};
    auto first = std::find_if(items.begin(), items.end(), TagIs(key));
    if (first == items.end()) {
        items.push_back(std::move(item));
        return IniOk;
    }
    *first = std::move(item);
    // The first match is overwritten in place so the item keeps its position, and every later
    // duplicate is removed, so after any Put the tag appears exactly once.
    items.erase(std::remove_if(first + 1, items.end(), TagIs(key)), items.end());
    return IniOk;
}

// Reading: bytes are split into lines as they come, so a file is never held whole.
struct LineReader {
    IniDocument doc;
    std::string line;
    char lineEnd = 0; // the CR or LF that ended the last line; the other one pairs with it
    // Counts bytes across all Feed calls of one read, so the limit applies to the whole input and
    // not to each chunk.
    size_t total = 0;
};

void ParseLine(IniDocument* doc, std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() == ';')
        return;
    if (line.front() == '[') {
        size_t close = line.rfind(']');
        // The closing bracket must end the trimmed line, so "[a] ; note" is ignored and any items
        // after it stay in the previous section.
        if (close == line.size() - 1)
            doc->sections.push_back({std::string(Trim(line.substr(1, close - 1))), {}});
        return;
    }
    size_t equals = line.find('=');
    // Items that come before any section header are dropped.
    if (equals == line.npos || doc->sections.empty())
        return;
    std::string_view tag = Trim(line.substr(0, equals));
    std::string_view value = Trim(line.substr(equals + 1));
    // A written empty string still reads back, because its quotes make the value non-empty here
    // and are stripped only afterwards.
    if (tag.empty() || value.empty())
        return;
    // Both quotes are required; "abc with only the opening quote keeps that quote as part of the
    // value.
    bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (quoted)
        value = value.substr(1, value.size() - 2);
    doc->sections.back().items.push_back({std::string(tag), std::string(value), quoted});
}

bool Feed(LineReader* reader, const char* bytes, size_t count) {
    reader->total += count;
    // The size check comes before any byte is processed, so a chunk that passes the limit is
    // refused whole.
    if (reader->total > IniMaxInputBytes)
        return false;
    for (size_t i = 0; i < count; ++i) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            // CR LF and LF CR each end a single line, while CR CR or LF LF end two, the second of
            // them empty.
            bool secondHalf = reader->lineEnd != 0 && reader->lineEnd != c;
            reader->lineEnd = secondHalf ? 0 : c;
            if (!secondHalf) {
                ParseLine(&reader->doc, reader->line);
                reader->line.clear();
            }
            continue;
        }
        reader->lineEnd = 0;
        // Characters past MaxLine are dropped, and the truncated line is still parsed when its
        // break arrives.
        if (reader->line.size() < MaxLine)
            reader->line.push_back(c);
    }
    return true;
}

// Piece number of a tag "<base> Line<digits>", 0 for any other tag.
size_t PieceNumber(std::string_view tag, std::string_view* base) {
    // Example: "Note Line0003" gives base "Note" and number 3. "Note Line" has no digits, and
    // "Line0003" lacks the blank before Line, so both give 0.
    size_t digits = tag.size();
    while (digits > 0 && IsDigit(tag[digits - 1]))
        --digits;
    std::string_view head = tag.substr(0, digits);
    if (digits == tag.size() || !head.ends_with(PieceMark))
        return 0;
    *base = Trim(head.substr(0, head.size() - PieceMark.size()));
    size_t number = 0;
    for (char c : tag.substr(digits))
        number = std::min<size_t>(number * 10 + size_t(c - '0'), 1u << 30);
    return number;
}

void JoinPieces(IniSection* section) {
    std::vector<IniItem>& items = section->items;
    std::vector<IniItem> joined;
    joined.reserve(items.size());
    for (size_t i = 0; i < items.size();) {
        std::string_view base;
        // Only a run that starts at piece 1 is joined; a stray piece 2 stays an item under its own
        // numbered tag.
        if (PieceNumber(items[i].tag, &base) != 1) {
            joined.push_back(std::move(items[i++]));
            continue;
        }
        IniItem whole{std::string(base), std::move(items[i].value), items[i].quoted};
        std::string_view next;
        // The run continues while the next item has the next number and the same base, compared
        // without case. A gap ends it, and the remaining pieces stay separate items. The joined
        // item takes the quoted flag of piece 1.
        for (size_t piece = 2; ++i < items.size() && PieceNumber(items[i].tag, &next) == piece &&
                               SameName(next, whole.tag);
             ++piece)
            whole.value += items[i].value;
        joined.push_back(std::move(whole));
    }
    items = std::move(joined);
}

void Adopt(IniDoc ini, LineReader* reader) {
    // Parses the text after the last line break, so a final line with no line ending still counts;
    // an empty leftover is ignored.
    ParseLine(&reader->doc, reader->line);
    for (IniSection& section : reader->doc.sections) {
        JoinPieces(&section);
        // Sections are appended to those already in the handle, so reading into a non-empty
        // document adds to it.
        ini->sections.push_back(std::move(section));
    }
}

void AppendLine(std::string* out, std::string_view tag, std::string_view value, bool quoted) {
    *out += tag;
    *out += " = ";
    if (quoted)
        *out += '"';
    *out += value;
    if (quoted)
        *out += '"';
    *out += "\r\n";
}

// Values over 80 characters go out in numbered pieces, cut without regard to escapes.
void AppendItem(std::string* out, const IniItem& item) {
    std::string_view tag = item.tag;
    std::string_view value = item.value;
    // Example: a 200-character value goes out as pieces 0001 and 0002 of 80 characters and 0003 of
    // 40. JoinPieces rejoins the raw text before Unescape runs, so an escape cut between two
    // pieces is restored.
    if (value.size() <= PieceLength) {
        AppendLine(out, tag.substr(0, MaxTag), value, item.quoted);
        return;
    }
    for (int piece = 1; !value.empty(); ++piece) {
        char number[16];
        // %04d pads the piece number, so piece 1 becomes 0001.
        std::snprintf(number, sizeof number, "%04d", piece);
        std::string pieceTag = std::string(tag.substr(0, MaxPieceTag)).append(PieceMark) + number;
        AppendLine(out, pieceTag, value.substr(0, PieceLength), item.quoted);
        value.remove_prefix(std::min(PieceLength, value.size()));
    }
}

std::string Render(const IniDocument& doc) {
    std::string out;
    for (const IniSection& section : doc.sections) {
        out += '[';
        out += section.name;
        out += "]\r\n";
        for (const IniItem& item : section.items)
            AppendItem(&out, item);
        // Each section ends with an empty line. The reader ignores empty lines, so they do not
        // change what reads back.
        out += "\r\n";
    }
    return out;
}

// A fresh file beside the target; never one that already exists.
std::FILE* CreateTemporary(const std::string& target, std::string* name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = target + ".~" + std::to_string(attempt);
        errno = 0;
        if (std::FILE* file = std::fopen(name->c_str(), "wbx"))
            return file;
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

bool WriteAll(std::FILE* file, const std::string& text) {
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose runs even after a short write, and its own failure also counts, since buffered data
    // may only be flushed there.
    return std::fclose(file) == 0 && written;
}

} // namespace

IniDoc Ini_New() {
    // The caller owns the document and must release it with Ini_Dispose.
    return new IniDocument;
}

void Ini_Dispose(IniDoc ini) {
    delete ini;
}

int Ini_ReadFromBuffer(IniDoc ini, const char* bytes, size_t count) {
    // A null byte pointer is allowed only with a count of 0.
    if (!ini || (!bytes && count > 0))
        return IniErrArgument;
    LineReader reader;
    // On IniErrTooLarge nothing is adopted, so the document stays as it was.
    if (!Feed(&reader, bytes, count))
        return IniErrTooLarge;
    Adopt(ini, &reader);
    return IniOk;
}

int Ini_ReadFromFile(IniDoc ini, const char* path) {
    if (!ini || !path)
        return IniErrArgument;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return IniErrOpen;
    LineReader reader;
    std::vector<char> chunk(size_t(1) << 16);
    int result = IniOk;
    size_t count = 0;
    // Reads in 64 KiB chunks until end of file, a read error, or a chunk that passes the size
    // limit.
    while (result == IniOk && (count = std::fread(chunk.data(), 1, chunk.size(), file)) > 0)
        if (!Feed(&reader, chunk.data(), count))
            result = IniErrTooLarge;
    if (result == IniOk && std::ferror(file))
        result = IniErrRead;
    std::fclose(file);
    // The document changes only when the whole file was read without error.
    if (result == IniOk)
        Adopt(ini, &reader);
    return result;
}

int Ini_WriteToFile(IniDoc ini, const char* path) {
    if (!ini || !path || !*path)
        return IniErrArgument;
    std::string temporary;
    std::FILE* file = CreateTemporary(path, &temporary);
    if (!file)
        return IniErrOpen;
    std::error_code error;
    // A settings file the user has locked down stays locked down.
    auto old = std::filesystem::status(path, error);
    // When the target does not exist yet, the temporary file keeps its default permissions. Errors
    // from copying them are cleared just below and do not stop the write.
    if (std::filesystem::exists(old))
        std::filesystem::permissions(temporary, old.permissions(), error);
    error.clear();
    if (WriteAll(file, Render(*ini)))
        std::filesystem::rename(temporary, path, error);
    else
        error = std::make_error_code(std::errc::io_error);
    if (!error)
        return IniOk;
    std::remove(temporary.c_str());
    return IniErrWrite;
}

int Ini_PutString(IniDoc ini, const char* section, const char* tag, const char* value) {
    if (!value)
        return IniErrArgument;
    // Strings are stored escaped and marked quoted, while numbers and booleans are stored bare.
    return Put(ini, section, tag, Escape(value), true);
}

int Ini_PutInt(IniDoc ini, const char* section, const char* tag, int32_t value) {
    return Put(ini, section, tag, std::to_string(value), false);
}

int Ini_PutUInt(IniDoc ini, const char* section, const char* tag, uint32_t value) {
    return Put(ini, section, tag, std::to_string(value), false);
}

int Ini_PutDouble(IniDoc ini, const char* section, const char* tag, double value) {
    char text[32];
    // to_chars without a format gives the shortest text that converts back to the same double,
    // which ParseDouble then reads.
    auto written = std::to_chars(text, text + sizeof text, value);
    return Put(ini, section, tag, std::string(text, written.ptr), false);
}

int Ini_PutBoolean(IniDoc ini, const char* section, const char* tag, bool value) {
    // ParseBoolean reads these back regardless of case.
    return Put(ini, section, tag, value ? "True" : "False", false);
}

int Ini_GetInt(IniDoc ini, const char* section, const char* tag, int32_t* value) {
    return GetInteger(ini, section, tag, value);
}

int Ini_GetUInt(IniDoc ini, const char* section, const char* tag, uint32_t* value) {
    return GetInteger(ini, section, tag, value);
}

int Ini_GetDouble(IniDoc ini, const char* section, const char* tag, double* value) {
    return GetValue(ini, section, tag, value, ParseDouble);
}

int Ini_GetBoolean(IniDoc ini, const char* section, const char* tag, bool* value) {
    return GetValue(ini, section, tag, value, ParseBoolean);
}

int Ini_GetStringIntoBuffer(IniDoc ini, const char* section, const char* tag, char* buffer,
                            size_t bufferSize) {
    if (!buffer || bufferSize == 0)
        return IniErrArgument;
    // The buffer is emptied first, so a failed lookup leaves an empty string rather than stale
    // text.
    buffer[0] = '\0';
    const IniItem* item = nullptr;
    int found = LookUp(ini, section, tag, &item);
    if (found == IniFound)
        CopyOut(Unescape(item->value), buffer, bufferSize);
    return found;
}

int Ini_SectionExists(IniDoc ini, const char* section) {
    if (!ini || !section)
        return IniErrArgument;
    return FindSection(ini, section) ? IniFound : IniNotFound;
}

int Ini_ItemExists(IniDoc ini, const char* section, const char* tag) {
    const IniItem* item = nullptr;
    return LookUp(ini, section, tag, &item);
}

int Ini_NumberOfSections(IniDoc ini) {
    return ini ? int(ini->sections.size()) : IniErrArgument;
}

int Ini_NumberOfItems(IniDoc ini, const char* section) {
    if (!ini || !section)
        return IniErrArgument;
    IniSection* found = FindSection(ini, section);
    // A missing section gives 0 here, not IniNotFound.
    return found ? int(found->items.size()) : 0;
}

int Ini_NthSectionName(IniDoc ini, int index, char* buffer, size_t bufferSize) {
    if (!ini || index < 1 || !buffer || bufferSize == 0)
        return IniErrArgument;
    buffer[0] = '\0';
    // Indexes count from 1, so index 1 names the first section in file order.
    if (size_t(index) > ini->sections.size())
        return IniNotFound;
    CopyOut(ini->sections[size_t(index) - 1].name, buffer, bufferSize);
    return IniFound;
}

int Ini_RemoveSection(IniDoc ini, const char* section) {
    if (!ini || !section)
        return IniErrArgument;
    IniSection* found = FindSection(ini, section);
    if (!found)
        return IniNotFound;
    // The pointer from FindSection is turned back into an index because erase needs an iterator.
    ini->sections.erase(ini->sections.begin() + (found - ini->sections.data()));
    return IniFound;
}

int Ini_RemoveItem(IniDoc ini, const char* section, const char* tag) {
    if (!ini || !section || !tag)
        return IniErrArgument;
    IniSection* found = FindSection(ini, section);
    if (!found)
        return IniNotFound;
    size_t before = found->items.size();
    // Removes every item with that tag, not just the first one.
    std::erase_if(found->items, TagIs(tag));
    return found->items.size() < before ? IniFound : IniNotFound;
}
