/*
 * Runs the table attributes page. The row set goes to and from a chosen INI file through table_set
 * and to and from the sensor in blocks over ToolLink, or is set row by row or reset by hand. Each
 * file operation creates, fills or reads, and disposes the global IniHandle itself. The chosen
 * path stays in ToolSettings().TableAttributesFilePath, which StorePanelSettings keeps. Every
 * colour change ends with InitGraphs, and the callbacks act only on a commit that Help has not
 * taken.
 */
#include "tableattr/tableattr.h"
#include "app/files.h"
#include "app/panels.h"
#include "core/attr_image.h"
#include "core/protocol.h"
#include "core/row_colors.h"
#include "link/attr_link.h"
#include "link/com232.h"
#include "live/live.h"
#include "tableattr/table_set.h"
#include "ui/ids.h"

#include <cstring>

namespace {

const char* const FileType = "Table Attributes";
const char* const Attention = "ATTENTION!";
const char* const NoFileText = "No file was selected!";
const char* const NotTableFileText =
    "Selected file is not a table attributes file! \nDo you want to proceed anyway?";
const char* const NothingReadText = "No parameter where read!";
const char* const WriteFailedText = "Table attributes file could not be written!";
const char* const SentText = "Table settings have \nbeen sent to sensor!";
const char* const ResetQuestion = "Do you really want to reset the table?";

// Saving accepts a new or existing file, loading only an existing one; any other result shows the
// no-file message and returns false.
bool ChooseFile(FileMode mode, bool mustExist) {
    int chosen = SelectIniFile(&ToolSettings().TableAttributesFilePath, "TableAttributes.ini",
                               "TableAttributes", mode);
    if (chosen == FileSelectExisting || (chosen == FileSelectNew && !mustExist))
        return true;
    MessagePopup(Attention, NoFileText);
    return false;
}

// RowColorFromCell also brings RowColors in line with the cells before they are encoded.
TableAttributes FromPanels() {
    TableAttributes rows;
    for (int r = 0; r < TableAttrRows; ++r)
        rows[size_t(r)] = {RowColorFromCell(r), SpecificationText(r)};
    return rows;
}

void ToPanels(const TableAttributes& rows) {
    for (int r = 0; r < TableAttrRows; ++r) {
        AssignRowColor(r, int(rows[size_t(r)].color));
        SetSpecificationText(r, rows[size_t(r)].text);
    }
}

// Each order once per block, in block order; the first failure is shown
// once more and ends the run.
template <typename Fill> int SendToEachBlock(int order, int payloadLength, Fill fill) {
    SensorLink& link = ToolLink();
    for (int b = 0; b < TableAttrBlockCount; ++b) {
        // fill runs before each send so block b's payload is in place; the store order sends none,
        // with length 0.
        fill(b);
        if (link.SendRequest(order, TableAttrBlockAddress[b], payloadLength) != 1) {
            link.SetTimeout();
            return -1;
        }
    }
    return 1;
}

int ReadControl(int ctrl) {
    int value = 0;
    GetCtrlVal(Panels().TableAttributesPage, ctrl, &value);
    return value;
}

// A true return from Help blocks the command even on a commit.
bool Committed(Ev event, const char* help) {
    return !Help(event, help, "Info") && event == Ev::Commit;
}

} // namespace

// A failed write leaves any old file as it was and is said.
void SaveTableSettingsToFile() {
    if (!ChooseFile(FileMode::Save, false))
        return;
    IniHandle = Ini_New();
    PutGeneralInfo(FileType);
    AppendTableSetToIniHandle();
    if (!WriteAndDisposeIniHandle(ToolSettings().TableAttributesFilePath))
        MessagePopup(Attention, WriteFailedText);
}

void GetTableSettingsFromFile() {
    if (!ChooseFile(FileMode::Load, true))
        return;
    IniHandle = Ini_New();
    Ini_ReadFromFile(IniHandle, ToolSettings().TableAttributesFilePath.c_str());
    // Only an accepted file is read, with the unreadable-colour popup on;
    // AcquireTableSetFromIniHandle leaves the cells alone, hence ApplyRowColors.
    if (AcceptFileKind(FileType, NotTableFileText)) {
        AcquireTableSetFromIniHandle(1);
        ApplyRowColors();
        InitGraphs();
    } else {
        MessagePopup(Attention, NothingReadText);
    }
    // Disposed on both paths, since the handle was created before the check.
    DisposeIniHandle();
}

// Blocks already written stay written when a later one fails.
int SaveTableSettingsToEE() {
    // Encoded once before any send, so every block comes from one snapshot of the panels.
    const TableAttrImage image = EncodeTableAttr(FromPanels());
    // All blocks get the store order without payload before any data is written.
    if (SendToEachBlock(proto::OrderTableAttrStore, 0, [](int) {}) != 1)
        return -1;
    auto fillBlock = [&image](int b) {
        // Block b is the slice starting at b * TableAttrBlockBytes, e.g. block 2 begins at twice
        // the block size.
        std::memcpy(ToolLink().TxPayload(), image.data() + b * TableAttrBlockBytes,
                    TableAttrBlockBytes);
    };
    if (SendToEachBlock(proto::OrderTableAttrWrite, TableAttrBlockBytes, fillBlock) != 1)
        return -1;
    MessagePopup("INFO!", SentText);
    return 1;
}

int GetTableSettingsFromEE() {
    TableAttributes rows;
    // On a failed read the panels keep what they showed.
    if (ReadTableAttributes(ToolLink(), &rows) != 1)
        return -1;
    ToPanels(rows);
    InitGraphs();
    return 1;
}

void SetRowColor() {
    // TA_ROW is a teach row index, 0 to 63 by the page's limit.
    AssignRowColor(ReadControl(TA_ROW), ReadControl(TA_COLOR));
    InitGraphs();
}

void InitSrcPanel() {
    RowColoring().RowColorMode = int16_t(ReadControl(TA_MODE));
    // Any mode other than 0 is automatic: the hand controls are dimmed and the measured colour
    // patch on DataPanel is shown.
    bool automatic = RowColoring().RowColorMode != 0;
    for (int ctrl : {TA_ROW, TA_COLOR, TA_SETROWCOLOR})
        SetCtrlDimmed(Panels().TableAttributesPage, ctrl, automatic);
    SetCtrlVisible(Panels().DataPanel, DATA_PATCH, automatic);
}

int CBF_EditSetColor(int, int, Ev event, void*, int, int) {
    if (Committed(event, "Set mode for the row indicator colors. \n\nManually: Indicator colors "
                         "can be set manually. \n\nAutomatically: Indicator colors will be set "
                         "automatically, \naccording to the color detected from the sensor."))
        InitSrcPanel();
    return 0;
}

// Editing row or colour only refreshes the mode; nothing is assigned until SET ROW COLOR.
int CBF_EditRow(int, int, Ev event, void*, int, int) {
    if (Committed(event, "Select a row, which should be set."))
        InitSrcPanel();
    return 0;
}

int CBF_EditColorNumericRow(int, int, Ev event, void*, int, int) {
    if (Committed(event, "Select a indicator color."))
        InitSrcPanel();
    return 0;
}

int CBF_ButtonSetRowColor(int, int, Ev event, void*, int, int) {
    if (Committed(event, "Assign selected color to row."))
        SetRowColor();
    return 0;
}

int CBF_ButtonSaveTableSettingsToFile(int, int, Ev event, void*, int, int) {
    if (Committed(event, "Indicator colors and row specifications \nwill be saved to a "
                         "selectable file."))
        SaveTableSettingsToFile();
    return 0;
}

int CBF_ButtonGetTableSettingsFromFile(int, int, Ev event, void*, int, int) {
    if (Committed(event, "Indicator colors and row specifications will be \nread from a "
                         "selectable file from the hard disk \nand assigned to the teach table "
                         "and specification table."))
        GetTableSettingsFromFile();
    return 0;
}

int CBF_ButtonSaveTableSettingsToEE(int, int, Ev event, void*, int, int) {
    if (Committed(event, "Indicator colors and row specifications \nwill be saved to the sensor."))
        SaveTableSettingsToEE();
    return 0;
}

int CBF_ButtonGetTableSettingsFromEE(int, int, Ev event, void*, int, int) {
    if (Committed(event, "Indicator colors and row specifications will be \nread from the "
                         "sensor and assigned to the \nteach table and specification table."))
        GetTableSettingsFromEE();
    return 0;
}

int CBF_ButtonTableAttrReset(int, int, Ev event, void*, int, int) {
    // Nothing changes unless the user confirms; the question defaults to No.
    if (!Committed(event, "Set default row colors.") ||
        !ConfirmPopup(Attention, ResetQuestion, ConfirmDefault::No))
        return 0;
    // Colours go back to their defaults and every specification text is emptied, then the cells
    // are repainted.
    RowColoring().RowColors = DefaultRowColors;
    for (int r = 0; r < TableAttrRows; ++r)
        SetSpecificationText(r, "");
    ApplyRowColors();
    InitGraphs();
    return 0;
}

int CBF_DispTemp(int, int, Ev event, void*, int, int) {
    // Only answers help requests; this callback never sets the display.
    Help(event, "Displays actual temperature in the sensor.");
    return 0;
}
