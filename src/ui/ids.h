// Panel numbers and control ids of the tool's panels. Control ids are unique
// within their panel; every page and panel carries a NAME_LABEL.
#pragma once

// Panels loaded by number.
enum : int {
    PANEL_COLBIG = 1,
    PANEL_DATA = 2,
    PANEL_DOUBLEPARA = 3,
    PANEL_GRAPH = 4,
    PANEL_GROUPBIG = 5,
    PANEL_MAIN = 6,
    PANEL_PASSWORD = 7,
    PANEL_SCOPE = 8,
    PANEL_TEACHMEAN = 9,
    PANEL_TEACHRECORD = 10,
};
enum : int { PANEL_COMPARE = 24 };

// Panels shown as tab pages.
enum : int {
    PAGE_CONNECTION = 11,
    PAGE_PARAMETER = 12,
    PAGE_GROUPHOLD = 13,
    PAGE_TEACHTABLE = 14,
    PAGE_RECORDER = 15,
    PAGE_CALIBRATION = 16,
    PAGE_TABLEATTR = 17,
    PAGE_SCOPE = 18,
    PAGE_OFFSET = 19,
    PAGE_RGB = 20,
    PAGE_XYINT = 21,
    PAGE_2D = 22,
    PAGE_3D = 23,
};

// The record viewer, a window of its own.
enum : int {
    PANEL_VIEWER = 30,
};

// Page indices of the main tab control.
enum : int {
    TAB_CONNECTION = 0,
    TAB_PARAMETER = 1,
    TAB_GROUPHOLD = 2,
    TAB_TEACHTABLE = 3,
    TAB_RECORDER = 4,
    TAB_CALIBRATION = 5,
    TAB_TABLEATTR = 6,
    TAB_SCOPE = 7,
    TAB_OFFSET = 8,
};

// Page indices of DataPanel's tab control.
enum : int {
    DATATAB_RGB = 0,
    DATATAB_XYINT = 1,
    DATATAB_2D = 2,
    DATATAB_3D = 3,
};

// The label naming a panel or page; same id on each of them.
enum : int { NAME_LABEL = 1 };

// MainPanel
enum : int {
    MAIN_TAB = 2,
    MAIN_RAM,
    MAIN_EEPROM,
    MAIN_FILE,
    MAIN_SET0,
    MAIN_SET1,
    MAIN_SEND,
    MAIN_GET,
    MAIN_GO,
    MAIN_STOP,
    MAIN_COMPARE,
};

// ConnectionPage
enum : int {
    CONN_KIND = 2,
    CONN_FINDCOM,
    CONN_COMPORT,
    CONN_BAUD,
    CONN_SERVER,
    CONN_PORTNUMBER,
    CONN_CONNECT,
    CONN_DISCONNECT,
    CONN_STATUSBOX,
    CONN_ACCEPT,
    CONN_CHANGEBAUD,
    CONN_HWINFO,
    CONN_PANELID,
    CONN_RECONNECT,
    CONN_REPORT,
};

// DataPanel
enum : int {
    DATA_SENSORLINE = 2,
    DATA_PORTDISP,
    DATA_SERVERDISP,
    DATA_TAB,
};

// ParameterPage
enum : int {
    PARA_POWER = 2,
    PARA_POWERMODE,
    PARA_LEDMODE,
    PARA_GAIN,
    PARA_INTEGRAL,
    PARA_AVERAGE,
    PARA_DYNWINLO,
    PARA_DYNWINHI,
    PARA_EVALMODE,
    PARA_CALCMODE,
    PARA_MAXVECNO,
    PARA_DIGOUTMODE,
    PARA_INTLIM,
    PARA_TRIGGER,
    PARA_EXTEACH,
    PARA_SETDP,
};

// GroupHoldPage
enum : int {
    GH_COLORGROUP = 2,
    GH_GROUPTABLE,
    GH_GROUPRESET,
    GH_HOLDTABLE,
};

// TeachTablePage
enum : int {
    TT_TABLE = 2,
};

// RecorderPage
enum : int {
    REC_FILEPATH = 2,
    REC_PANELID,
    REC_SELFILE,
    REC_MODE,
    REC_INTERVAL,
    REC_FRAMES,
    REC_DAYS, // the four record-time displays in this order
    REC_HOURS,
    REC_MINUTES,
    REC_SECONDS,
    REC_RECORDED,
    REC_FRAMECOUNTER,
    REC_REMAINING,
    REC_START,
    REC_STOP,
    REC_STARTTRIG,
    REC_MANUAL,
    REC_OPENRECORD,
};

// TableAttributesPage
enum : int {
    TA_SPECTABLE = 2,
};

// ColBigPanel and GroupBigPanel
enum : int {
    BIG_PANELID = 2,
};

// DoubleParaPanel
enum : int {
    DP_PARATABLE = 2,
    DP_CORRTABLE,
};

// DataPanel: the live displays, LEDs, colour patch and the graph button
enum : int {
    DATA_RED = DATA_TAB + 1,
    DATA_GREEN,
    DATA_BLUE,
    DATA_X,
    DATA_Y,
    DATA_INT,
    DATA_DELTAC,
    DATA_COLNO,
    DATA_GROUP,
    DATA_LEDTRIG,
    DATA_DP,
    DATA_OUT0, // OUT0 to OUT4 follow in order
    DATA_OUT1,
    DATA_OUT2,
    DATA_OUT3,
    DATA_OUT4,
    DATA_PATCH,
    DATA_SHOWGRAPH,
    DATA_FRAMERATE,
};

// DataPanel's RGB page: chart, channel displays and the extremes
enum : int {
    RGB_CHART = 2,
    RGB_RED,
    RGB_GREEN,
    RGB_BLUE,
    RGB_MINRED,
    RGB_MINGREEN,
    RGB_MINBLUE,
    RGB_MAXRED,
    RGB_MAXGREEN,
    RGB_MAXBLUE,
};

// DataPanel's X/Y/INT page: one chart per coordinate and the channel displays
enum : int {
    XYI_XCHART = 2,
    XYI_YCHART,
    XYI_INTCHART,
    XYI_RED,
    XYI_GREEN,
    XYI_BLUE,
};

// DataPanel's 2D page: colour plane, intensity band and the channel displays
enum : int {
    G2D_XY = 2,
    G2D_INT,
    G2D_RED,
    G2D_GREEN,
    G2D_BLUE,
};

// DataPanel's 3D page: three side views and an RGB chart
enum : int {
    G3D_XY = 2,
    G3D_XINT,
    G3D_YINT,
    G3D_RGB,
};

// GraphPanel: signal ring, seven stacked graphs, seven displays, close
enum : int {
    GP_SIGNAL = 2,
    GP_GRAPH0, // one graph per signal, ring value order
    GP_GRAPH1,
    GP_GRAPH2,
    GP_GRAPH3,
    GP_GRAPH4,
    GP_GRAPH5,
    GP_GRAPH6,
    GP_RED,
    GP_GREEN,
    GP_BLUE,
    GP_X,
    GP_Y,
    GP_INT,
    GP_TEMP,
    GP_CLOSE,
};

// ColBigPanel and GroupBigPanel: the big value
enum : int {
    BIG_VALUE = BIG_PANELID + 1,
};

// Live copies on other pages and panels, fed by every data frame
enum : int {
    CAL_RAWRED = 2, // CalibrationPage
    CAL_RAWGREEN,
    CAL_RAWBLUE,
    CAL_BARRED,
    CAL_BARGREEN,
    CAL_BARBLUE,
    CAL_RAWDELTA,
};
enum : int {
    TA_TEMP = TA_SPECTABLE + 1, // TableAttributesPage
};

// TableAttributesPage: row colour mode, row, colour, and the commands
enum : int {
    TA_MODE = TA_TEMP + 1,
    TA_ROW,
    TA_COLOR,
    TA_SETROWCOLOR,
    TA_SAVEFILE,
    TA_READFILE,
    TA_SAVESENSOR,
    TA_READSENSOR,
    TA_RESET,
};

enum : int {
    TM_RED = 2, // TeachMeanPanel
    TM_GREEN,
    TM_BLUE,
};
enum : int {
    DP_RED1 = DP_CORRTABLE + 1, // DoubleParaPanel: two channel groups and DP
    DP_GREEN1,
    DP_BLUE1,
    DP_RED2,
    DP_GREEN2,
    DP_BLUE2,
    DP_DPSET,
};

// TeachTablePage: row number, auto increment, teach, reset, assistants
enum : int {
    TT_NO = TT_TABLE + 1,
    TT_AUTOINC,
    TT_TEACHDATA,
    TT_RESET,
    TT_MEANASSIST,
    TT_GRAPHASSIST,
};

// GroupHoldPage: the HOLD TABLE reset value and button
enum : int {
    GH_HOLDRESETVAL = GH_HOLDTABLE + 1,
    GH_HOLDRESET,
};

// CalibrationPage: factors, set value, maximum delta, commands, decoration
enum : int {
    CAL_CFRED = CAL_RAWDELTA + 1, // CF red, green, blue follow in order
    CAL_CFGREEN,
    CAL_CFBLUE,
    CAL_SETVALUE,
    CAL_MAXDELTA,
    CAL_SENDCF,
    CAL_GETCF,
    CAL_CALCCF,
    CAL_SELFCAL,
    CAL_DECO,
};

// OffsetPage
enum : int {
    OFF_RED = 2, // offset red, green, blue follow in order
    OFF_GREEN,
    OFF_BLUE,
    OFF_SEND,
    OFF_GET,
    OFF_CALC,
    OFF_CLOSE,
};

// PasswordPanel
enum : int {
    PW_FIELD = 2,
};

// DoubleParaPanel: the RED, GREEN, BLUE table, the commands, the search state
enum : int {
    DP_RGBTABLE = DP_DPSET + 1,
    DP_START,
    DP_ASSIGN1,
    DP_ASSIGN2,
    DP_ASSIGN3,
    DP_CLOSE,
    DP_STATE,
};

// ScopePage: scan settings, cycle time, scan commands, print and comment
enum : int {
    SCOPE_TRIGMODE = 2,
    SCOPE_TRIGLEVEL,
    SCOPE_PRETRIG,
    SCOPE_SCANRATE,
    SCOPE_RECSIGNAL,
    SCOPE_CYCLETIME,
    SCOPE_SCANFREQ,
    SCOPE_GETCYCLE,
    SCOPE_SCAN,
    SCOPE_BREAK,
    SCOPE_PRINT,
    SCOPE_COMMENT,
};

// ScopePanel: analog and digital graph, cursor deltas, signal, zoom, close
enum : int {
    SP_GRAPH = 2,
    SP_DIGITAL,
    SP_DELTAX,
    SP_DELTAY,
    SP_SIGNAL,
    SP_SCANNING,
    SP_ZOOM,
    SP_CLOSE,
};

// ComparePanel: per source its kind, set and file; the commands, the filter,
// the status line and the table
enum : int {
    CMP_SOURCE1 = 2, // source, set and file of each column follow in order
    CMP_SET1,
    CMP_FILE1,
    CMP_SOURCE2,
    CMP_SET2,
    CMP_FILE2,
    CMP_SOURCE3,
    CMP_SET3,
    CMP_FILE3,
    CMP_READ,
    CMP_ONLYDIFF,
    CMP_FILETORAM,
    CMP_RAMTOEEPROM,
    CMP_SENSORTOFILE,
    CMP_CLOSE,
    CMP_STATUS,
    CMP_TABLE,
};

// ViewerPanel: file and loading, signal groups, view commands, the plot,
// cursor readings, statistics and the lines not read
enum : int {
    VIEW_OPEN = 2,
    VIEW_CANCEL,
    VIEW_STATUS,
    VIEW_PROGRESS,
    VIEW_GROUP_RGB, // the signal group toggles in this order
    VIEW_GROUP_XYINT,
    VIEW_GROUP_DELTAC,
    VIEW_GROUP_CNO,
    VIEW_GROUP_GROUP,
    VIEW_GROUP_TRIGGER,
    VIEW_GROUP_TEMP,
    VIEW_FITALL,
    VIEW_BOXZOOM,
    VIEW_EXPORTPNG,
    VIEW_EXPORTCSV,
    VIEW_PLOT,
    VIEW_CURSORS,
    VIEW_STATS,
    VIEW_PROBLEMS,
};
