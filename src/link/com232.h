// The sensor link: request staging, the single exchange routine, the header
// and payload waits, the single report routine, serial and TCP set-up.
#pragma once
#include <cstdint>
#include <string>

#include "core/port_identity.h"
#include "core/protocol.h"
#include "link/operation.h"
#include "link/tcp.h"

class SensorLink;

// How link trouble reaches the user: the tool shows it on its panels, the
// command-line companion on its terminal. Each may be null.
struct LinkReporter {
    void (*failure)(const SensorLink& link); // after SetTimeout, the text in StatusText
    void (*notice)(const SensorLink& link);  // a sensor notice in StatusText; it goes on
    void (*busy)(int on);                    // around a connection attempt that may take seconds
    // A loss a running loop will try to repair (StatusText says what happened), then each
    // attempt with the seconds left, and the first good exchange after any failure.
    void (*lost)(const SensorLink& link);
    void (*reconnecting)(const SensorLink& link, int attempt, double secondsLeft);
    void (*restored)(const SensorLink& link);
};

enum { ConnRS232 = 0, ConnTCP = 1 };

// What one link knows. A fresh one is closed, has seen no reply and has
// identified no sensor.
struct LinkState {
    uint8_t TxFrame[proto::BufferSize] = {};
    uint8_t TransmitBuffer[proto::BufferSize] = {};
    uint8_t ReceiveBuffer[proto::BufferSize] = {};

    // The header of the last reply.
    uint8_t RespKind = 0;
    uint16_t RespArg = 0;
    uint16_t RespLength = 0;
    uint8_t RespDataCrc = 0;

    // The transport; read again on every wait.
    uint16_t ConnectionKind = ConnRS232;
    uint16_t ComPort = 1;
    uint16_t BaudIndex = 4;
    std::string ServerName;
    int ServerPort = 5000;

    unsigned TcpHandle = 0;
    int16_t TcpConnected = 0;
    int OpenStatus = 0;
    // Bytes of the current reply in ReceiveBuffer (TCP) or in the port's queue.
    int ReceivedCount = 0;
    int ComErrorStatus = 0;
    std::string StatusText;
    // 0 after a reported failure until a caller declares the link good again.
    int16_t LinkOk = 0;

    // The sensor last identified (orders 7 and 15).
    std::string FirmwareId;
    std::string SensorName;
    uint16_t SerialNumber = 0;

    // How long a running loop tries to get a lost link back (0: it ends at once).
    double ReconnectSeconds = 0;
    // Set while a loop's own reads run (LossResumable); a write is never resumed.
    int16_t Resumable = 0;
    // A loss seen during a resumable read, not reported as a failure yet: Recover decides.
    int16_t LossPending = 0;
    // While Recover runs: failures stay quiet and STOP ends every wait.
    int16_t Reconnecting = 0;
    // A failure or loss was shown; the next good exchange shows the sensor again.
    int16_t FailureShown = 0;
    // The last gap Recover closed, seconds since the epoch.
    double GapFrom = 0;
    double GapTo = 0;
    // The serial adapter last opened, to find it again under another device name.
    PortIdentity Adapter;
};

// One conversation with one sensor. Several may be open at once; each owns
// its port or socket, and its TCP data lands in its own ReceiveBuffer.
// Routines return 1, or -1 after the failure was reported through Report.
class SensorLink : public LinkState {
  public:
    SensorLink() = default;
    explicit SensorLink(LinkReporter report) : Report(report) {}
    // Closes the transport: the socket's callback points at this link.
    ~SensorLink();
    SensorLink(const SensorLink&) = delete;
    SensorLink& operator=(const SensorLink&) = delete;

    LinkReporter Report = {};

    // Senders write their payload here before FillTxBuf.
    uint8_t* TxPayload() { return TxFrame + proto::HeaderSize; }

    void FillTxBuf(int order, int argument, unsigned length);
    int DataExchange(int count);
    // FillTxBuf for the payload already in TxPayload, then DataExchange.
    int SendRequest(int order, int argument, int payloadLength);
    // An order without payload.
    int ExchangeWithoutPayload(int order, int argument);
    // The same for a reply of a fixed length: one cut short or too long was damaged on
    // the way, lost like a reply with a bad CRC.
    int ExchangeForLength(int order, int argument, int length);
    // Identification: order 7 into FirmwareId; order 15 into SensorName and
    // SerialNumber. Both stay as they were when the exchange fails.
    int ReadFirmwareId();
    int ReadNameSerial();
    int CheckHeaderCRC();
    int GetHeaderFrame();
    int GetDataFrame();
    // Waits in the event loop until `needed` bytes are there for the current
    // response or the time-out has passed; returns true when they are there.
    bool WaitForResponseBytes(int needed, double timeoutSeconds);
    // The single report routine: clears LinkOk and TransferActive and reports
    // StatusText as a failure.
    void SetTimeout();
    // Reports the sensor notice in StatusText without ending anything.
    void ShowNotice();
    void InitRS232();
    void InitTCP_IP();
    // The socket's callback; callbackData is the link.
    static int ClientTCPCB(unsigned handle, TcpEvent event, int error, void* callbackData);

    // StatusText = text, then SetTimeout; returns -1.
    int Fail(const char* text);
    // Fail for a link that went away, stopped answering or damaged a reply: a loop may
    // get it back.
    int Lose(const char* text);
    // After a failed read of a loop: 1 when the same sensor answers again within
    // ReconnectSeconds (the loop goes on; GapFrom/GapTo hold the gap), else -1 with
    // the failure reported as always (also after STOP or when another sensor answers).
    int Recover();
    // Opens ComPort without ending any loop.
    void OpenRS232();
    // A loss a loop did not get to repair (it ended first) is reported as a failure.
    void ReportPendingLoss();
    // Closes the serial port ComPort and the TCP conversation.
    void Close();
    // Closed and as fresh; keeps Report, which belongs to the owner.
    void Reset();

  private:
    bool lostNow_ = false;
    int CountReceived();
    bool Reopen();
    void ShowRestored();
    void DiscardTcpInput();
    void ShowBusy(int on);
};

// Marks the reads of a loop as resumable after a loss (on = false: a write
// served inside the loop, never resumed).
class LossResumable {
  public:
    explicit LossResumable(SensorLink& link, bool on = true)
        : link_(link), before_(link.Resumable) {
        link_.Resumable = on ? 1 : 0;
    }
    ~LossResumable() {
        link_.Resumable = before_;
        if (before_ == 0)
            link_.ReportPendingLoss();
    }
    LossResumable(const LossResumable&) = delete;
    LossResumable& operator=(const LossResumable&) = delete;

  private:
    SensorLink& link_;
    int16_t before_;
};

// Seconds since the epoch, for gaps a user reads as times of day.
double WallClock();

// The tool's one link. Only the tool's features use it: the link layer
// serves whichever link it is given, and the companion owns its own.
SensorLink& ToolLink();

// The pause after reconnection attempt `attempt` (from 1): doubling from
// 0.5 s, never above 5 s.
double ReconnectPause(int attempt);
const char* RS232ErrorText(int code);
const char* TcpErrorText(int code);
