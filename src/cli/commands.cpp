/*
 * Carries out each one-shot command of the command-line tool against one sensor or one record
 * file. RunCliCommand picks the command by name. Every sensor command opens the link through
 * Connect, which takes the link from the options or the settings file and reads the firmware id.
 * All sensor commands except identify then go through ConnectAccepted, which also refuses firmware
 * that is not accepted. Parameter files are read into the shared working copy returned by
 * WorkingSet(), where send and diff pick them up. A failure prints one stderr line through Failure
 * and returns a CliExit code, while results go to stdout.
 */
#include "cli/cli.h"
#include "core/identify.h"
#include "core/protocol.h"
#include "core/record_file.h"
#include "core/record_reader.h"
#include "core/text.h"
#include "link/calib_link.h"
#include "link/com232.h"
#include "link/events.h"
#include "link/hwinfo_doc.h"
#include "link/ini_general.h"
#include "link/operation.h"
#include "link/para_compare.h"
#include "link/para_link.h"
#include "link/param_doc.h"
#include "link/paths.h"
#include "report/commissioning.h"
#include "report/document.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

// Prints the reason as a single line with the tool's prefix and hands the code back, so callers
// can write return Failure(...). Where a second message follows, or a different code is returned,
// its result is simply ignored.
int Failure(int code, const std::string& reason) {
    std::fprintf(stderr, "kandelo4-qvx-cli: %s\n", OneLine(reason).c_str());
    return code;
}

// Status callback for the link: each status text becomes one stderr line. RunCliCommand and Record
// install it in the link's report slots.
void PrintNotice(const SensorLink& link) {
    std::fprintf(stderr, "kandelo4-qvx-cli: %s\n", OneLine(link.StatusText).c_str());
}

// Used only when neither --tcp nor --com was given. The link comes from PanelSettings.cfg in the
// settings directory, and any kind other than TCP becomes RS-232. The port number is stored there
// as text and converted here.
void TakeLinkFromSettings(SensorLink& link) {
    ConnectionSettings s = ReadConnectionSettings(GetSettingsDir() + "/PanelSettings.cfg");
    link.ConnectionKind = uint16_t(s.kind == ConnTCP ? ConnTCP : ConnRS232);
    link.ComPort = uint16_t(s.comPort);
    link.BaudIndex = uint16_t(s.baudIndex);
    link.ServerName = s.server;
    link.ServerPort = PortNumberFromText(s.portNumber);
}

// The fields for both kinds are copied whatever the kind. A negative baud index falls back to the
// protocol's default rate.
void TakeLink(SensorLink& link, const CliOptions& o) {
    if (!o.tcp && !o.com) {
        TakeLinkFromSettings(link);
        return;
    }
    link.ConnectionKind = uint16_t(o.tcp ? ConnTCP : ConnRS232);
    link.ServerName = o.host;
    link.ServerPort = o.port;
    link.ComPort = uint16_t(o.comNumber);
    link.BaudIndex = uint16_t(o.baudIndex >= 0 ? o.baudIndex : proto::DefaultBaudIndex);
}

// Names the link in messages: host:port for TCP, else COMn, e.g. COM3 for port 3.
std::string LinkName(const SensorLink& link) {
    if (link.ConnectionKind == ConnTCP)
        return link.ServerName + ":" + std::to_string(link.ServerPort);
    return "COM" + std::to_string(link.ComPort);
}

// Opens the link and reads the firmware; ExitOk or the failure's code.
int Connect(SensorLink& link, const CliOptions& o) {
    TakeLink(link, o);
    if (link.ConnectionKind == ConnTCP)
        link.InitTCP_IP();
    else
        link.InitRS232();
    // A negative OpenStatus means the port or socket never opened. The firmware read is the first
    // exchange, and any result but 1 counts as a link failure.
    if (link.OpenStatus < 0)
        return Failure(ExitLink, "cannot open " + LinkName(link) + ": " + link.StatusText);
    if (link.ReadFirmwareId() != 1)
        return Failure(ExitLink, LinkName(link) + ": " + link.StatusText);
    return ExitOk;
}

// Connect plus the firmware check. A sensor whose firmware is not accepted stops the command with
// ExitFirmware before any parameter or data transfer.
int ConnectAccepted(SensorLink& link, const CliOptions& o) {
    if (int code = Connect(link, o); code != ExitOk)
        return code;
    FirmwareCheck check = CheckFirmwareId(link.FirmwareId);
    if (!check.accepted)
        return Failure(ExitFirmware, "firmware " + check.found + " is not " + ExpectedFirmware);
    return ExitOk;
}

// Any memory value other than MemoryEeprom is reported as RAM.
const char* MemoryName(uint16_t memory) {
    return memory == MemoryEeprom ? "EEPROM" : "RAM";
}

// Unlike the other commands, identify reads and prints firmware, name and serial number before
// judging the firmware. An unaccepted sensor is therefore still identified, then the command ends
// with ExitFirmware.
int Identify(SensorLink& link, const CliOptions& o) {
    if (int code = Connect(link, o); code != ExitOk)
        return code;
    FirmwareCheck check = CheckFirmwareId(link.FirmwareId);
    if (link.ReadNameSerial() != 1)
        return Failure(ExitLink, LinkName(link) + ": " + link.StatusText);
    std::printf("FIRMWARE: %s\nACCEPTED: %s\nSENSOR: %s\nSERIAL NUMBER: %u\n",
                link.FirmwareId.c_str(), check.accepted ? "yes" : "no", link.SensorName.c_str(),
                unsigned(link.SerialNumber));
    if (!check.accepted)
        return Failure(ExitFirmware, "firmware " + check.found + " is not " + ExpectedFirmware);
    return ExitOk;
}

int Get(SensorLink& link, const CliOptions& o) {
    if (int code = ConnectAccepted(link, o); code != ExitOk)
        return code;
    // The sensor is read before the file is touched, so a link failure leaves any existing file at
    // the path as it was.
    if (ReadParaSet(link, o.set, o.memory) != 1)
        return Failure(ExitLink, link.StatusText);
    if (WriteParameterFile(o.file) != IniOk)
        return Failure(ExitFile, o.file + ": could not be written");
    std::printf("SET %u (%s) -> %s\n", unsigned(o.set), MemoryName(o.memory), o.file.c_str());
    return ExitOk;
}

// The file into the working copy, with the tool's checks; a file that would
// send defaults for missing values is refused.
int LoadParameterFile(const std::string& path) {
    WorkingSetState& w = WorkingSet();
    std::string missing;
    // The parsed record and teach table land in the shared working copy. Any text in refusal means
    // the file was refused.
    std::string refusal = ReadParameterFile(path, &w.ParameterRecord, w.TeachTable, &missing);
    // A file that parses but lacks some values is refused as well, with the missing names in the
    // reason.
    if (refusal.empty() && !missing.empty())
        refusal = "lacks valid values for: " + missing;
    if (!refusal.empty())
        return Failure(ExitFile, path + " " + refusal);
    return ExitOk;
}

int Send(SensorLink& link, const CliOptions& o) {
    // The file is checked before the link is even opened, so a refused file never reaches the
    // sensor.
    if (int code = LoadParameterFile(o.file); code != ExitOk)
        return code;
    if (int code = ConnectAccepted(link, o); code != ExitOk)
        return code;
    if (WriteParaSet(link, o.set, o.memory) != 1)
        return Failure(ExitLink, link.StatusText);
    // The transfer itself succeeded here, but if the sensor reset any values to defaults, the
    // command still fails with ExitPlausibility and reports the count.
    if (WorkingSet().PlausibilityResets != 0)
        return Failure(ExitPlausibility, "the sensor reset " +
                                             std::to_string(WorkingSet().PlausibilityResets) +
                                             " values of " + o.file + " to defaults");
    std::printf("%s -> SET %u (%s)\n", o.file.c_str(), unsigned(o.set), MemoryName(o.memory));
    return ExitOk;
}

// Text lines, or one JSON object; 0 when the sets agree, else 1.
int PrintDifferences(const CliOptions& o, const char* first, const char* second,
                     const std::vector<ParaDifference>& differences) {
    if (!o.json) {
        for (const ParaDifference& d : differences)
            std::printf("%s\n", DifferenceLine(d).c_str());
        return differences.empty() ? ExitOk : ExitDifferent;
    }
    QJsonArray list;
    for (const ParaDifference& d : differences) {
        QJsonObject item{{"section", QString::fromStdString(d.section)},
                         {"key", QString::fromStdString(d.key)},
                         {"first", d.first},
                         {"second", d.second}};
        // Teach-table differences carry their row and column. Parameter differences have a
        // negative teachRow and leave both out.
        if (d.teachRow >= 0)
            item.insert("row", d.teachRow), item.insert("column", d.teachColumn);
        list.append(item);
    }
    // Single JSON object: set number, the names of the two sides compared, and the list of
    // differences.
    QJsonObject all{{"set", o.set}, {"first", first}, {"second", second}, {"differences", list}};
    std::printf("%s", QJsonDocument(all).toJson().constData());
    return differences.empty() ? ExitOk : ExitDifferent;
}

// A diff changes nothing in the sensor: an EEPROM read leaves RAM as it was.
int ReadSensorSet(SensorLink& link, const CliOptions& o, ParaSetImage* ram, ParaSetImage* eeprom) {
    // Every failure here returns ExitUsage (2) rather than the link's code, which keeps diff's
    // exit codes at 0, 1 or 2. The stderr lines still name the link problem.
    if (ConnectAccepted(link, o) != ExitOk)
        return ExitUsage;
    bool ramHoldsEeprom = false;
    // Comparing with EEPROM goes through ReadEepromKeepingRam, which fills both images. If it
    // fails after RAM took the EEPROM contents, ramHoldsEeprom adds a second warning line.
    int read = o.againstEeprom || o.memory == MemoryEeprom
                   ? ReadEepromKeepingRam(link, o.set, ram, eeprom, &ramHoldsEeprom)
                   : ReadParaSetImage(link, o.set, ram);
    if (read == 1)
        return ExitOk;
    Failure(ExitLink, link.StatusText);
    if (ramHoldsEeprom)
        Failure(ExitLink, RamHoldsEepromText);
    return ExitUsage;
}

int Diff(SensorLink& link, const CliOptions& o) {
    ParaSetImage file, ram, eeprom;
    if (!o.againstEeprom) {
        // A refused file also yields 2, not ExitFile, for the same reason as ReadSensorSet.
        if (LoadParameterFile(o.file) != ExitOk)
            return ExitUsage;
        // The file's values are copied out of the working copy into their own image before the
        // sensor is read.
        file.para = WorkingSet().ParameterRecord;
        std::copy(std::begin(WorkingSet().TeachTable), std::end(WorkingSet().TeachTable),
                  file.teach);
    }
    if (int code = ReadSensorSet(link, o, &ram, &eeprom); code != ExitOk)
        return code;
    // With --memory EEPROM the file is compared with the EEPROM image, otherwise with RAM.
    const ParaSetImage& sensor = o.memory == MemoryEeprom ? eeprom : ram;
    if (o.againstEeprom)
        return PrintDifferences(o, "RAM", "EEPROM", CompareParaSets(ram, eeprom));
    return PrintDifferences(o, "FILE", MemoryName(o.memory), CompareParaSets(file, sensor));
}

void PrintLost(const SensorLink& link) {
    // Leading newline so the loss message does not land on the progress line.
    std::fprintf(stderr, "\nkandelo4-qvx-cli: %s\n", OneLine(link.StatusText).c_str());
}

// Ctrl-C ends the attempts too: they are shown at least once a second.
void PrintReconnecting(const SensorLink&, int attempt, double secondsLeft) {
    // Clearing TransferActive on Ctrl-C is how this callback makes the reconnect attempts stop.
    // The carriage return keeps all attempts on one stderr line.
    if (Interrupted())
        Loop().TransferActive = 0;
    std::fprintf(stderr, "\rreconnecting... attempt %d, %.0f s left ", attempt, secondsLeft);
}

void PrintRestored(const SensorLink& link) {
    std::fprintf(stderr, "\nsensor back: %s, serial number %u\n", link.SensorName.c_str(),
                 unsigned(link.SerialNumber));
}

// A lost sensor is sought again (Recover); the turn it cost is requested anew.
// `*lineAt` is the time of the line written, `*recovered` whether the sensor
// was away before it.
// A failure's reason goes to `*trouble`, said once the progress line has ended.
int RecordFrame(SensorLink& link, const std::string& path, double* lineAt, bool* recovered,
                std::string* trouble) {
    // After each successful Recover the same request is sent again, so a frame lost in the loss is
    // fetched anew. Only a failed Recover ends the loop.
    while (link.ExchangeForLength(proto::OrderDataFrame, 0, DataFrameBytes) != 1) {
        if (link.Recover() != 1) {
            *trouble = link.StatusText;
            return ExitLink;
        }
        *recovered = true;
    }
    DataFrame frame{};
    // The payload starts after the protocol header. The line is stamped with local wall-clock time
    // in whole seconds.
    DecodeDataFrame(link.ReceiveBuffer + proto::HeaderSize, &frame);
    const std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    if (std::string reason = AppendToFile(path, RecordFileLine(frame, when)); !reason.empty()) {
        *trouble = path + ": " + reason;
        return ExitFile;
    }
    *lineAt = double(now);
    return ExitOk;
}

// What the file holds, on lines of their own; a recording that gave up says so.
void PrintRecorded(long recorded, const std::string& path, const std::vector<RecordGap>& gaps,
                   bool endedEarly) {
    // Prints e.g. "250 frames -> run.txt (recording ended early)", then one line per gap.
    std::printf("%ld frames -> %s%s\n", recorded, path.c_str(),
                endedEarly ? " (recording ended early)" : "");
    for (const RecordGap& g : gaps)
        std::printf("gap %s\n", RecordGapText(g.from, g.to).c_str());
}

// Progress only for a person watching a terminal, a few times a second: a
// redirected stderr keeps the messages that matter.
class RecordProgress {
  public:
    // Progress is shown only when stderr is a terminal.
    explicit RecordProgress(long frames) : frames_(frames), shown_(isatty(STDERR_FILENO) == 1) {}
    void Show(long recorded, bool last) {
        // Throttled to one line per 0.2 s of Timer, but the final frame of a counted run is always
        // shown so the count ends exact. frames 0 means no limit, so no "of N" appears.
        if (!shown_ || (!last && Timer() < next_))
            return;
        next_ = Timer() + Every;
        std::fprintf(stderr, "\rrecorded %ld%s", recorded,
                     frames_ != 0 ? (" of " + std::to_string(frames_)).c_str() : "");
    }
    // Ends the progress line (or a reconnecting line) so that what follows
    // starts a line of its own.
    void End(bool always) {
        // End(true) is used on failure: a newline is needed even off a terminal, because a
        // reconnecting line printed with \r may still be open.
        if (shown_ || always)
            std::fprintf(stderr, "\n");
    }

  private:
    static constexpr double Every = 0.2;
    long frames_;
    bool shown_;
    double next_ = 0;
};

// Turns follow a fixed schedule, so late wake-ups do not add up; Ctrl-C ends
// the recording between two frames with every written line kept. A gap runs
// from the last line before a loss to the first line after it.
int Record(SensorLink& link, const CliOptions& o) {
    if (int code = ConnectAccepted(link, o); code != ExitOk)
        return code;
    if (link.ReadNameSerial() != 1)
        return Failure(ExitLink, LinkName(link) + ": " + link.StatusText);
    // The file is replaced by a fresh header before the first frame. An earlier recording at that
    // path is gone even if the first exchange then fails.
    if (std::string trouble = ReplaceFile(o.file, RecordFileHeader("")); !trouble.empty())
        return Failure(ExitFile, o.file + ": " + trouble);
    CatchInterrupt();
    // Notices, losses, reconnect attempts and restorations go to stderr, and ReconnectSeconds
    // bounds how long Recover tries.
    link.Report = {nullptr, PrintNotice, nullptr, PrintLost, PrintReconnecting, PrintRestored};
    link.ReconnectSeconds = o.reconnect;
    LossResumable resumable(link);
    Loop().TransferActive = 1;
    std::vector<RecordGap> gaps;
    RecordProgress progress(o.frames);
    double start = Timer();
    double lastLineAt = 0;
    long recorded = 0;
    long scheduled = 0;
    // frames 0 records until Ctrl-C or a failure.
    while ((o.frames == 0 || recorded < o.frames) && !Interrupted()) {
        // Due times are start + n·interval, e.g. 0, 0.5, 1.0 s for an interval of 0.5. A late
        // wake-up therefore shortens the next wait instead of shifting all later frames. An
        // interval of 0 makes every frame due at once.
        double due = start + double(scheduled) * o.interval;
        while (Timer() < due && !Interrupted())
            WaitForEvents(due);
        if (Interrupted())
            break;
        bool recovered = false;
        double lineAt = 0;
        std::string trouble;
        if (int code = RecordFrame(link, o.file, &lineAt, &recovered, &trouble); code != ExitOk) {
            // Lines already written stay in the file, and the summary with its gaps is still
            // printed before the reason.
            progress.End(true);
            PrintRecorded(recorded, o.file, gaps, true);
            return Failure(code, trouble);
        }
        // After a gap the schedule starts afresh from the line just written.
        if (recovered) {
            // The gap starts at the last written line, or at the link's GapFrom if nothing was
            // recorded yet, and ends at the line just written.
            gaps.push_back({recorded > 0 ? lastLineAt : link.GapFrom, lineAt});
            start = Timer(), scheduled = 0;
        }
        lastLineAt = lineAt;
        ++recorded;
        ++scheduled;
        progress.Show(recorded, o.frames != 0 && recorded == o.frames);
    }
    progress.End(false);
    PrintRecorded(recorded, o.file, gaps, false);
    return ExitOk;
}

// The RAM set 0, the calibration and the hardware information.
int HardwareInfo(SensorLink& link, const CliOptions& o) {
    std::string data;
    if (int code = ConnectAccepted(link, o); code != ExitOk)
        return code;
    // RAM set 0 and the calibration are read before the hardware information, in this order,
    // stopping at the first read that fails.
    if (ReadParaSet(link, 0, MemoryRam) != 1 || ReadCalibration(link) != 1 ||
        ReadHardwareInfo(link, &data) != 1)
        return Failure(ExitLink, link.StatusText);
    if (!WriteHardwareInfoFile(o.file, link.FirmwareId, data))
        return Failure(ExitFile, o.file + ": could not be written");
    std::printf("hardware information -> %s\n", o.file.c_str());
    return ExitOk;
}

void PrintStep(const std::string& step) {
    std::fprintf(stderr, "%s\n", step.c_str());
}

int Report(SensorLink& link, const CliOptions& o) {
    if (int code = ConnectAccepted(link, o); code != ExitOk)
        return code;
    CommissioningData data;
    // The operator's comment travels inside the report data.
    data.comment = o.comment;
    bool ramHoldsEeprom = false;
    // PrintStep shows each reading step on stderr. On failure a second line warns when RAM was
    // left holding EEPROM contents.
    if (ReadCommissioningData(link, PrintStep, &data, &ramHoldsEeprom) != 1) {
        Failure(ExitLink, link.StatusText);
        if (ramHoldsEeprom)
            Failure(ExitLink, RamHoldsEepromText);
        return ExitLink;
    }
    // The report is painted to the printer that PdfPrinterName makes from the output path, and a
    // nonzero result counts as a write failure.
    if (PrintCommissioningReport(data, PdfPrinterName(o.file)) != 0)
        return Failure(ExitFile, o.file + ": could not be written");
    std::printf("report -> %s\n", o.file.c_str());
    return ExitOk;
}

// Lines left out are named, up to a screenful; the rest are counted.
void PrintProblems(const std::string& path, const std::vector<RecordProblem>& problems) {
    // E.g. 23 problems: the first 20 are named with their line numbers, then "3 more lines not
    // read".
    constexpr size_t Shown = 20;
    for (size_t i = 0; i < problems.size() && i < Shown; ++i)
        std::fprintf(stderr, "kandelo4-qvx-cli: %s line %zu: %s\n", path.c_str(), problems[i].line,
                     problems[i].reason.c_str());
    if (problems.size() > Shown)
        std::fprintf(stderr, "kandelo4-qvx-cli: %s: %zu more lines not read\n", path.c_str(),
                     problems.size() - Shown);
}

int Stats(const CliOptions& o) {
    RecordData data = ReadRecordFile(o.file);
    // Unopened, empty and unrecognized files are told apart. Only a file read as a record file
    // goes on to the statistics.
    if (data.verdict == RecordVerdict::Unopened)
        return Failure(ExitFile, o.file + ": " + data.openError);
    if (data.verdict == RecordVerdict::Empty)
        return Failure(ExitFile, o.file + " is empty");
    if (data.verdict != RecordVerdict::Read)
        return Failure(ExitFile, o.file + " is not a record file");
    PrintProblems(o.file, data.problems);
    std::printf("%s: %zu lines in %zu runs\n", o.file.c_str(), data.Lines(), data.runs.size());
    RecordSpanStats stats = StatsOverSpan(data, o.from, o.to);
    // A span holding no line is not an error: the command still ends with ExitOk.
    if (stats.lines == 0) {
        std::printf("no line in the span\n");
        return ExitOk;
    }
    std::printf("%s - %s: %zu lines\n", RecordClockText(stats.first).c_str(),
                RecordClockText(stats.last).c_str(), stats.lines);
    std::printf("%-8s %10s %7s %7s %10s\n", "", "MEAN", "MIN", "MAX", "STD DEV");
    // The signal titles start at the third column title, so signal s takes title 2+s.
    for (int s = 0; s < recfmt::Signals; ++s) {
        const SignalStats& v = stats.signal[s];
        std::printf("%-8s %10.2f %7.0f %7.0f %10.2f\n", recfmt::ColumnTitles[2 + s], v.mean, v.min,
                    v.max, v.stdDev);
    }
    return ExitOk;
}

} // namespace

// One command per run, nothing beside it: a run that talks to the sensor is
// one operation.
int RunCliCommand(const CliOptions& o) {
    // stats only reads a file, so it runs before any sensor operation or link is created.
    if (o.command == "stats")
        return Stats(o);
    // The COMPANION operation lives for the whole command, which makes each sensor command one
    // operation.
    SensorOperation operation("COMPANION");
    SensorLink link({nullptr, PrintNotice, nullptr});
    if (o.command == "identify")
        return Identify(link, o);
    if (o.command == "get")
        return Get(link, o);
    if (o.command == "send")
        return Send(link, o);
    if (o.command == "diff")
        return Diff(link, o);
    if (o.command == "record")
        return Record(link, o);
    if (o.command == "report")
        return Report(link, o);
    // Any command not matched above runs the hardware-information command.
    return HardwareInfo(link, o);
}
