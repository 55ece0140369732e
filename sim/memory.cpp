// RAM and EEPROM of the virtual sensor, their wire layouts and the EEPROM file.
#include "core/frame.h"
#include "core/protocol.h"
#include "sim/internal.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace sim {
namespace {

// Eight-byte tag at the start of every image; LoadEepromImage rejects any image whose first eight
// bytes differ from it.
constexpr char EepromMagic[8] = {'K', '4', 'S', 'I', 'M', 'E', 'E', '1'};
// Teach rows are stored in two halves; with TeachRows 64 each half holds 32 rows.
constexpr int RowsPerHalf = TeachRows / 2;
// Bytes of one stored parameter set: the parameter block, then teach rows 0..31, then rows 32..63.
constexpr int SetBytes = proto::ParameterBlockLength + 2 * proto::TeachHalfLength;
// Image layout: magic, two parameter sets, three factor words and three offset words (12 bytes),
// the table attributes, and one baud index word; EepromImage and LoadEepromImage must walk it in
// this same order.
constexpr int EepromBytes = 8 + 2 * SetBytes + 12 + TableAttrSize + 2;

// Writes each word with PutU16 at a stride of two bytes, so out must hold 2 * count bytes.
void PutWords(const uint16_t* words, int count, uint8_t* out) {
    for (int i = 0; i < count; ++i)
        PutU16(out + 2 * i, words[i]);
}

void GetWords(uint16_t* words, int count, const uint8_t* in) {
    for (int i = 0; i < count; ++i)
        words[i] = GetU16(in + 2 * i);
}

// Lays a set out in the order SetBytes counts: parameters, then the first half of the teach rows,
// then the second half.
void PutSet(const ParamSet& set, uint8_t* out) {
    PutParams(set, out);
    PutRows(set, 0, out + proto::ParameterBlockLength);
    PutRows(set, RowsPerHalf, out + proto::ParameterBlockLength + proto::TeachHalfLength);
}

void GetSet(ParamSet& set, const uint8_t* in) {
    GetParams(set, in);
    GetRows(set, 0, in + proto::ParameterBlockLength);
    GetRows(set, RowsPerHalf, in + proto::ParameterBlockLength + proto::TeachHalfLength);
}

// Writes the sets in s.eeprom order, then calibration, table attributes and baud index, mirroring
// LoadEepromImage field for field.
std::vector<uint8_t> EepromImage(const Sim& s) {
    std::vector<uint8_t> img(EepromBytes);
    uint8_t* p = img.data();
    std::memcpy(p, EepromMagic, 8);
    p += 8;
    for (const ParamSet& set : s.eeprom) {
        PutSet(set, p);
        p += SetBytes;
    }
    PutWords(s.calib.factor, 3, p);
    PutWords(s.calib.offset, 3, p + 6);
    std::memcpy(p + 12, s.tableAttr, TableAttrSize);
    PutU16(p + 12 + TableAttrSize, s.baudIndex);
    return img;
}

// Size and magic are checked before anything in s is written, so a rejected file leaves the
// defaults in place; on success every stored field is overwritten.
bool LoadEepromImage(Sim& s, const std::vector<uint8_t>& img) {
    if (img.size() != size_t(EepromBytes) || std::memcmp(img.data(), EepromMagic, 8) != 0)
        return false;
    const uint8_t* p = img.data() + 8;
    for (ParamSet& set : s.eeprom) {
        GetSet(set, p);
        p += SetBytes;
    }
    GetWords(s.calib.factor, 3, p);
    GetWords(s.calib.offset, 3, p + 6);
    std::memcpy(s.tableAttr, p + 12, TableAttrSize);
    s.baudIndex = GetU16(p + 12 + TableAttrSize);
    return true;
}

// Returns false only when the file cannot be opened; an empty file yields an empty vector, which
// LoadEepromImage then rejects by size.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

void PutParams(const ParamSet& set, uint8_t* out) {
    PutWords(set.p, ParamCount, out);
}

void GetParams(ParamSet& set, const uint8_t* in) {
    GetWords(set.p, ParamCount, in);
}

void PutRows(const ParamSet& set, int firstRow, uint8_t* out) {
    // The rows of teach are contiguous, so one half is read as a flat run of RowsPerHalf *
    // RowWords words (32 * 8 = 256) starting at firstRow.
    PutWords(&set.teach[firstRow][0], RowsPerHalf * RowWords, out);
}

void GetRows(ParamSet& set, int firstRow, const uint8_t* in) {
    GetWords(&set.teach[firstRow][0], RowsPerHalf * RowWords, in);
}

// Returns how many values were replaced by defaults; with plausibility off it returns 0 and leaves
// set unchanged.
int CheckSet(const Sim& s, ParamSet& set) {
    if (!s.plausibility)
        return 0;
    return CheckParamBlock(set.p) + CheckTeachRows(set.teach, TeachRows);
}

// Power-on: EEPROM from the file if there is a valid one, then RAM loaded from EEPROM.
void InitMemories(Sim& s) {
    // Defaults come first so a missing file or a rejected image still leaves a complete memory;
    // only a file that opens but is no image gets the message.
    for (ParamSet& set : s.eeprom)
        DefaultParams(set);
    DefaultCalibration(s.calib);
    std::memset(s.tableAttr, 0, sizeof s.tableAttr);
    // Index 4 is the entry that ApplyBaudrate maps to 115200.
    s.baudIndex = 4;
    std::vector<uint8_t> img;
    if (!s.cfg.eepromPath.empty() && ReadFile(s.cfg.eepromPath, img) && !LoadEepromImage(s, img))
        std::fprintf(stderr, "kandelo4-qvx-sim: %s is no EEPROM image, using defaults\n",
                     s.cfg.eepromPath.c_str());
    // EEPROM sets are checked before being copied, so RAM starts from the corrected values; the
    // replacement counts are dropped here.
    for (int i = 0; i < 2; ++i) {
        CheckSet(s, s.eeprom[i]);
        s.ram[i] = s.eeprom[i];
    }
    // Calibration is checked whatever s.plausibility says.
    CheckFactors(s.calib.factor);
    CheckOffsets(s.calib.offset);
}

// Written through a temporary file so that a crash never leaves half an image.
void SaveEeprom(const Sim& s) {
    if (s.cfg.eepromPath.empty())
        return;
    std::vector<uint8_t> img = EepromImage(s);
    std::string tmp = s.cfg.eepromPath + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(img.data()), std::streamsize(img.size()));
        // A failed write returns before the rename, so the previous image stays as it was and only
        // the .tmp file is left.
        if (!out)
            return;
    }
    // rename replaces the old image in one step; its result is not checked.
    std::rename(tmp.c_str(), s.cfg.eepromPath.c_str());
}

// Fixed facts of the simulated hardware: revision, serial number, dark levels, then a
// test pattern.
void HardwareInfo(const Sim& s, uint8_t* out) {
    uint16_t words[proto::HardwareInfoLength / 2];
    for (int i = 0; i < proto::HardwareInfoLength / 2; ++i)
        words[i] = uint16_t(i * 0x0101);
    words[0] = 0x0110;
    words[1] = s.cfg.serial;
    for (int c = 0; c < 3; ++c)
        words[2 + c] = uint16_t(DarkLevel(c, 1));
    PutWords(words, proto::HardwareInfoLength / 2, out);
}

} // namespace sim
