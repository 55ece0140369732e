// The commissioning report: what a sensor is and holds, read over one link
// and written through the report kit. The tool's REPORT... and the
// companion's report command both make it here.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/attr_image.h"
#include "link/para_compare.h"

class SensorLink;

struct CommissioningData {
    std::string comment;
    std::string panelId; // empty: not named
    std::string connection;
    std::string firmware, sensorName;
    uint16_t serialNumber = 0;
    // Both sets, each from RAM and from EEPROM.
    ParaSetImage ram[2], eeprom[2];
    uint16_t factors[3]{}, offsets[3]{};
    TableAttributes attributes{};
};

// What is being read, for a status line.
using CommissioningProgress = std::function<void(const std::string& step)>;

// Identity, both sets from RAM and EEPROM (RAM left as it was), calibration
// and table attributes; 1, or -1 after the failure was reported through the
// link. *ramHoldsEeprom says when the sensor's RAM could not be restored.
int ReadCommissioningData(SensorLink& link, const CommissioningProgress& progress,
                          CommissioningData* data, bool* ramHoldsEeprom);
// 0 when written or printed; negative otherwise (also when no report can be made).
int PrintCommissioningReport(const CommissioningData& data, const std::string& printerName);

// "TCP/IP localhost:5000", "RS232 COM301 (/dev/pts/3), 115200 BAUD".
std::string ConnectionText(const SensorLink& link);
