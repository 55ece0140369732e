// Constants of the sensor protocol shared by the tool and the virtual sensor.
#pragma once
#include <cstdint>

namespace proto {

constexpr uint8_t StartByte = 0x55;
constexpr int HeaderSize = 8;
constexpr int BufferSize = 2048;
constexpr int MaxPayload = BufferSize - HeaderSize; // 2040
constexpr uint8_t EmptyCrc = 0xAA;

// Response kind 0 carries a status code in the argument field.
constexpr uint8_t KindStatus = 0;
constexpr uint8_t KindNormal = 1;
constexpr uint16_t StatusInvalidOrder = 1;
constexpr uint16_t StatusCommError = 2;

enum Order : uint8_t {
    OrderWritePara = 1,
    OrderReadPara = 2,
    OrderStoreEeprom = 3,
    OrderLoadEeprom = 4,
    OrderFirmwareId = 7,
    OrderDataFrame = 8,
    OrderNameSerial = 15,
    OrderAutoSend = 30,
    OrderOffsetCalc = 100,
    OrderWriteCalib = 101,
    OrderReadCalib = 102,
    OrderSelfCalib = 103,
    OrderCycleTime = 105,
    OrderScope = 110,
    OrderTableAttrStore = 180,
    OrderTableAttrWrite = 182,
    OrderTableAttrRead = 184,
    OrderBaudrate = 190,
    OrderHardwareInfo = 194,
};

// Argument of order 194; the sensor answers it only when this value matches.
constexpr uint16_t HardwareInfoEnable = 0x4B34;

// Order 7 text: the version the tool checks, then a build suffix the check skips
// (".7" is the third token, dropped; "-SIM" is shown behind the version).
constexpr char FirmwareVersion[] = "KANDELO4 QVX V1.1";
constexpr char FirmwareBuildSuffix[] = ".7 -SIM";

constexpr int FirmwareIdLength = 72;
constexpr int DataFrameLength = 42;
constexpr int ParameterBlockLength = 52;
constexpr int TeachHalfLength = 512;
constexpr int HardwareInfoLength = 512;
constexpr int TableAttrBlockLength = 512;

constexpr int BaudRateCount = 8;
constexpr int DefaultBaudIndex = 4; // 115200
constexpr int32_t BaudRates[BaudRateCount] = {9600,   19200,  38400,  57600,
                                              115200, 230400, 460800, 921600};
// An index outside the table selects the default rate.
constexpr int32_t BaudRateForIndex(int index) {
    return (index >= 0 && index < BaudRateCount) ? BaudRates[index] : 115200;
}

} // namespace proto
