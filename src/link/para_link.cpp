#include "link/para_link.h"
#include "core/protocol.h"
#include "link/com232.h"

#include <cstring>
#include <string>

WorkingSetState& WorkingSet() {
    static WorkingSetState state;
    return state;
}

namespace {

const char* const RamPlausibilityText =
    " PARAMETER IN RAM DID NOT PASS PLAUSIBILITY CHECK AND WERE SET TO DEFAULT VALUE!";
const char* const EepromPlausibilityText =
    " PARAMETER FROM EEPROM DID NOT PASS PLAUSIBILITY CHECK AND WERE SET TO DEFAULT VALUE!\n\n";

std::string PlausibilityText(const SensorLink& link, const char* message) {
    return "INFO!\n" + std::to_string(link.RespArg) + message;
}

// Order 1 with its payload already in TxPayload.
int WriteBlock(SensorLink& link, int argument, int length) {
    if (link.SendRequest(proto::OrderWritePara, argument, length) != 1)
        return -1;
    WorkingSet().PlausibilityResets += link.RespArg;
    ReportRamPlausibility(link);
    return 1;
}

// Order 2; the block's payload is copied out of ReceiveBuffer.
int ReadBlock(SensorLink& link, int argument, uint8_t* block, int length) {
    if (link.SendRequest(proto::OrderReadPara, argument, 0) != 1)
        return -1;
    std::memcpy(block, link.ReceiveBuffer + proto::HeaderSize, size_t(length));
    return 1;
}

} // namespace

void ReportRamPlausibility(SensorLink& link) {
    if (link.RespArg == 0)
        return;
    link.StatusText = PlausibilityText(link, RamPlausibilityText);
    link.SetTimeout();
}

// Blocks already written stay written when a later one fails; the EEPROM is
// written only after all three went through.
int WriteParaSet(SensorLink& link, uint16_t set, uint16_t memory) {
    WorkingSet().PlausibilityResets = 0;
    EncodeParaBlock(WorkingSet().ParameterRecord, link.TxPayload());
    if (WriteBlock(link, BlockArgument(set, -1), ParaBlockBytes) != 1)
        return -1;
    for (int half = 0; half < 2; ++half) {
        EncodeTeachRows(WorkingSet().TeachTable + half * TeachHalfRows, TeachHalfRows,
                        link.TxPayload());
        if (WriteBlock(link, BlockArgument(set, half), TeachHalfBytes) != 1)
            return -1;
    }
    if (memory == MemoryEeprom)
        return link.SendRequest(proto::OrderStoreEeprom, 0, 0);
    return 1;
}

int ReadParaSet(SensorLink& link, uint16_t set, uint16_t memory) {
    if (memory == MemoryEeprom) {
        if (link.SendRequest(proto::OrderLoadEeprom, 0, 0) != 1)
            return -1;
        if (link.RespArg != 0) {
            link.StatusText = PlausibilityText(link, EepromPlausibilityText);
            link.ShowNotice();
        }
    }
    uint8_t para[ParaBlockBytes];
    uint8_t teach[2][TeachHalfBytes];
    if (ReadBlock(link, BlockArgument(set, -1), para, ParaBlockBytes) != 1 ||
        ReadBlock(link, BlockArgument(set, 0), teach[0], TeachHalfBytes) != 1 ||
        ReadBlock(link, BlockArgument(set, 1), teach[1], TeachHalfBytes) != 1)
        return -1;
    DecodeParaBlock(para, &WorkingSet().ParameterRecord);
    for (int half = 0; half < 2; ++half)
        DecodeTeachRows(teach[half], TeachHalfRows, WorkingSet().TeachTable + half * TeachHalfRows);
    return 1;
}
