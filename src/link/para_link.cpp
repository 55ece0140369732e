/*
 * Moves one parameter set between a set of the sensor and either the shared working copy or a
 * ParaSetImage held apart, as three blocks: the parameter block, then the two halves of the teach
 * table. Writes go out as order 1, with each block encoded into TxPayload just before its order;
 * reads use order 2 and copy the answer out of ReceiveBuffer. The sensor's EEPROM is reached only
 * through orders 3 and 4, which act on both RAM sets at once. Every routine returns 1 or -1 and
 * stops at the first request that does not return 1.
 */
#include "link/para_link.h"
#include "core/protocol.h"
#include "link/com232.h"
#include "link/para_compare.h"

#include <cstring>
#include <string>

// One working copy for the whole process, built on first use; unlike Loop() it is not
// thread_local.
WorkingSetState& WorkingSet() {
    static WorkingSetState state;
    return state;
}

namespace {

const char* const RamPlausibilityText =
    " PARAMETER IN RAM DID NOT PASS PLAUSIBILITY CHECK AND WERE SET TO DEFAULT VALUE!";
const char* const EepromPlausibilityText =
    " PARAMETER FROM EEPROM DID NOT PASS PLAUSIBILITY CHECK AND WERE SET TO DEFAULT VALUE!\n\n";

// The sensor's count leads the message: RespArg 3 gives "INFO!\n3 PARAMETER IN RAM DID NOT PASS
// ...".
std::string PlausibilityText(const SensorLink& link, const char* message) {
    return "INFO!\n" + std::to_string(link.RespArg) + message;
}

// Order 1 with its payload already in TxPayload.
int WriteBlock(SensorLink& link, int argument, int length, int* resets) {
    // On success RespArg holds the number of values this block had reset. It is added to the total
    // before the report, whose text names only this block's count.
    if (link.SendRequest(proto::OrderWritePara, argument, length) != 1)
        return -1;
    *resets += link.RespArg;
    ReportRamPlausibility(link);
    return 1;
}

// Order 2; the block's payload is copied out of ReceiveBuffer.
int ReadBlock(SensorLink& link, int argument, uint8_t* block, int length) {
    if (link.SendRequest(proto::OrderReadPara, argument, 0) != 1)
        return -1;
    // The block starts right after the protocol header of the answer.
    std::memcpy(block, link.ReceiveBuffer + proto::HeaderSize, size_t(length));
    return 1;
}

int WriteBlocks(SensorLink& link, uint16_t set, const ParaBlock& para, const TeachRow* teach,
                int* resets) {
    // Order matters: the parameter block goes first as argument (set, -1), then teach halves 0 and
    // 1.
    EncodeParaBlock(para, link.TxPayload());
    if (WriteBlock(link, BlockArgument(set, -1), ParaBlockBytes, resets) != 1)
        return -1;
    // Half 0 carries rows 0 to TeachHalfRows-1 and half 1 the rest.
    for (int half = 0; half < 2; ++half) {
        EncodeTeachRows(teach + half * TeachHalfRows, TeachHalfRows, link.TxPayload());
        if (WriteBlock(link, BlockArgument(set, half), TeachHalfBytes, resets) != 1)
            return -1;
    }
    return 1;
}

// The record changes only once all three blocks arrived.
int ReadBlocks(SensorLink& link, uint16_t set, ParaBlock* para, TeachRow* teach) {
    // The bytes land in local buffers first, so a failure on the third read leaves *para and
    // *teach untouched.
    uint8_t paraBytes[ParaBlockBytes];
    uint8_t teachBytes[2][TeachHalfBytes];
    if (ReadBlock(link, BlockArgument(set, -1), paraBytes, ParaBlockBytes) != 1 ||
        ReadBlock(link, BlockArgument(set, 0), teachBytes[0], TeachHalfBytes) != 1 ||
        ReadBlock(link, BlockArgument(set, 1), teachBytes[1], TeachHalfBytes) != 1)
        return -1;
    DecodeParaBlock(paraBytes, para);
    for (int half = 0; half < 2; ++half)
        DecodeTeachRows(teachBytes[half], TeachHalfRows, teach + half * TeachHalfRows);
    return 1;
}

} // namespace

void ReportRamPlausibility(SensorLink& link) {
    // With zero resets, StatusText and the timeout path stay as they were.
    if (link.RespArg == 0)
        return;
    link.StatusText = PlausibilityText(link, RamPlausibilityText);
    link.SetTimeout();
}

// Blocks already written stay written when a later one fails; the EEPROM is
// written only after all three went through.
int WriteParaSet(SensorLink& link, uint16_t set, uint16_t memory) {
    WorkingSetState& w = WorkingSet();
    // Reset here so that the count covers only the three blocks of this write.
    w.PlausibilityResets = 0;
    if (WriteBlocks(link, set, w.ParameterRecord, w.TeachTable, &w.PlausibilityResets) != 1)
        return -1;
    // Order 3 stores both RAM sets, not only `set`.
    if (memory == MemoryEeprom)
        return StoreRamInEeprom(link);
    return 1;
}

int StoreRamInEeprom(SensorLink& link) {
    return link.SendRequest(proto::OrderStoreEeprom, 0, 0);
}

int ReadParaSet(SensorLink& link, uint16_t set, uint16_t memory) {
    // Order 4 replaces both RAM sets with the EEPROM, so what RAM held before is lost;
    // ReadEepromKeepingRam keeps it.
    if (memory == MemoryEeprom && LoadEepromIntoRam(link) != 1)
        return -1;
    return ReadBlocks(link, set, &WorkingSet().ParameterRecord, WorkingSet().TeachTable);
}

int LoadEepromIntoRam(SensorLink& link) {
    if (link.SendRequest(proto::OrderLoadEeprom, 0, 0) != 1)
        return -1;
    // A nonzero RespArg counts EEPROM values reset to defaults; it is shown, and the result stays
    // 1.
    if (link.RespArg != 0) {
        link.StatusText = PlausibilityText(link, EepromPlausibilityText);
        link.ShowNotice();
    }
    return 1;
}

int ReadParaSetImage(SensorLink& link, uint16_t set, ParaSetImage* image) {
    return ReadBlocks(link, set, &image->para, image->teach);
}

int WriteParaSetImage(SensorLink& link, uint16_t set, const ParaSetImage& image, int* resets) {
    return WriteBlocks(link, set, image.para, image.teach, resets);
}

// The write-back is tried whatever became of order 4 and the read: once
// order 4 was sent, RAM may hold the EEPROM.
int ReadEepromKeepingRam(SensorLink& link, uint16_t set, ParaSetImage* ram, ParaSetImage* eeprom,
                         bool* ramHoldsEeprom) {
    *ramHoldsEeprom = false;
    // Both sets are saved because order 4 overwrites both, whichever one was asked for.
    ParaSetImage former[2];
    for (uint16_t s = 0; s < 2; ++s)
        if (ReadParaSetImage(link, s, &former[s]) != 1)
            return -1;
    // The && skips the read once order 4 fails, but the write-back below runs either way.
    bool read = LoadEepromIntoRam(link) == 1 && ReadParaSetImage(link, set, eeprom) == 1;
    int resets = 0;
    // The loop stops at the first failed write-back. Its reset counts are gathered in `resets` and
    // then dropped.
    for (uint16_t s = 0; s < 2 && !*ramHoldsEeprom; ++s)
        *ramHoldsEeprom = WriteParaSetImage(link, s, former[s], &resets) != 1;
    *ram = former[set];
    // *ram is filled even when the result is -1. Example: order 4 fails and both write-backs
    // succeed, so the result is -1 and *ramHoldsEeprom is false.
    return read && !*ramHoldsEeprom ? 1 : -1;
}
