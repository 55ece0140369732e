/*
 * Carries one request and its reply over a serial port or a TCP socket. FillTxBuf copies the
 * staged frame into TransmitBuffer. DataExchange sends it, then GetHeaderFrame and GetDataFrame
 * wait in the event loop and check both CRCs. On TCP, the reply bytes arrive through ClientTCPCB.
 * Every failure goes through Fail or Lose into SetTimeout, which either ends the running loop or,
 * for a loss during a resumable read, leaves LossPending for Recover. Recover reopens the
 * transport and identifies the sensor again before the loop may go on.
 */
#include "link/com232.h"
#include "core/frame.h"
#include "core/identify.h"
#include "core/protocol.h"
#include "link/events.h"
#include "link/operation.h"
#include "link/serial.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// The header wait and the payload wait each get their own seconds; the TCP values are milliseconds
// handed to the socket calls.
constexpr double HeaderTimeout = 3.0;
constexpr double PayloadTimeout = 3.0;
constexpr int TcpWriteTimeoutMs = 2000;
constexpr int TcpReadTimeoutMs = 5000;
constexpr int TcpConnectTimeoutMs = 5000;

const char* const TimeoutText = "TIMEOUT! \nNO DATA RECEIVED! \nCOMMUNICATION ERROR! \nCHECK "
                                "POWER SUPPLY AND COM SETTINGS. \nTRY TO CONNECT AGAIN!";
const char* const BadHeaderText = "ATTENTION! \nRECEIVED HEADER FRAME IS INCORRECT!";
const char* const BadDataText = "ATTENTION! \nRECEIVED DATA FRAME IS INCORRECT!";

// Pauses between reconnection attempts grow from the first to the last.
constexpr double FirstPause = 0.5;
constexpr double LastPause = 5.0;
// How often the time left is shown while a pause sleeps.
constexpr double ShowEvery = 1.0;

// Status codes 1 and 2 end the exchange; every other code is a normal answer.
const char* StatusCodeText(uint16_t code) {
    switch (code) {
    case proto::StatusInvalidOrder:
        return "INVALIDE ORDER NUMBER!\nVERIFY PC AND SENSOR SOFTWARE!";
    case proto::StatusCommError:
        return "COMMUNICATION ERROR!\nYOU MAY HAVE TO REDUCE BAUDRATE!";
    default:
        return nullptr;
    }
}

} // namespace

SensorLink::~SensorLink() {
    Close();
}

void SensorLink::Close() {
    if (TcpConnected == 1)
        DisconnectFromTCPServer(TcpHandle);
    TcpConnected = 0;
    CloseCom(ComPort);
}

void SensorLink::Reset() {
    Close();
    // Only the LinkState base is overwritten, so Report and lostNow_, which belong to SensorLink
    // itself, keep their values.
    static_cast<LinkState&>(*this) = LinkState();
}

int SensorLink::Fail(const char* text) {
    StatusText = text;
    SetTimeout();
    return -1;
}

int SensorLink::Lose(const char* text) {
    // The flag is set before Fail because SetTimeout reads it and clears it, and uses it to decide
    // whether this failure may be resumed.
    lostNow_ = true;
    return Fail(text);
}

int SensorLink::CountReceived() {
    // On serial the count comes from the port's input queue; on TCP, ClientTCPCB advances
    // ReceivedCount as data lands.
    if (ConnectionKind == ConnRS232)
        ReceivedCount = GetInQLen(ComPort);
    return ReceivedCount;
}

// Bytes beyond what fitted into ReceiveBuffer stay in the socket and would
// be taken for the start of the next reply.
void SensorLink::DiscardTcpInput() {
    uint8_t scratch[512];
    // A zero time-out drains only what is already there and never blocks.
    while (ClientTCPRead(TcpHandle, scratch, sizeof scratch, 0) > 0) {
    }
}

void SensorLink::FillTxBuf(int order, int argument, unsigned length) {
    // The staging area ends after 2040 payload bytes; never read past it.
    uint16_t n = uint16_t(std::min<unsigned>(length & 0xFFFF, proto::MaxPayload));
    int total = BuildFrame(TxFrame, uint8_t(order & 0xFF), uint16_t(argument & 0xFFFF), n);
    std::memcpy(TransmitBuffer, TxFrame, size_t(std::min(total, int(sizeof TransmitBuffer))));
}

int SensorLink::ExchangeWithoutPayload(int order, int argument) {
    FillTxBuf(order, argument, 0);
    return DataExchange(proto::HeaderSize);
}

int SensorLink::ExchangeForLength(int order, int argument, int length) {
    if (ExchangeWithoutPayload(order, argument) != 1)
        return -1;
    // A wrong length goes through Lose, not Fail, so a resumable loop may try to get the link
    // back.
    return RespLength == length ? 1 : Lose(BadDataText);
}

int SensorLink::ReadFirmwareId() {
    if (ExchangeForLength(proto::OrderFirmwareId, 0, proto::FirmwareIdLength) != 1)
        return -1;
    FirmwareId = FirmwareIdFromPayload(ReceiveBuffer + proto::HeaderSize, proto::FirmwareIdLength);
    return 1;
}

int SensorLink::ReadNameSerial() {
    constexpr int SensorNameLimit = 255;
    if (ExchangeWithoutPayload(proto::OrderNameSerial, 0) != 1)
        return -1;
    const uint8_t* text = ReceiveBuffer + proto::HeaderSize;
    // The name ends at the first zero byte, at RespLength or at 255 bytes, whichever comes first;
    // the serial number is the header's argument, not payload.
    int length = std::min(int(RespLength), SensorNameLimit);
    SensorName.assign(text, std::find(text, text + length, 0));
    SerialNumber = RespArg;
    return 1;
}

int SensorLink::CheckHeaderCRC() {
    FrameHeader header;
    // On failure the Resp fields keep the previous reply's values.
    if (CheckHeaderBytes(ReceiveBuffer, &header) != HeaderCheck::Ok)
        return Lose(BadHeaderText);
    RespKind = header.kind;
    RespArg = header.argument;
    RespLength = header.length;
    RespDataCrc = header.dataCrc;
    return 1;
}

bool SensorLink::WaitForResponseBytes(int needed, double timeoutSeconds) {
    double deadline = Timer() + timeoutSeconds;
    // The wait also ends early when STOP is pressed during Recover, or when the TCP socket has
    // gone.
    auto stopped = [this] {
        return (Reconnecting == 1 && Loop().TransferActive == 0) ||
               (ConnectionKind == ConnTCP && TcpConnected == 0);
    };
    while (CountReceived() < needed && Timer() <= deadline && !stopped())
        WaitForEvents(deadline + 0.001);
    return CountReceived() >= needed;
}

int SensorLink::GetHeaderFrame() {
    bool arrived = WaitForResponseBytes(proto::HeaderSize, HeaderTimeout);
    // On serial the header is taken out of the queue only now; on TCP the callback has already put
    // it at the start of ReceiveBuffer.
    if (ConnectionKind == ConnRS232) {
        ComErrorStatus = GetComStat(ComPort);
        if (arrived)
            ComRd(ComPort, ReceiveBuffer, proto::HeaderSize);
    }
    if (!arrived || ComErrorStatus > 0)
        return Lose(TimeoutText);
    int r = CheckHeaderCRC();
    // A status reply carrying a known error code fails through Fail and is never resumed; any
    // other status reply is handed back as a normal answer.
    if (r == 1 && RespKind == proto::KindStatus)
        if (const char* text = StatusCodeText(RespArg))
            return Fail(text);
    return r;
}

int SensorLink::GetDataFrame() {
    int n = RespLength;
    bool tcp = ConnectionKind == ConnTCP;
    // On TCP the callback stores header and payload together, so a payload of 12 means waiting for
    // 12 + HeaderSize bytes; on serial the header was already read, so only 12 are awaited and
    // read in behind it.
    bool arrived = WaitForResponseBytes(tcp ? n + proto::HeaderSize : n, PayloadTimeout);
    if (!tcp) {
        ComErrorStatus = GetComStat(ComPort);
        if (arrived)
            ComRd(ComPort, ReceiveBuffer + proto::HeaderSize, n);
    }
    if (!arrived || ComErrorStatus > 0)
        return Lose(TimeoutText);
    // The payload CRC is compared with the one the header announced.
    if (crc8Update(ReceiveBuffer, proto::HeaderSize, n, Crc8Table) != RespDataCrc)
        return Lose(BadDataText);
    return 1;
}

int SensorLink::SendRequest(int order, int argument, int payloadLength) {
    FillTxBuf(order, argument, unsigned(payloadLength));
    return DataExchange(proto::HeaderSize + payloadLength);
}

int SensorLink::DataExchange(int count) {
    CheckExchangeHeld();
    // The buffer is zeroed and the serial queues flushed so that leftovers of an earlier reply are
    // never taken for this one.
    std::memset(ReceiveBuffer, 0, sizeof ReceiveBuffer);
    ComErrorStatus = 0;
    if (ConnectionKind == ConnRS232) {
        FlushInQ(ComPort);
        FlushOutQ(ComPort);
        ComWrt(ComPort, TransmitBuffer, count);
    } else {
        // ReceivedCount is reset before the write so the callback fills the reply in from byte 0.
        DiscardTcpInput();
        ReceivedCount = 0;
        ClientTCPWrite(TcpHandle, TransmitBuffer, count, TcpWriteTimeoutMs);
    }
    int r = GetHeaderFrame();
    // The payload wait runs only when the header announces a payload.
    if (r == 1 && RespLength != 0)
        r = GetDataFrame();
    // During Recover the restore is not shown here, because Recover shows it itself once the
    // identity matches.
    if (r == 1 && FailureShown == 1 && Reconnecting == 0)
        ShowRestored();
    return r;
}

void SensorLink::ShowRestored() {
    FailureShown = 0;
    if (Report.restored != nullptr)
        Report.restored(*this);
}

void SensorLink::SetTimeout() {
    bool lost = lostNow_;
    lostNow_ = false;
    LinkOk = 0;
    if (Reconnecting == 1)
        return;
    FailureShown = 1;
    // A loss is kept for Recover only when it is resumable and reconnect time is set. The lost
    // report goes out once per pending loss, and TransferActive stays set so the loop can go on.
    if (lost && Resumable == 1 && ReconnectSeconds > 0) {
        if (LossPending == 0 && Report.lost != nullptr)
            Report.lost(*this);
        LossPending = 1;
        return;
    }
    // Any other failure ends the running loop and is reported as a failure.
    Loop().TransferActive = 0;
    if (Report.failure != nullptr)
        Report.failure(*this);
}

void SensorLink::ShowNotice() {
    if (Report.notice != nullptr)
        Report.notice(*this);
}

void SensorLink::ShowBusy(int on) {
    if (Report.busy != nullptr)
        Report.busy(on);
}

void SensorLink::InitRS232() {
    Loop().TransferActive = 0;
    OpenRS232();
}

void SensorLink::OpenRS232() {
    CloseCom(ComPort);
    OpenStatus =
        OpenComConfig(ComPort, "", proto::BaudRateForIndex(BaudIndex), 0, 8, 1, 1024, 1024);
    if (OpenStatus < 0) {
        StatusText = RS232ErrorText(OpenStatus);
        // A port that does not open counts as a loss, so Recover keeps retrying it.
        lostNow_ = true;
        SetTimeout();
        return;
    }
    // The adapter's identity is kept so Reopen can find it under another port number.
    Adapter = ComPortIdentity(ComPort);
    SetComTime(ComPort, 2.0);
    FlushInQ(ComPort);
    FlushOutQ(ComPort);
    SetCTSMode(ComPort, 0);
}

void SensorLink::InitTCP_IP() {
    if (TcpConnected == 1)
        DisconnectFromTCPServer(TcpHandle);
    ShowBusy(1);
    // The link itself is the callback data, which is how ClientTCPCB finds its ReceiveBuffer.
    OpenStatus = ConnectToTCPServerEx(&TcpHandle, ServerPort, ServerName, ClientTCPCB, this,
                                      TcpConnectTimeoutMs, 0);
    ShowBusy(0);
    if (OpenStatus >= 0) {
        TcpConnected = 1;
        return;
    }
    StatusText = TcpErrorText(OpenStatus);
    lostNow_ = true;
    SetTimeout();
    TcpConnected = 0;
}

double WallClock() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The adapter gone from its device name may be back under another one.
bool SensorLink::Reopen() {
    if (ConnectionKind == ConnTCP) {
        InitTCP_IP();
        return OpenStatus >= 0;
    }
    CloseCom(ComPort);
    std::string device = FindSameAdapter(Adapter, PresentPortIdentities());
    // When no adapter with the same identity is present, or it is still on the same port, the old
    // ComPort is opened again.
    int port = device.empty() ? 0 : ComPortNumber(device);
    if (port > 0 && port != ComPort) {
        ComPort = uint16_t(port);
        StatusText = "THE ADAPTER IS BACK AS COM" + std::to_string(port) + " (" + device + ")\n";
        ShowNotice();
    }
    OpenRS232();
    return OpenStatus >= 0;
}

void SensorLink::ReportPendingLoss() {
    if (LossPending == 0)
        return;
    LossPending = 0;
    SetTimeout();
}

int SensorLink::Recover() {
    if (LossPending == 0)
        return -1;
    LossPending = 0;
    // Identity and loss text are saved because the reads made while reconnecting overwrite
    // FirmwareId, SerialNumber and StatusText.
    const std::string firmware = FirmwareId;
    const uint16_t serial = SerialNumber;
    const std::string lossText = StatusText;
    const double end = Timer() + ReconnectSeconds;
    GapFrom = WallClock();
    // While this is set, SetTimeout stays quiet and each wait also ends on STOP.
    Reconnecting = 1;
    int attempt = 0;
    bool identified = false;
    while (Loop().TransferActive == 1 && Timer() < end && !identified) {
        ++attempt;
        if (Report.reconnecting != nullptr)
            Report.reconnecting(*this, attempt, end - Timer());
        identified = Reopen() && ReadFirmwareId() == 1 && ReadNameSerial() == 1;
        // The pause never runs past the overall end, e.g. with 1 s left a 5 s pause is cut to 1 s.
        double wake = std::min(Timer() + ReconnectPause(attempt), end);
        for (double show = Timer() + ShowEvery;
             !identified && Loop().TransferActive == 1 && Timer() < wake;) {
            // Each sleep wakes at the earlier of the pause's end and the next countdown update, so
            // the seconds left are shown about once a second.
            WaitForEvents(std::min(wake, show));
            if (Timer() >= show && Timer() < wake && Report.reconnecting != nullptr) {
                Report.reconnecting(*this, attempt, end - Timer());
                show = Timer() + ShowEvery;
            }
        }
    }
    Reconnecting = 0;
    // Success needs the same firmware and the same serial number, and the loop must not have been
    // stopped.
    if (identified && FirmwareId == firmware && SerialNumber == serial &&
        Loop().TransferActive == 1) {
        GapTo = WallClock();
        LinkOk = 1;
        ShowRestored();
        return 1;
    }
    if (identified && (FirmwareId != firmware || SerialNumber != serial)) {
        // A different sensor closes the transport, so nothing more is sent to it.
        Close();
        StatusText = "ANOTHER SENSOR ANSWERS: " + FirmwareId + ", SERIAL NUMBER " +
                     std::to_string(SerialNumber) + " (BEFORE: " + firmware + ", SERIAL NUMBER " +
                     std::to_string(serial) + ").\nNOTHING MORE IS SENT OR RECORDED.";
    } else if (Loop().TransferActive == 0) {
        StatusText = lossText + "\nRECONNECTING STOPPED.";
    } else {
        StatusText = lossText + "\nNO SENSOR WITHIN " +
                     std::to_string(int(std::lround(ReconnectSeconds))) + " S, " +
                     std::to_string(attempt) + " ATTEMPTS.";
    }
    int16_t resumable = Resumable;
    // With Resumable cleared for this one call, SetTimeout reports a real failure and ends the
    // loop instead of holding the loss again; the caller's value is then put back.
    Resumable = 0;
    SetTimeout();
    Resumable = resumable;
    return -1;
}

int SensorLink::ClientTCPCB(unsigned /*handle*/, TcpEvent event, int /*error*/,
                            void* callbackData) {
    SensorLink& link = *static_cast<SensorLink*>(callbackData);
    switch (event) {
    case TcpEvent::DataReady: {
        // Reads append behind the bytes already counted, into the room that is left in
        // ReceiveBuffer.
        int room = int(sizeof link.ReceiveBuffer) - link.ReceivedCount;
        int got = ClientTCPRead(link.TcpHandle, link.ReceiveBuffer + link.ReceivedCount, room,
                                TcpReadTimeoutMs);
        if (got > 0)
            link.ReceivedCount += got;
        break;
    }
    case TcpEvent::Disconnect:
        link.StatusText = "SERVER HAS CLOSED CONNECTION!";
        // A server disconnect is a loss; the handle is cleared only after SetTimeout has reported
        // it.
        link.lostNow_ = true;
        link.SetTimeout();
        link.TcpHandle = 0;
        link.TcpConnected = 0;
        break;
    }
    return 0;
}

double ReconnectPause(int attempt) {
    double pause = FirstPause;
    // Pauses run 0.5, 1, 2, 4 and then 5 s from the fifth attempt on, since 8 is capped to 5.
    for (int a = 1; a < attempt && pause < LastPause; ++a)
        pause = std::min(pause * 2, LastPause);
    return pause;
}

const char* RS232ErrorText(int code) {
    switch (code) {
    case -1:
        return "Unknown system error";
    case -2:
        return "Invalid port number";
    case -3:
        return "Port is not open";
    case -4:
        return "Unknown I/0 error";
    case -6:
        return "No serial port found";
    case -7:
        return "Cannot open port";
    case -14:
        return "Invalid Baudrate";
    case -99:
        return "Timeout";
    default:
        return "RS-232 error!";
    }
}

const char* TcpErrorText(int code) {
    static const char* const texts[] = {"UnableToRegisterService",
                                        "UnableToEstablishConnection",
                                        "ExistingServer",
                                        "FailedToConnect",
                                        "ServerNotRegistered",
                                        "TooManyConversations",
                                        "ReadFailed",
                                        "WriteFailed",
                                        "InvalidParameter",
                                        "OutOfMemory",
                                        "TimeOutError",
                                        "NoConnectionEstablished",
                                        "GeneralIOErr",
                                        "ConnectionClosed",
                                        "UnableToLoadWinsockDLL",
                                        "IncorrectWinsockDLLVersion",
                                        "NetworkSubsystemNotReady",
                                        "ConnectionsStillOpen",
                                        "DisconnectPending",
                                        "InfoNotAvailable"};
    // Codes -1 to -20 index the table from its start, e.g. -4 gives FailedToConnect; any other
    // code gets the generic text.
    if (code <= -1 && code >= -20)
        return texts[-code - 1];
    return "Connection to server failed";
}
