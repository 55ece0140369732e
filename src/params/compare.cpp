// The COMPARE panel: sets read apart from the working copy, shown line by
// line in the panels' terms, and the copies between sensor RAM, EEPROM and a
// parameter file.
#include "params/compare.h"
#include "app/files.h"
#include "app/panels.h"
#include "core/ini.h"
#include "core/para_labels.h"
#include "core/text.h"
#include "link/com232.h"
#include "link/operation.h"
#include "params/teach_table.h"
#include "ui/ids.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const Title = "COMPARE";
const char* const CompareHelp = "Opens the COMPARE panel: the sensor's RAM, its EEPROM and "
                                "parameter files side by side.";
const char* const SourceHelp = "Select what this column shows: the sensor's RAM, the sensor's "
                               "EEPROM, a parameter file or nothing.";
const char* const SetHelp = "Select the parameter set the column reads from the sensor.";
const char* const ReadHelp =
    "Reads every chosen source. The panels keep their values. \nThe sensor reads its EEPROM only "
    "into its RAM: the RAM is read before \nand written back afterwards.";
const char* const OnlyHelp = "Shows only the lines whose sources differ. \nValues apart from the "
                             "first source's are red.";
const char* const FileToRamHelp =
    "Writes the FILE column's parameter file into the set of the SENSOR RAM column.";
const char* const RamToEepromHelp = "Stores both sets of the sensor's RAM in its EEPROM.";
const char* const SensorToFileHelp = "Writes the set of the first sensor column into the FILE "
                                     "column's parameter file (or a file chosen now).";
const char* const CloseHelp = "Closes the COMPARE panel.";
// The %s is filled in by Say, which cuts the text at 159 characters.
const char* const ChooseFirst = "Choose %s as sources first.";
const char* const WrittenBack = "THE SENSOR'S RAM WAS READ BEFORE ITS EEPROM AND WRITTEN BACK AS "
                                "IT WAS.";
constexpr int Plain = 0xFFFFFF;
constexpr int PlainText = 0x000000;
// A value apart from the first column's, which the others are read against.
constexpr int DeviatingText = 0xC00000;
// Lines after the ParaCount parameter lines run teach row by teach row. Each row gives TeachCells
// cell lines, then a GROUP line and a HOLD line.
constexpr int LinesPerRow = TeachCells + 2;

// One table column: its source, the sensor set it reads, its file path, and whether `image` holds
// a successful read. `read` is cleared whenever the choice changes, so the column shows nothing
// until it is read again.
struct Column {
    int source = SourceNone;
    uint16_t set = 0;
    std::string path{};
    bool read = false;
    ParaSetImage image{};
};

// The `differs` flags and `differences` are rebuilt from the read columns on every ShowRead.
struct CompareState {
    Column columns[CompareColumns];
    bool differs[CompareLines]{};
    int differences = 0;
};

// A single state is built on first use and shared by every callback. It outlives the panel being
// hidden.
CompareState& State() {
    static CompareState state;
    return state;
}

// Maps a line to its label the same way LineValue maps it to a value. For example, line ParaCount
// + LinesPerRow + TeachCells gives row 1 and column TeachCells, so "ROW 2 GROUP". An empty teach
// column title falls back to "CELL n".
std::string LineLabel(int line) {
    if (line < ParaCount) {
        return ParaLabels()[line].label;
    }
    const int row = (line - ParaCount) / LinesPerRow, column = (line - ParaCount) % LinesPerRow;
    std::string name = column == TeachCells ? "GROUP" : column > TeachCells ? "HOLD" : "";
    if (column < TeachCells)
        name = TeachColumnTitle(column + 1);
    if (name.empty())
        name = "CELL " + std::to_string(column);
    return "ROW " + std::to_string(row + 1) + " " + name;
}

// Parameter lines read the field named in the label table. A teach line picks row
// (line−ParaCount)/LinesPerRow, then a cell, the group or the hold by the remainder.
uint16_t LineValue(int line, const ParaSetImage& image) {
    if (line < ParaCount)
        return image.para.*ParaLabels()[line].field;
    const TeachRow& row = image.teach[(line - ParaCount) / LinesPerRow];
    const int column = (line - ParaCount) % LinesPerRow;
    return column < TeachCells ? row.cell[column] : column == TeachCells ? row.group : row.hold;
}

// As the panel shows it: a ring's text, a correction factor, else the number.
std::string ValueText(int line, const ParaSetImage& image) {
    const uint16_t value = LineValue(line, image);
    return line < ParaCount ? ParaValueText(ParaLabels()[line], value) : std::to_string(value);
}

// Without a '/', find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is
// returned.
std::string FileName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

std::string SourceName(const Column& c) {
    switch (c.source) {
    case SourceRam:
        return "RAM SET " + std::to_string(c.set);
    case SourceEeprom:
        return "EEPROM SET " + std::to_string(c.set);
    case SourceFile:
        return "FILE " + FileName(c.path);
    default:
        return "";
    }
}

// The cast to unsigned char keeps characters with negative values valid input to std::toupper.
std::string Upper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

int Panel() {
    return Panels().ComparePanel;
}

// Table rows are 1-based. With the checkbox off every row is shown; otherwise only rows ShowRead
// marked as differing.
void ApplyFilter() {
    int only = 0;
    GetCtrlVal(Panel(), CMP_ONLYDIFF, &only);
    for (int line = 0; line < CompareLines; ++line)
        SetTableRowVisible(Panel(), CMP_TABLE, line + 1, only == 0 || State().differs[line]);
}

// The count appears only when at least two columns were read, since one column has nothing to
// differ from. For example, n = 3 gives "COMPARE - 3 DIFFERENCES". The panel title and NAME_LABEL
// get the same text.
void ShowTitle(int readColumns) {
    const int n = State().differences;
    std::string title = Title;
    if (readColumns >= 2)
        title += n == 0   ? " - NO DIFFERENCES"
                 : n == 1 ? " - 1 DIFFERENCE"
                          : " - " + std::to_string(n) + " DIFFERENCES";
    SetPanelTitle(Panel(), title);
    SetCtrlVal(Panel(), NAME_LABEL, title);
}

// Lines whose read columns do not all agree are marked and counted.
void ShowRead() {
    // Table column 1 holds the labels, and the sources sit in columns 2 to 1+CompareColumns.
    // Colours are reset over the whole range first, so marks from an earlier read don't linger.
    CompareState& s = State();
    int readColumns = 0;
    for (int column = 0; column < CompareColumns; ++column) {
        const Column& c = s.columns[column];
        readColumns += c.read ? 1 : 0;
        const std::string name = SourceName(c);
        SetTableColumnLabel(Panel(), CMP_TABLE, column + 2,
                            name.empty() ? "SOURCE " + std::to_string(column + 1) : name);
    }
    const CellRect all = {1, 1, CompareLines, 1 + CompareColumns};
    SetTableCellRangeBackColor(Panel(), CMP_TABLE, all, Plain);
    SetTableCellRangeTextColor(Panel(), CMP_TABLE, all, PlainText);
    s.differences = 0;
    // Each read column is compared with the first read column, and unread columns are skipped. For
    // example, with values 5, (unread), 5, 7 only the 7 is coloured, and the line counts once
    // however many cells deviate.
    for (int line = 0; line < CompareLines; ++line) {
        SetTableCellVal(Panel(), CMP_TABLE, line + 1, 1, LineLabel(line));
        const ParaSetImage* first = nullptr;
        bool differs = false;
        for (int column = 0; column < CompareColumns; ++column) {
            const Column& c = s.columns[column];
            SetTableCellVal(Panel(), CMP_TABLE, line + 1, column + 2,
                            c.read ? ValueText(line, c.image) : std::string());
            if (!c.read)
                continue;
            if (first && LineValue(line, *first) != LineValue(line, c.image)) {
                differs = true;
                SetTableCellRangeTextColor(Panel(), CMP_TABLE, {line + 1, column + 2, 1, 1},
                                           DeviatingText);
            }
            // Set only once, by the first read column.
            first = first ? first : &c.image;
        }
        s.differs[line] = differs;
        if (differs) {
            ++s.differences;
            SetTableCellRangeBackColor(Panel(), CMP_TABLE, {line + 1, 1, 1, 1 + CompareColumns},
                                       CompareDifferenceColor);
        }
    }
    ApplyFilter();
    ShowTitle(readColumns);
}

// A refused file is said in the status line and leaves its column empty.
void ReadFile(Column& c, std::vector<std::string>* notes) {
    if (c.path.empty())
        return;
    std::string missing;
    std::string refusal = ReadParameterFile(c.path, &c.image.para, c.image.teach, &missing);
    if (!refusal.empty()) {
        notes->push_back(FileName(c.path) + " " + Upper(refusal) + ".");
        return;
    }
    if (!missing.empty())
        notes->push_back(FileName(c.path) + " LACKS VALUES: DEFAULTS SHOWN FOR " +
                         OneLine(missing));
    c.read = true;
}

// False after a sensor failure, which is put in *notes.
bool ReadColumn(Column& c, std::vector<std::string>* notes) {
    SensorLink& link = ToolLink();
    c.read = false;
    bool ramHoldsEeprom = false;
    ParaSetImage ram;
    switch (c.source) {
    case SourceFile:
        ReadFile(c, notes);
        return true;
    case SourceRam:
        if (ReadParaSetImage(link, c.set, &c.image) != 1)
            break;
        c.read = true;
        return true;
    case SourceEeprom:
        // On failure, ramHoldsEeprom selects the fixed text for that case over the link's status
        // text.
        if (ReadEepromKeepingRam(link, c.set, &ram, &c.image, &ramHoldsEeprom) != 1)
            break;
        notes->push_back(WrittenBack);
        c.read = true;
        return true;
    default:
        return true;
    }
    notes->push_back(OneLine(ramHoldsEeprom ? RamHoldsEepromText : link.StatusText));
    return false;
}

// Every column anew; 1, or -1 after a sensor failure.
int ReadAll() {
    std::vector<std::string> notes;
    bool ok = true;
    for (Column& c : State().columns) {
        if (ok)
            ok = ReadColumn(c, &notes);
        else
            c.read = false;
    }
    std::string status;
    for (const std::string& note : notes)
        status += (status.empty() ? "" : " ") + note;
    ResetTextBox(Panel(), CMP_STATUS, status);
    ShowRead();
    return ok ? 1 : -1;
}

// Returns the leftmost column with that source, or −1.
int FindColumn(int source) {
    for (int column = 0; column < CompareColumns; ++column)
        if (State().columns[column].source == source)
            return column;
    return -1;
}

// Returns the leftmost RAM or EEPROM column. For example, RAM in column 2 and EEPROM in column 0
// give 0, and with neither it gives −1.
int FindSensorColumn() {
    int ram = FindColumn(SourceRam), eeprom = FindColumn(SourceEeprom);
    return ram < 0 ? eeprom : eeprom < 0 ? ram : std::min(ram, eeprom);
}

// Each column's SOURCE, SET and FILE controls are taken to lie within the three ids from
// CMP_SOURCE1 + 3·column. This callback-side division serves both the SOURCE and the SET rings.
int ColumnOf(int control) {
    return (control - CMP_SOURCE1) / 3;
}

// Writes the stored choice back to the column's controls. The file box shows the path only for a
// FILE source, and SET is dimmed unless the source is RAM or EEPROM.
void ShowChoice(int column) {
    const Column& c = State().columns[column];
    SetCtrlVal(Panel(), CMP_SOURCE1 + 3 * column, c.source);
    SetCtrlVal(Panel(), CMP_SET1 + 3 * column, int(c.set));
    ResetTextBox(Panel(), CMP_FILE1 + 3 * column, c.source == SourceFile ? c.path : "");
    SetCtrlDimmed(Panel(), CMP_SET1 + 3 * column,
                  c.source != SourceRam && c.source != SourceEeprom);
}

// The file dialog starts where the tool's parameter files were last chosen.
bool ChooseFile(Column& c, FileMode mode) {
    if (c.path.empty())
        c.path = ToolSettings().ParameterFilePath;
    int chosen = SelectIniFile(&c.path, "Parameter.ini", "Parameter", mode);
    return chosen == FileSelectExisting || chosen == FileSelectNew;
}

// snprintf cuts the message to fit the 160-byte buffer.
void Say(const char* format, const char* what) {
    char text[160];
    std::snprintf(text, sizeof text, format, what);
    MessagePopup(Title, text);
}

std::string SetText(uint16_t set) {
    return "SET " + std::to_string(set);
}

std::string ResetsText(int resets) {
    return "THE SENSOR RESET " + std::to_string(resets) + " VALUES TO THEIR DEFAULTS.";
}

const std::string SetContents = "26 PARAMETERS AND 64 TEACH ROWS";

// True when the event was answered as a help request or is not a Commit; callers then do nothing
// more.
bool Asked(Ev event, const char* help) {
    return Help(event, help) || event != Ev::Commit;
}

// After a copy the columns are read anew, so the panel shows what it made.
void Reported(const std::string& message) {
    MessagePopup(Title, message);
    ReadAll();
}

} // namespace

// Takes images and read flags from the caller, but keeps each column's source, set and path, so
// the column headings still name the current choices.
void ShowComparison(const ParaSetImage images[CompareColumns], const bool read[CompareColumns]) {
    for (int column = 0; column < CompareColumns; ++column) {
        State().columns[column].image = images[column];
        State().columns[column].read = read[column];
    }
    ShowRead();
}

int CompareDifferences() {
    return State().differences;
}

// Closing only hides the panel, so the column choices and read images remain for its next display.
int CBF_COMPAREP(int panel, int, Ev event, void*, int, int) {
    if (event == Ev::Close)
        HidePanel(panel);
    return 0;
}

int CBF_ButtonCompare(int, int, Ev event, void*, int, int) {
    if (!Asked(event, CompareHelp))
        DisplayPanel(Panel());
    return 0;
}

int CBF_ButtonCompareClose(int panel, int, Ev event, void*, int, int) {
    if (!Asked(event, CloseHelp))
        HidePanel(panel);
    return 0;
}

// A running READ or copy keeps the columns it started with.
int CBF_RingCompareSource(int panel, int control, Ev event, void*, int, int) {
    const int column = ColumnOf(control);
    Column& c = State().columns[column];
    if (Asked(event, SourceHelp))
        return 0;
    if (SensorOperationRunning()) {
        ShowChoice(column);
        return 0;
    }
    int source = SourceNone;
    GetCtrlVal(panel, control, &source);
    if (source == SourceFile && !ChooseFile(c, FileMode::Load))
        source = SourceNone;
    c.source = source;
    c.read = false;
    ShowChoice(column);
    ShowRead();
    return 0;
}

int CBF_RingCompareSet(int panel, int control, Ev event, void*, int, int) {
    const int column = ColumnOf(control);
    Column& c = State().columns[column];
    if (Asked(event, SetHelp))
        return 0;
    // ShowChoice runs in both cases, so the ring always ends up showing the stored set.
    if (!SensorOperationRunning()) {
        int set = 0;
        GetCtrlVal(panel, control, &set);
        c.set = uint16_t(set);
        c.read = false;
        ShowRead();
    }
    ShowChoice(column);
    return 0;
}

int CBF_CheckDifferencesOnly(int, int, Ev event, void*, int, int) {
    if (!Asked(event, OnlyHelp))
        ApplyFilter();
    return 0;
}

int CBF_ButtonCompareRead(int, int, Ev event, void*, int, int) {
    if (!Asked(event, ReadHelp))
        ReadAll();
    return 0;
}

// Copies the file into the RAM set named by the leftmost RAM column. The file is read again here
// rather than taken from the column, and missing values refuse the copy, whereas READ shows
// defaults for them.
int CBF_ButtonFileToRam(int, int, Ev event, void*, int, int) {
    if (Asked(event, FileToRamHelp))
        return 0;
    const int file = FindColumn(SourceFile), ram = FindColumn(SourceRam);
    if (file < 0 || ram < 0) {
        Say(ChooseFirst, "a FILE and the SENSOR RAM");
        return 0;
    }
    const Column& from = State().columns[file];
    const uint16_t set = State().columns[ram].set;
    ParaSetImage image;
    std::string missing;
    std::string refusal = ReadParameterFile(from.path, &image.para, image.teach, &missing);
    if (refusal.empty() && !missing.empty())
        refusal = "lacks valid values for: " + OneLine(missing);
    if (!refusal.empty()) {
        MessagePopup(Title, FileName(from.path) + " " + Upper(refusal) + ". NOTHING WAS WRITTEN.");
        return 0;
    }
    const std::string target = SetText(set) + " OF THE SENSOR'S RAM";
    if (!ConfirmPopup(Title, "Write " + FileName(from.path) + " into " + target + "?",
                      ConfirmDefault::No))
        return 0;
    int resets = 0;
    // `resets` receives how many values the sensor set back to defaults.
    if (WriteParaSetImage(ToolLink(), set, image, &resets) != 1)
        Reported("FILE -> RAM FAILED: " + OneLine(ToolLink().StatusText));
    else
        Reported(FileName(from.path) + " WAS WRITTEN INTO " + target + ": " + SetContents + ".\n" +
                 ResetsText(resets));
    return 0;
}

// Both RAM sets are stored regardless of the columns' choices. The reset count is taken from the
// link's RespArg after the store.
int CBF_ButtonRamToEeprom(int, int, Ev event, void*, int, int) {
    if (Asked(event, RamToEepromHelp))
        return 0;
    if (!ConfirmPopup(Title,
                      "Store SET 0 and SET 1 of the sensor's RAM in its EEPROM? \nThe EEPROM "
                      "sets are replaced.",
                      ConfirmDefault::No))
        return 0;
    SensorLink& link = ToolLink();
    if (StoreRamInEeprom(link) != 1)
        Reported("RAM -> EEPROM FAILED: " + OneLine(link.StatusText));
    else
        Reported("SET 0 AND SET 1 OF THE SENSOR'S RAM WERE STORED IN ITS EEPROM: " + SetContents +
                 " EACH.\n" + ResetsText(link.RespArg));
    return 0;
}

// Without a FILE column the file is chosen now and takes a free column.
int CBF_ButtonSensorToFile(int, int, Ev event, void*, int, int) {
    if (Asked(event, SensorToFileHelp))
        return 0;
    const int sensor = FindSensorColumn();
    int file = FindColumn(SourceFile);
    const int spare = FindColumn(SourceNone);
    if (sensor < 0 || (file < 0 && spare < 0)) {
        Say(ChooseFirst, "the SENSOR RAM or EEPROM and a FILE");
        return 0;
    }
    if (file < 0) {
        if (!ChooseFile(State().columns[spare], FileMode::Save))
            return 0;
        file = spare;
        State().columns[file].source = SourceFile;
        ShowChoice(file);
    }
    // A copy, so the fresh sensor read below doesn't change what the panel shows until Reported
    // rereads every column.
    Column from = State().columns[sensor];
    const std::string path = State().columns[file].path;
    const std::string source =
        SetText(from.set) +
        (from.source == SourceRam ? " OF THE SENSOR'S RAM" : " OF THE SENSOR'S EEPROM");
    if (!ConfirmPopup(Title, "Write " + source + " into " + FileName(path) + "?",
                      ConfirmDefault::No))
        return 0;
    std::vector<std::string> notes;
    // ReadColumn adds a note whenever it returns false, so `notes.back()` names the failure.
    if (!ReadColumn(from, &notes))
        Reported("SENSOR -> FILE FAILED: " + notes.back() + " NOTHING WAS SAVED.");
    else if (WriteParameterFile(path, from.image.para, from.image.teach) != IniOk)
        Reported(FileName(path) + " COULD NOT BE WRITTEN: NOTHING WAS SAVED.");
    else
        Reported(source + " WAS WRITTEN INTO " + FileName(path) + ": " + SetContents + ".");
    return 0;
}
