// User-interface toolkit of the tool: panels and controls by handle and id,
// events to callbacks, values and attributes, tab pages, tables, graphs and
// strip charts. Panel layouts come from the definitions beside each feature.
// Qt stays behind this header; subsystem code includes only this.
#pragma once
#include <string>
#include <vector>

#include "platform/popup.h"

enum class Ev {
    Commit,
    ValueChanged,
    LeftClick,
    RightClick,
    LeftDoubleClick,
    RightDoubleClick,
    ActiveTabChange, // eventData1 = old page index, eventData2 = new one
    Close,
    KeyPress, // eventData1 = the toolkit's key code
    GotFocus,
    LostFocus,
    Zoom, // a graph's axes were zoomed by the user
};

// Control and panel callbacks alike (control is 0 for panel events).
using CtrlCallback = int (*)(int panel, int control, Ev event, void* callbackData, int eventData1,
                             int eventData2);
using MenuCallback = void (*)(int panel, int control, int menuItem, void* callbackData);

enum class Ctl {
    Command,     // push button: commit on click
    Toggle,      // two-state button, value 0/1
    Binary,      // two-state switch with labels from items[0], items[1]
    Numeric,     // editable number within min..max
    NumDisplay,  // read-only number
    TextDisplay, // read-only one-line text
    Ring,        // choice of items with values
    String,      // one-line text field
    ComboString, // editable text with a drop-down list of entries
    TextBox,     // multi-line text; setting a value appends; typed into when editable
    TextMsg,     // static label
    Led,         // value 0/1 shown as lamp
    Slide,       // slider within min..max
    Bar,         // read-only bar showing a value within min..max
    Tab,         // tab control whose pages are panels
    Table,       // grid of cells with rows and columns
    Graph,       // x/y graph with plots and cursors
    StripChart,  // traces scrolling with a fixed number of points per screen
    // colour patch, value 0xRRGGBB; a click opens the colour chooser
    ColorNumeric,
    Decoration, // sunken frame around a group of controls; takes mouse events
    Check,      // check box with its label beside it, value 0/1
};

enum class NumType { Int, Double };
enum class CellType { Numeric, String };
enum class Key { None, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12 };

// 24-bit RGB written 0xRRGGBB; DefaultColor leaves the toolkit's own.
constexpr int DefaultColor = -1;

struct RingItem {
    std::string label{};
    double value = 0;
};

struct TabPageDef {
    std::string label{};
    int panel = 0; // number of the panel definition shown on the page
};

struct ColumnDef {
    std::string label{};
    CellType type = CellType::Numeric;
    int width = 60;
    // Numeric columns above 0 hold decimal numbers, shown with at least one
    // and at most this many digits after the point.
    int decimals = 0;
    // String columns above 0: the most characters a cell holds, typed or written.
    int maxLength = 0;
};

// How a control or child panel follows its parent when the parent is larger
// than its definition: the parts of the extra width and height by which it
// moves and by which it grows. All zero: it stays as defined.
struct Stretch {
    double moveX = 0, growX = 0, moveY = 0, growY = 0;
};

// One control of a panel definition. Fields that a kind does not use stay at
// their defaults; designated initialisers keep each definition short.
struct CtrlDef {
    int id = 0;
    Ctl kind = Ctl::TextMsg;
    std::string label{};
    int top = 0;
    int left = 0;
    int width = 80;
    int height = 24;
    CtrlCallback callback = nullptr;
    NumType numType = NumType::Int;
    double min = 0;
    double max = 0;
    double init = 0;
    int precision = 0;
    std::vector<RingItem> items{};
    std::vector<TabPageDef> pages{};
    std::vector<ColumnDef> columns{};
    int rows = 0;
    std::vector<std::string> rowLabels{}; // tables: the first rows' labels, else numbers
    int traces = 0;
    int pointsPerScreen = 100;
    std::vector<int> traceColors{};
    double xMin = 0, xMax = 100, yMin = 0, yMax = 100;
    int cursors = 0;
    bool cursorsSnap = false;
    bool zoomable = false;   // graphs: <Ctrl>+left drag zooms into the dragged rectangle
    bool editable = false;   // text boxes: the user types into it
    bool squarePlot = false; // graphs: a square plot area, so equal ranges scale alike
    Key shortcut = Key::None;
    std::string text{};
    int textColor = DefaultColor;
    int backColor = DefaultColor;
    int pointSize = 0;
    bool bold = false;
    bool visible = true;
    int maxLength = 0; // text fields: the characters a user can enter; 0 = no limit
    Stretch stretch{};
};

struct PanelDef {
    int number = 0;
    std::string title{};
    int height = 100;
    int width = 100;
    CtrlCallback callback = nullptr;
    std::vector<CtrlDef> controls{};
    int backColor = DefaultColor;
    Stretch stretch{}; // child panels: within the parent panel
};

// Every control answers a right click with its help text; true when the event
// was that click (the caller then does nothing else).
bool Help(Ev event, const char* text, const char* title = "INFO!");

// --- run-time --------------------------------------------------------------

// Creates the application object; 0 on success, negative on failure.
int InitUserInterface(int argc, char** argv);
// The run-time without windows, for the command-line modes.
// The panel definitions LoadPanel takes panels from.
void SetPanelResource(const std::vector<PanelDef>& defs);

// --- panels ----------------------------------------------------------------

// Loads a panel by its definition number; parent 0 makes a top-level window.
// Returns the new handle, negative on failure.
int LoadPanel(int parent, int panelNumber);
void DisplayPanel(int panel);
void HidePanel(int panel);
void DiscardPanel(int panel);
bool IsPanelVisible(int panel);
// Shows a top-level panel as a modal popup: the other windows take no input
// until RemovePopup. Returns at once; the event loop goes on.
void InstallPopup(int panel);
void RemovePopup(int panel);
void SetPanelTitle(int panel, const std::string& title);
std::string GetPanelTitle(int panel);
void SetPanelPos(int panel, int top, int left);
void GetPanelPos(int panel, int* top, int* left);
void SetPanelSize(int panel, int height, int width);
void GetPanelSize(int panel, int* height, int* width);
void CenterPanelOnScreen(int panel);
// Places a top-level panel as SetPanelPos and SetPanelSize would, but keeps
// it on an available screen with a usable size: a size beyond the screen or
// below 200 x 150 is cut or raised, and a place mostly off every screen is
// moved onto the nearest one. A place and size that fit are kept exactly.
void SetPanelPlaceOnScreen(int panel, int top, int left, int height, int width);
// Zoom state of a top-level panel; set on a hidden panel, it applies when shown.
enum : int { ZoomNormal = 0, ZoomMinimized = 1, ZoomMaximized = 2 };
int GetPanelZoomState(int panel);
void SetPanelZoomState(int panel, int state);
void InstallPanelCallback(int panel, CtrlCallback callback, void* callbackData);
void InstallCtrlCallback(int panel, int ctrl, CtrlCallback callback, void* callbackData);
// Saves an image of the panel as it is drawn; 0 on success, negative on failure.
int SavePanelDisplayToFile(int panel, const std::string& path);

// --- values ----------------------------------------------------------------

void SetCtrlVal(int panel, int ctrl, const std::string& value);
void SetCtrlVal(int panel, int ctrl, const char* value);
void SetCtrlVal(int panel, int ctrl, int value);
void SetCtrlVal(int panel, int ctrl, double value);
void GetCtrlVal(int panel, int ctrl, int* value);
void GetCtrlVal(int panel, int ctrl, double* value);
void GetCtrlVal(int panel, int ctrl, std::string* value);
// Empties a text box (its set-value appends) or a text field.
void ResetTextBox(int panel, int ctrl, const std::string& text);

// Ring and list entries (rings and combo strings), indices from 0.
void SetCtrlIndex(int panel, int ctrl, int index);
int GetCtrlIndex(int panel, int ctrl);
int GetNumListItems(int panel, int ctrl);
void InsertListItem(int panel, int ctrl, int index, const std::string& label, double value = 0);
void DeleteListItem(int panel, int ctrl, int index, int count);
std::string GetLabelFromIndex(int panel, int ctrl, int index);
// Index of the entry with this label, -1 when there is none.
int GetIndexFromLabel(int panel, int ctrl, const std::string& label);

// --- attributes ------------------------------------------------------------

void SetCtrlDimmed(int panel, int ctrl, bool dimmed);
bool GetCtrlDimmed(int panel, int ctrl);
// An indicator shows its value but takes no input; it is not greyed out.
void SetCtrlIndicator(int panel, int ctrl, bool indicator);
bool GetCtrlIndicator(int panel, int ctrl);
void SetCtrlVisible(int panel, int ctrl, bool visible);
bool GetCtrlVisible(int panel, int ctrl);
void SetCtrlLabel(int panel, int ctrl, const std::string& label);
std::string GetCtrlLabel(int panel, int ctrl);
void SetCtrlTextColor(int panel, int ctrl, int color);
void SetCtrlBackColor(int panel, int ctrl, int color);
int GetCtrlBackColor(int panel, int ctrl);
// Background of the label above a control (controls without one ignore it).
void SetCtrlLabelBackColor(int panel, int ctrl, int color);
int GetCtrlLabelBackColor(int panel, int ctrl);
void SetLedColors(int panel, int ctrl, int onColor, int offColor);
void SetCtrlTooltip(int panel, int ctrl, const std::string& text);
std::string GetCtrlTooltip(int panel, int ctrl);
void SetCtrlTooltipDelay(int panel, int ctrl, int milliseconds);
int GetCtrlTooltipDelay(int panel, int ctrl);
void SetCtrlShortcutKey(int panel, int ctrl, Key key);
void SetCtrlRange(int panel, int ctrl, double min, double max);
// Turns a text field into a password field: at most maxLength characters,
// each shown as mask; it commits only when Enter is pressed.
void MakePasswordCtrl(int panel, int ctrl, int maxLength, char mask);
// Digits after the point of a floating-point number control or display.
void SetCtrlPrecision(int panel, int ctrl, int digits);

// Creates a text message on the panel at run time; returns its control id.
int NewTextMsg(int panel, const std::string& text, int top, int left, int pointSize, int backColor,
               int textColor, const std::string& tooltip);

// --- tab controls ----------------------------------------------------------

void SetActiveTabPage(int panel, int tabCtrl, int index);
int GetActiveTabPage(int panel, int tabCtrl);
// Handle of the panel on page index, negative when there is no such page.
int GetPanelHandleFromTabPage(int panel, int tabCtrl, int index);
void SetTabPageVisible(int panel, int tabCtrl, int index, bool visible);
bool GetTabPageVisible(int panel, int tabCtrl, int index);

// --- tables (rows and columns from 1) ---------------------------------------

struct CellRect {
    int top = 0, left = 0, height = 0, width = 0; // height/width 0: empty
};

void SetTableCellVal(int panel, int ctrl, int row, int col, int value);
void SetTableCellVal(int panel, int ctrl, int row, int col, double value);
void SetTableCellVal(int panel, int ctrl, int row, int col, const std::string& value);
void GetTableCellVal(int panel, int ctrl, int row, int col, int* value);
void GetTableCellVal(int panel, int ctrl, int row, int col, double* value);
void GetTableCellVal(int panel, int ctrl, int row, int col, std::string* value);
CellType GetTableCellType(int panel, int ctrl, int row, int col);
void SetTableCellType(int panel, int ctrl, const CellRect& range, CellType type);
void SetTableCellRangeVals(int panel, int ctrl, const CellRect& range,
                           const std::vector<int>& values);
void GetTableCellRangeVals(int panel, int ctrl, const CellRect& range, std::vector<int>* values);
void SetTableCellRangeBackColor(int panel, int ctrl, const CellRect& range, int color);
int GetTableCellBackColor(int panel, int ctrl, int row, int col);
void SetTableCellRangeTextColor(int panel, int ctrl, const CellRect& range, int color);
int GetTableCellTextColor(int panel, int ctrl, int row, int col);
void SetTableRowLabelColor(int panel, int ctrl, int row, int color);
int GetTableRowLabelColor(int panel, int ctrl, int row);
void SetTableRowLabel(int panel, int ctrl, int row, const std::string& label);
void SetTableColumnLabel(int panel, int ctrl, int col, const std::string& label);
int GetNumTableRows(int panel, int ctrl);
// A hidden row keeps its cells; the rows are numbered as before.
void SetTableRowVisible(int panel, int ctrl, int row, bool visible);
bool GetTableRowVisible(int panel, int ctrl, int row);
int GetNumTableColumns(int panel, int ctrl);
void SetTableSelection(int panel, int ctrl, const CellRect& range);
CellRect GetTableSelection(int panel, int ctrl);
// Brings a cell into view and makes it the active cell.
void SetActiveTableCell(int panel, int ctrl, int row, int col);

// Context menus of tables: the toolkit's own entries and the program's.
enum class BuiltInMenu { Copy, Paste, SelectAll };
void HideBuiltInCtrlMenuItem(int panel, int ctrl, BuiltInMenu item);
// Appends an entry; returns its item id.
int NewCtrlMenuItem(int panel, int ctrl, const std::string& label, MenuCallback callback,
                    void* callbackData);
void NewCtrlMenuSeparator(int panel, int ctrl);
void SetCtrlMenuItemDimmed(int panel, int ctrl, int menuItem, bool dimmed);
bool GetCtrlMenuItemDimmed(int panel, int ctrl, int menuItem);
// Labels of the visible entries in order, separators as "-".
std::vector<std::string> GetCtrlMenuLabels(int panel, int ctrl);

// --- graphs and strip charts -------------------------------------------------

enum class Axis { X, Y };
enum class Scaling { Manual, Auto };
enum class PlotStyle { Line, Dots, Points };

int PlotPoint(int panel, int ctrl, double x, double y, int color);
int PlotLine(int panel, int ctrl, double x1, double y1, double x2, double y2, int color);
int PlotXY(int panel, int ctrl, const double* x, const double* y, int count, int color,
           PlotStyle style = PlotStyle::Line);
int PlotY(int panel, int ctrl, const double* y, int count, int color,
          PlotStyle style = PlotStyle::Line);
// Ellipse inscribed in the rectangle of two corners; transparent inside.
// A line plot that grows point by point with rising x and keeps at most
// `capacity` points, dropping the oldest: memory stays bounded and drawing
// thins the points to what the screen can show.
int NewLinePlot(int panel, int ctrl, int color, int capacity);
void AppendToLinePlot(int panel, int ctrl, int plot, double x, double y);
// Points all line plots and curves of the graph hold now.
int GetGraphPointCount(int panel, int ctrl);
int PlotArc(int panel, int ctrl, double x1, double y1, double x2, double y2, int color);
int PlotRectangle(int panel, int ctrl, double x1, double y1, double x2, double y2, int lineColor,
                  int fillColor);
// plot -1 deletes every plot of the graph.
void DeleteGraphPlot(int panel, int ctrl, int plot);
int GetNumGraphPlots(int panel, int ctrl);
void SetPlotColor(int panel, int ctrl, int plot, int color);
int GetPlotColor(int panel, int ctrl, int plot);
void SetAxisScaling(int panel, int ctrl, Axis axis, Scaling mode, double min, double max);
void GetAxisScaling(int panel, int ctrl, Axis axis, Scaling* mode, double* min, double* max);
void SetAxisLabel(int panel, int ctrl, Axis axis, const std::string& label);
struct AxisTick {
    double value = 0;
    std::string label{};
};
// Names in place of an axis's numbers: one tick at each value.
void SetAxisTicks(int panel, int ctrl, Axis axis, const std::vector<AxisTick>& ticks);
// Cursors are numbered from 1.
void SetGraphCursor(int panel, int ctrl, int cursor, double x, double y);
void GetGraphCursor(int panel, int ctrl, int cursor, double* x, double* y);

// Setting the points per screen empties the chart.
void SetStripPointsPerScreen(int panel, int ctrl, int points);
// Appends values; with n traces, values[i] belongs to trace i % n.
void PlotStripChart(int panel, int ctrl, const double* values, int count);
void ClearStripChart(int panel, int ctrl);
void SetTraceColor(int panel, int ctrl, int trace, int color);
// The points a trace holds now, oldest first.
std::vector<double> GetStripTrace(int panel, int ctrl, int trace);

// Graph changes are drawn by one replot clock (at most 60 per second, less
// often when drawing is slow, so it keeps at most a tenth of the time);
// this draws the pending ones now.
void RefreshGraphsNow();
// Runs `draw` once on the next tick of the clock, just before the drawing:
// data that changes with every frame enters the graphs at the drawing rate.
void DrawOnNextTick(void (*draw)());
bool GraphRedrawPending();
// Draws the pending changes now if the clock's interval has passed since the
// last drawing. A wait for the sensor calls it first, so drawing overlaps the
// time the bytes spend on the line instead of delaying the next request.
void RedrawIfDue();

void SetWaitCursor(int on);

// --- acting as the user (tests) ------------------------------------------------
// Each returns the callback's result, or -1 when the user could not have done
// it (control dimmed or hidden, panel not shown, no callback).

int UserEvent(int panel, int ctrl, Ev event);
// Sets the value, then delivers value-changed and commit.
int UserSetVal(int panel, int ctrl, int value);
int UserSetVal(int panel, int ctrl, const std::string& value);
int UserSetTabPage(int panel, int tabCtrl, int index);
int UserClosePanel(int panel);
int UserPanelEvent(int panel, Ev event);
int UserPressKey(int panel, Key key);
int UserMenuItem(int panel, int ctrl, int menuItem);
// Types a number into a table cell and commits it (row, column as event data).
int UserSetTableCellVal(int panel, int ctrl, int row, int col, int value);
int UserMoveCursor(int panel, int ctrl, int cursor, double x, double y);
