// The sensor's calibration factors and offsets without a panel: the tool's
// GetCF and the command-line companion share the read.
#include "link/calib_link.h"
#include "core/calib_rules.h"
#include "core/frame.h"
#include "core/protocol.h"
#include "link/com232.h"

SensorFactorState& SensorFactors() {
    static SensorFactorState state;
    return state;
}

int CheckReplyLength(SensorLink& link, int bytes) {
    if (link.RespLength >= bytes)
        return 1;
    return link.Fail("ATTENTION! \nRECEIVED DATA FRAME IS TOO SHORT!");
}

int ReadCalibration(SensorLink& link) {
    link.FillTxBuf(proto::OrderReadCalib, 0, 0);
    if (link.DataExchange(proto::HeaderSize) != 1 ||
        CheckReplyLength(link, CalibrationReplyBytes) != 1)
        return -1;
    const uint8_t* payload = link.ReceiveBuffer + proto::HeaderSize;
    for (int c = 0; c < 3; ++c) {
        SensorFactors().CalibrationFactors[c] = GetU16(payload + 2 * c);
        SensorFactors().OffsetValues[c] = GetU16(payload + 6 + 2 * c);
    }
    return 1;
}
