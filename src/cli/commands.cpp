#include "cli/cli.h"
#include "core/identify.h"
#include "core/protocol.h"
#include "core/record_file.h"
#include "link/calib_link.h"
#include "link/com232.h"
#include "link/events.h"
#include "link/hwinfo_doc.h"
#include "link/ini_general.h"
#include "link/operation.h"
#include "link/para_link.h"
#include "link/param_doc.h"
#include "link/paths.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>

namespace {

// A reason on one line: the sensor's texts carry line breaks and blanks.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        char d = (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
        if (d != ' ' || (!line.empty() && line.back() != ' '))
            line += d;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

int Failure(int code, const std::string& reason) {
    std::fprintf(stderr, "kandelo4-qvx-cli: %s\n", OneLine(reason).c_str());
    return code;
}

void PrintNotice() {
    std::fprintf(stderr, "kandelo4-qvx-cli: %s\n", OneLine(StatusText).c_str());
}

void TakeLinkFromSettings() {
    ConnectionSettings s = ReadConnectionSettings(GetSettingsDir() + "/PanelSettings.cfg");
    ConnectionKind = uint16_t(s.kind == ConnTCP ? ConnTCP : ConnRS232);
    ComPort = uint16_t(s.comPort);
    BaudIndex = uint16_t(s.baudIndex);
    ServerName = s.server;
    ServerPort = PortNumberFromText(s.portNumber);
}

void TakeLink(const CliOptions& o) {
    if (!o.tcp && !o.com) {
        TakeLinkFromSettings();
        return;
    }
    ConnectionKind = uint16_t(o.tcp ? ConnTCP : ConnRS232);
    ServerName = o.host;
    ServerPort = o.port;
    ComPort = uint16_t(o.comNumber);
    BaudIndex = uint16_t(o.baudIndex >= 0 ? o.baudIndex : proto::DefaultBaudIndex);
}

std::string LinkName() {
    if (ConnectionKind == ConnTCP)
        return ServerName + ":" + std::to_string(ServerPort);
    return "COM" + std::to_string(ComPort);
}

// Opens the link and checks the firmware; ExitOk or the failure's code.
int Connect(const CliOptions& o, std::string* firmwareId) {
    TakeLink(o);
    if (ConnectionKind == ConnTCP)
        InitTCP_IP();
    else
        InitRS232();
    if (OpenStatus < 0)
        return Failure(ExitLink, "cannot open " + LinkName() + ": " + StatusText);
    if (ReadFirmwareId(firmwareId) != 1)
        return Failure(ExitLink, LinkName() + ": " + StatusText);
    return ExitOk;
}

int ConnectAccepted(const CliOptions& o, std::string* firmwareId = nullptr) {
    std::string id;
    if (firmwareId == nullptr)
        firmwareId = &id;
    if (int code = Connect(o, firmwareId); code != ExitOk)
        return code;
    FirmwareCheck check = CheckFirmwareId(*firmwareId);
    if (!check.accepted)
        return Failure(ExitFirmware, "firmware " + check.found + " is not " + ExpectedFirmware);
    return ExitOk;
}

const char* MemoryName(uint16_t memory) {
    return memory == MemoryEeprom ? "EEPROM" : "RAM";
}

int Identify(const CliOptions& o) {
    std::string firmwareId;
    if (int code = Connect(o, &firmwareId); code != ExitOk)
        return code;
    FirmwareCheck check = CheckFirmwareId(firmwareId);
    std::string name;
    uint16_t serial = 0;
    if (ReadNameSerial(&name, &serial) != 1)
        return Failure(ExitLink, LinkName() + ": " + StatusText);
    std::printf("FIRMWARE: %s\nACCEPTED: %s\nSENSOR: %s\nSERIAL NUMBER: %u\n", firmwareId.c_str(),
                check.accepted ? "yes" : "no", name.c_str(), unsigned(serial));
    if (!check.accepted)
        return Failure(ExitFirmware, "firmware " + check.found + " is not " + ExpectedFirmware);
    return ExitOk;
}

int Get(const CliOptions& o) {
    if (int code = ConnectAccepted(o); code != ExitOk)
        return code;
    if (ReadParaSet(o.set, o.memory) != 1)
        return Failure(ExitLink, StatusText);
    if (WriteParameterFile(o.file) != IniOk)
        return Failure(ExitFile, o.file + ": could not be written");
    std::printf("SET %u (%s) -> %s\n", unsigned(o.set), MemoryName(o.memory), o.file.c_str());
    return ExitOk;
}

// The file into the working copy, with the tool's checks; a file that would
// send defaults for missing values is refused.
int LoadParameterFile(const std::string& path) {
    IniHandle = Ini_New();
    int read = Ini_ReadFromFile(IniHandle, path.c_str());
    std::string refusal;
    if (read == IniErrTooLarge)
        refusal = "is too large to read";
    else if (read != IniOk)
        refusal = "cannot be read";
    else if (GetGeneralInfoText(IniFileTypeKey) != ParameterFileType)
        refusal = "is not a parameter file";
    else if (GetGeneralInfoText(IniScopeVersionKey) != ScopeVersionText)
        refusal = "is not of scope version " + std::string(ScopeVersionText);
    else if (std::string missing = AcquireParaRecord() + AcquireTechVecRecord(); !missing.empty())
        refusal = "lacks valid values for: " + missing;
    Ini_Dispose(IniHandle);
    IniHandle = nullptr;
    if (!refusal.empty())
        return Failure(ExitFile, path + " " + refusal);
    return ExitOk;
}

int Send(const CliOptions& o) {
    if (int code = LoadParameterFile(o.file); code != ExitOk)
        return code;
    if (int code = ConnectAccepted(o); code != ExitOk)
        return code;
    if (WriteParaSet(o.set, o.memory) != 1)
        return Failure(ExitLink, StatusText);
    if (WorkingSet().PlausibilityResets != 0)
        return Failure(ExitPlausibility, "the sensor reset " +
                                             std::to_string(WorkingSet().PlausibilityResets) +
                                             " values of " + o.file + " to defaults");
    std::printf("%s -> SET %u (%s)\n", o.file.c_str(), unsigned(o.set), MemoryName(o.memory));
    return ExitOk;
}

int Diff(const CliOptions& o) {
    if (LoadParameterFile(o.file) != ExitOk)
        return ExitUsage;
    const ParaBlock filePara = WorkingSet().ParameterRecord;
    TeachRow fileTeach[TeachRows];
    std::copy(std::begin(WorkingSet().TeachTable), std::end(WorkingSet().TeachTable), fileTeach);
    if (ConnectAccepted(o) != ExitOk)
        return ExitUsage;
    if (ReadParaSet(o.set, o.memory) != 1) {
        Failure(ExitLink, StatusText);
        return ExitUsage;
    }
    std::vector<std::string> lines = ParaSetDifferences(
        filePara, fileTeach, WorkingSet().ParameterRecord, WorkingSet().TeachTable);
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    return lines.empty() ? ExitOk : ExitDifferent;
}

std::tm LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    return when;
}

int RecordFrame(const std::string& path) {
    FillTxBuf(proto::OrderDataFrame, 0, 0);
    if (DataExchange(proto::HeaderSize) != 1)
        return Failure(ExitLink, StatusText);
    DataFrame frame{};
    DecodeDataFrame(ReceiveBuffer + proto::HeaderSize, &frame);
    if (std::string trouble = AppendToFile(path, RecordFileLine(frame, LocalNow()));
        !trouble.empty())
        return Failure(ExitFile, path + ": " + trouble);
    return ExitOk;
}

// Turns follow a fixed schedule, so late wake-ups do not add up; Ctrl-C ends
// the recording between two frames with every written line kept.
int Record(const CliOptions& o) {
    if (int code = ConnectAccepted(o); code != ExitOk)
        return code;
    if (std::string trouble = ReplaceFile(o.file, RecordFileHeader("")); !trouble.empty())
        return Failure(ExitFile, o.file + ": " + trouble);
    CatchInterrupt();
    const double start = Timer();
    long recorded = 0;
    while ((o.frames == 0 || recorded < o.frames) && !Interrupted()) {
        double due = start + double(recorded) * o.interval;
        while (Timer() < due && !Interrupted())
            WaitForEvents(due);
        if (Interrupted())
            break;
        if (int code = RecordFrame(o.file); code != ExitOk)
            return code;
        ++recorded;
        std::fprintf(stderr, "\rrecorded %ld%s", recorded,
                     o.frames != 0 ? (" of " + std::to_string(o.frames)).c_str() : "");
    }
    std::fprintf(stderr, "\n");
    std::printf("%ld frames -> %s\n", recorded, o.file.c_str());
    return ExitOk;
}

// The RAM set 0, the calibration and the hardware information.
int HardwareInfo(const CliOptions& o) {
    std::string firmwareId, data;
    if (int code = ConnectAccepted(o, &firmwareId); code != ExitOk)
        return code;
    if (ReadParaSet(0, MemoryRam) != 1 || ReadCalibration() != 1 || ReadHardwareInfo(&data) != 1)
        return Failure(ExitLink, StatusText);
    if (!WriteHardwareInfoFile(o.file, firmwareId, data))
        return Failure(ExitFile, o.file + ": could not be written");
    std::printf("hardware information -> %s\n", o.file.c_str());
    return ExitOk;
}

} // namespace

// One command per run, nothing beside it: the run is one operation.
int RunCliCommand(const CliOptions& o) {
    SensorOperation operation("COMPANION");
    LinkReport = {nullptr, PrintNotice, nullptr};
    if (o.command == "identify")
        return Identify(o);
    if (o.command == "get")
        return Get(o);
    if (o.command == "send")
        return Send(o);
    if (o.command == "diff")
        return Diff(o);
    if (o.command == "record")
        return Record(o);
    return HardwareInfo(o);
}
