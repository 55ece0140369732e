// The hardware information file's document and the order-194 read, shared
// by the tool and the command-line companion.
#include "link/hwinfo_doc.h"
#include "core/protocol.h"
#include "link/calib_link.h"
#include "link/com232.h"
#include "link/ini_general.h"
#include "link/param_doc.h"

namespace {

const char* const FileType = "Hardware Initial File";
const char* const HardwareScopeVersion = "KANDELO4 QVX Scope V1.1.3";
const char* const Channels[3] = {"RED", "GREEN", "BLUE"};

// One word for every two payload bytes.
constexpr int InfoWords = proto::HardwareInfoLength / 2;

void PutChannels(const char* section, const uint16_t values[3]) {
    for (int c = 0; c < 3; ++c)
        Ini_PutInt(IniHandle, section, Channels[c], int32_t(values[c]));
}

} // namespace

std::string HardwareInfoText(const uint8_t* payload, int length) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(4 * InfoWords);
    // Each word is low byte first, printed most significant digit first, e.g. bytes 0x34 0x12 give
    // 1234; bytes beyond length count as zero, so the text always has 4 * InfoWords digits.
    for (int k = 0; k < InfoWords; ++k) {
        unsigned low = 2 * k < length ? payload[2 * k] : 0;
        unsigned high = 2 * k + 1 < length ? payload[2 * k + 1] : 0;
        unsigned word = low | high << 8;
        for (int shift = 12; shift >= 0; shift -= 4)
            text += Hex[(word >> shift) & 0xF];
    }
    return text;
}

int ReadHardwareInfo(SensorLink& link, std::string* data) {
    if (link.SendRequest(proto::OrderHardwareInfo, proto::HardwareInfoEnable, 0) != 1)
        return -1;
    *data = HardwareInfoText(link.ReceiveBuffer + proto::HeaderSize, link.RespLength);
    return 1;
}

bool WriteHardwareInfoFile(const std::string& path, const std::string& firmwareId,
                           const std::string& data) {
    // The document uses the shared IniHandle slot, which must not hold another open document
    // meanwhile.
    IniHandle = Ini_New();
    Ini_PutString(IniHandle, IniGeneralInfo, IniFileTypeKey, FileType);
    Ini_PutString(IniHandle, IniGeneralInfo, IniScopeVersionKey, HardwareScopeVersion);
    Ini_PutString(IniHandle, IniGeneralInfo, "FIRMWARE VERSION:", firmwareId.c_str());
    Ini_PutString(IniHandle, "HARDWARE INFO", "DATA", data.c_str());
    // The factors and offsets written are the ones last read or sent; nothing is read from the
    // sensor here.
    PutChannels("CALIBRATION FACTOR", SensorFactors().CalibrationFactors);
    PutChannels("OFFSET", SensorFactors().OffsetValues);
    AppendParaToIniHandle();
    AppendTechVecToIniHandle();
    int written = Ini_WriteToFile(IniHandle, path.c_str());
    // The slot is disposed whether or not the write succeeded.
    DisposeIniHandle();
    return written == IniOk;
}
