/*
 * Gathers what a sensor holds into CommissioningData and prints it as a report document.
 * ReadCommissioningData calls the link for identity, then both parameter sets from RAM and EEPROM,
 * then calibration and table attributes, and stops at the first step that does not return 1.
 * PrintCommissioningReport opens a report handle and appends the title, sensor, calibration, set
 * 0, set 1 and table attributes in that order, then prints and discards it. The report keeps a
 * current font, and each appended line takes the font set at that moment, so every section sets
 * the font it needs before appending.
 */
#include "report/commissioning.h"
#include "core/para_labels.h"
#include "core/protocol.h"
#include "link/attr_link.h"
#include "link/calib_link.h"
#include "link/com232.h"
#include "link/serial.h"
#include "report/document.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>

namespace {

const char* const BodyFont = "Arial";
// Tables line up in a fixed-width font.
const char* const TableFont = "Courier";
constexpr int BodySize = 10;
constexpr int TableSize = 8;

const char* const ChannelNames[3] = {"RED", "GREEN", "BLUE"};

// Formats into a 256-byte buffer, so a line longer than 255 characters is cut off; the values must
// match the format's conversions.
std::string Format(const char* format, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

// A heading on a new page, or after an empty line.
void Heading(int report, const std::string& text, bool newPage = false) {
    ReportSetTextAttribute(report, BodyFont, 12, true, false);
    if (newPage)
        ReportNewPage(report);
    else
        ReportNewLine(report);
    ReportAppendLine(report, text);
    ReportSetTextAttribute(report, BodyFont, BodySize, false, false);
}

// Leaves the table font set, so later lines stay fixed-width until a caller switches back to the
// body font.
void TableText(int report) {
    ReportSetTextAttribute(report, TableFont, TableSize, false, false);
}

// As the scope printout begins.
void AppendTitleBlock(int report, const CommissioningData& d) {
    // The date is the time the report is built, not a value read from the sensor.
    ReportSetTextAttribute(report, BodyFont, 20, false, false);
    ReportAppendLine(report, "Commissioning Report");
    ReportSetTextAttribute(report, BodyFont, BodySize, false, false);
    ReportAppendLine(report, "KANDELO4 QVX Scope V1.1");
    if (!d.panelId.empty())
        ReportAppendLine(report, "PANEL ID: " + d.panelId);
    ReportNewLine(report);
    if (!d.comment.empty()) {
        ReportAppendLine(report, "COMMENT:");
        ReportAppendLine(report, d.comment);
        ReportNewLine(report);
    }
    ReportAppendLine(
        report,
        "DATE: " + QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString());
}

void AppendSensor(int report, const CommissioningData& d) {
    Heading(report, "SENSOR");
    ReportAppendLine(report, "FIRMWARE: " + d.firmware);
    ReportAppendLine(report, "SENSOR NAME: " + d.sensorName);
    ReportAppendLine(report, "SERIAL NUMBER: " + std::to_string(d.serialNumber));
    ReportAppendLine(report, "CONNECTION: " + d.connection);
}

void AppendCalibration(int report, const CommissioningData& d) {
    Heading(report, "CALIBRATION");
    TableText(report);
    // The header uses the same widths as the value rows (20, then three times 8), so the channel
    // names sit above their columns.
    ReportAppendLine(
        report, Format("%-20s %8s %8s %8s", "", ChannelNames[0], ChannelNames[1], ChannelNames[2]));
    ReportAppendLine(report, Format("%-20s %8u %8u %8u", "CALIBRATION FACTOR", d.factors[0],
                                    d.factors[1], d.factors[2]));
    ReportAppendLine(
        report, Format("%-20s %8u %8u %8u", "OFFSET", d.offsets[0], d.offsets[1], d.offsets[2]));
}

// Lists each difference in the table font and leaves that font set; when nothing differs, the
// single line stays in the body font.
void AppendAgreement(int report, const ParaSetImage& ram, const ParaSetImage& eeprom) {
    std::vector<ParaDifference> differences = CompareParaSets(ram, eeprom);
    if (differences.empty()) {
        ReportAppendLine(report, "RAM AND EEPROM AGREE.");
        return;
    }
    ReportAppendLine(report, "RAM AND EEPROM DO NOT AGREE (" + std::to_string(differences.size()) +
                                 " VALUES DIFFER, RAM -> EEPROM):");
    TableText(report);
    for (const ParaDifference& difference : differences)
        ReportAppendLine(report, "  " + DifferenceLine(difference));
}

// Each label holds a pointer to a ParaBlock member, and para.*label.field reads that member for
// formatting.
void AppendParameters(int report, const ParaBlock& para) {
    TableText(report);
    for (const ParaLabel& label : ParaLabels())
        ReportAppendLine(report, Format("%-24s %s", label.label,
                                        ParaValueText(label, para.*label.field).c_str()));
}

// Caps the rows at TeachRows so that a MaxVecNo larger than the table never indexes set.teach past
// its rows.
int RowsInUse(const ParaBlock& para) {
    return std::min<int>(para.MaxVecNo, TeachRows);
}

// Column titles depend on the set's calculation and evaluation modes. The header goes through the
// swatch call with no colour, so it gets the same indent as the coloured rows and stays aligned
// with them. Row r is printed as number r + 1 and takes its colour and specification text from
// table attribute row r.
void AppendTeachTable(int report, const ParaSetImage& set, const TableAttributes& attributes) {
    int rows = RowsInUse(set.para);
    ReportAppendLine(report, "TEACH TABLE (ROWS IN USE: " + std::to_string(rows) + ")");
    if (rows == 0)
        return;
    TableText(report);
    const TeachTitles& titles =
        TeachColumnTitles(set.para.CalculationMode, set.para.EvaluationMode);
    std::string head = Format("%-4s", "No.");
    for (const char* title : titles)
        head += Format(" %6s", title);
    head += Format(" %6s %6s  %s", "GROUP", "HOLD", "ROW SPECIFICATION");
    ReportAppendSwatchLine(report, ReportNoSwatch, head);
    for (int r = 0; r < rows; ++r) {
        const TeachRow& row = set.teach[r];
        std::string line = Format("%-4d", r + 1);
        for (uint16_t cell : row.cell)
            line += Format(" %6u", cell);
        line += Format(" %6u %6u  %s", row.group, row.hold, attributes[size_t(r)].text.c_str());
        ReportAppendSwatchLine(report, attributes[size_t(r)].color, line);
    }
}

// Set 0's heading follows an empty line, and set 1's starts a new page. The body font is reset
// after the agreement lines and after the parameters because both can leave the table font set.
void AppendSet(int report, const CommissioningData& d, int set) {
    Heading(report, "SET " + std::to_string(set), set > 0);
    AppendAgreement(report, d.ram[set], d.eeprom[set]);
    ReportSetTextAttribute(report, BodyFont, BodySize, false, false);
    ReportNewLine(report);
    AppendParameters(report, d.ram[set].para);
    ReportSetTextAttribute(report, BodyFont, BodySize, false, false);
    ReportNewLine(report);
    AppendTeachTable(report, d.ram[set], d.attributes);
}

// Lists all TableAttrRows rows, including rows beyond the sets' rows in use, with the colour as
// six hex digits.
void AppendTableAttributes(int report, const TableAttributes& attributes) {
    Heading(report, "TABLE ATTRIBUTES", true);
    TableText(report);
    ReportAppendSwatchLine(report, ReportNoSwatch,
                           Format("%-4s %-8s %s", "No.", "COLOR", "ROW SPECIFICATION"));
    for (int r = 0; r < TableAttrRows; ++r) {
        const RowAttributes& row = attributes[size_t(r)];
        ReportAppendSwatchLine(
            report, row.color,
            Format("%-4d %06X   %s", r + 1, unsigned(row.color), row.text.c_str()));
    }
}

} // namespace

// The device name in parentheses appears only when ComPortDevice returns a non-empty string; the
// baud figure comes from the link's baud index.
std::string ConnectionText(const SensorLink& link) {
    if (link.ConnectionKind == ConnTCP)
        return "TCP/IP " + link.ServerName + ":" + std::to_string(link.ServerPort);
    std::string device = ComPortDevice(link.ComPort);
    return "RS232 COM" + std::to_string(link.ComPort) +
           (device.empty() ? "" : " (" + device + ")") + ", " +
           std::to_string(proto::BaudRateForIndex(link.BaudIndex)) + " BAUD";
}

// *ramHoldsEeprom is cleared first, so it is false when the identity read fails. On any failing
// step the function returns -1 at once, later steps are not tried, and d may be only partly
// filled. The calibration is copied from SensorFactors() only after ReadCalibration returns 1, and
// the result of reading the table attributes is returned unchanged.
int ReadCommissioningData(SensorLink& link, const CommissioningProgress& progress,
                          CommissioningData* d, bool* ramHoldsEeprom) {
    *ramHoldsEeprom = false;
    progress("READING THE IDENTIFICATION...");
    if (link.ReadFirmwareId() != 1 || link.ReadNameSerial() != 1)
        return -1;
    d->firmware = link.FirmwareId;
    d->sensorName = link.SensorName;
    d->serialNumber = link.SerialNumber;
    d->connection = ConnectionText(link);
    for (uint16_t set = 0; set < 2; ++set) {
        progress("READING SET " + std::to_string(set) + " FROM RAM AND EEPROM...");
        if (ReadEepromKeepingRam(link, set, &d->ram[set], &d->eeprom[set], ramHoldsEeprom) != 1)
            return -1;
    }
    progress("READING THE CALIBRATION...");
    if (ReadCalibration(link) != 1)
        return -1;
    std::copy(std::begin(SensorFactors().CalibrationFactors),
              std::end(SensorFactors().CalibrationFactors), d->factors);
    std::copy(std::begin(SensorFactors().OffsetValues), std::end(SensorFactors().OffsetValues),
              d->offsets);
    progress("READING THE TABLE ATTRIBUTES...");
    return ReadTableAttributes(link, &d->attributes);
}

// The page-text placeholders are replaced by Expand in the report module at paint time. The handle
// is discarded whether or not printing succeeded, and ReportPrint's result is returned.
int PrintCommissioningReport(const CommissioningData& data, const std::string& printerName) {
    int report = ReportNew();
    if (report < 0)
        return -1;
    ReportSetPageTexts(report, "<shortdate>", "<time>", "<pagenofm>");
    AppendTitleBlock(report, data);
    AppendSensor(report, data);
    AppendCalibration(report, data);
    for (int set = 0; set < 2; ++set)
        AppendSet(report, data, set);
    AppendTableAttributes(report, data.attributes);
    int printed = ReportPrint(report, printerName);
    ReportDiscard(report);
    return printed;
}
