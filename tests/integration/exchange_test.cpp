// The exchange over a real TCP connection and a real pseudo-terminal against a
// scripted peer: reassembly, time-outs, CRC and status failures, and what a
// failure does to the screen and the flags.
#include "link/com232.h"
#include "link/events.h"
#include "link/serial.h"
#include "link/tcp.h"
#include "platform/ui.h"
#include "scripted_peer.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The report DataExchange leaves in StatusText when no reply comes in time. The status box shows
// each report followed by a blank line, so the checks compare against this text plus "\n\n".
const std::string TimeoutText = "TIMEOUT! \nNO DATA RECEIVED! \nCOMMUNICATION ERROR! \nCHECK "
                                "POWER SUPPLY AND COM SETTINGS. \nTRY TO CONNECT AGAIN!";
const std::string BadHeader = "ATTENTION! \nRECEIVED HEADER FRAME IS INCORRECT!";
const std::string BadData = "ATTENTION! \nRECEIVED DATA FRAME IS INCORRECT!";

// Byte i is (i * 31 + 7) cut to one byte: 7, 38, 69, and so on, with byte 9 being 286 - 256 = 30.
// A payload read from the wrong offset or cut short therefore does not compare equal.
Bytes Payload(size_t n) {
    Bytes p(n);
    for (size_t i = 0; i < n; ++i)
        p[i] = uint8_t(i * 31 + 7);
    return p;
}

// Byte 7 holds TestCrc8 over bytes 0 to 6, as the oversize case and WithBadDataCrc recompute it.
// Flipping its low bit makes only the header check fail.
Bytes WithBadHeaderCrc(Bytes f) {
    f[7] ^= 0x01;
    return f;
}

// Byte 6 is changed and byte 7 is then recomputed over it, so the header still passes. The cases
// expect the data check to fail for a 42-byte payload but to pass for an empty one.
Bytes WithBadDataCrc(Bytes f) {
    f[6] ^= 0x80;
    f[7] = TestCrc8(f.data(), 7);
    return f;
}

// One reply the peer sends to the 8-byte request, the value DataExchange(8) must return, and what
// it must leave behind.
struct ExchangeCase {
    const char* name;
    PeerReply reply;
    int expected;
    std::string text; // empty: no report
    Bytes payload;    // expected at ReceiveBuffer + 8
};

// ResponseFrame's first argument selects a normal reply (1) or a status reply (0). Of the status
// values, 1 and 2 fail with their own text, while 0 and 3 pass. The second argument of a normal
// reply is the argument the link keeps, and any value is accepted.
std::vector<ExchangeCase> Cases() {
    Bytes p42 = Payload(42), p512 = Payload(512);
    Bytes oversize = ResponseFrame(1, 0, {});
    // Bytes 4 and 5 carry the announced length, low byte first: 0xF9 + 0x07 * 256 = 249 + 1792 =
    // 2041. Byte 7 is recomputed, so the length alone is what gets the header refused.
    oversize[4] = 0xF9; // 2041 bytes announced
    oversize[5] = 0x07;
    oversize[7] = TestCrc8(oversize.data(), 7);
    return {
        {"split over many small writes", {ResponseFrame(1, 0, p42), 3}, 1, "", p42},
        {"exact 512-byte payload", {ResponseFrame(1, 0, p512)}, 1, "", p512},
        {"silent peer", {}, -1, TimeoutText, {}},
        {"bad header crc", {WithBadHeaderCrc(ResponseFrame(1, 0, p42))}, -1, BadHeader, {}},
        {"bad data crc", {WithBadDataCrc(ResponseFrame(1, 0, p42))}, -1, BadData, {}},
        {"status 1",
         {ResponseFrame(0, 1, {})},
         -1,
         "INVALIDE ORDER NUMBER!\nVERIFY PC AND SENSOR SOFTWARE!",
         {}},
        {"status 2",
         {ResponseFrame(0, 2, {})},
         -1,
         "COMMUNICATION ERROR!\nYOU MAY HAVE TO REDUCE BAUDRATE!",
         {}},
        {"status 0 accepted", {ResponseFrame(0, 0, {})}, 1, "", {}},
        {"status 3 accepted", {ResponseFrame(0, 3, p42)}, 1, "", p42},
        {"normal response with argument 2", {ResponseFrame(1, 2, {})}, 1, "", {}},
        {"oversize length", {oversize}, -1, BadHeader, {}},
        {"length 0, any data crc", {WithBadDataCrc(ResponseFrame(1, 0, {}))}, 1, "", {}},
    };
}

// Each Exchange test runs once per value: once over a loopback TCP socket and once over a
// pseudo-terminal.
enum class Link { Tcp, Pty };

class Exchange : public ToolFixture, public ::testing::WithParamInterface<Link> {
  protected:
    // Each test gets a fresh scripted peer of the kind its parameter names. Connect later reads
    // that peer's port or slave number.
    void SetUp() override {
        ToolFixture::SetUp();
        peer_ = std::make_unique<ScriptedPeer>(GetParam() == Link::Tcp ? ScriptedPeer::Tcp()
                                                                       : ScriptedPeer::Pty());
    }
    // The peer is stopped and the link closed before the fixture's own teardown, so no test leaves
    // a listener or an open port behind for the next one.
    void TearDown() override {
        peer_->Stop();
        DisconnectTransport();
        ToolFixture::TearDown();
    }
    // For a pty, ComPort is 300 plus the pts number; MissingSerialDeviceReportsNoPort uses 1299
    // for /dev/pts/999. BaudIndex 4 gives B115200, as
    // BaudIndexPicksTheLineSpeedAndFallsBackTo115200 checks.
    void Connect() {
        SensorLink& link = ToolLink();
        if (GetParam() == Link::Tcp) {
            link.ConnectionKind = 1;
            link.ServerName = "127.0.0.1";
            link.ServerPort = peer_->port();
            link.InitTCP_IP();
        } else {
            link.ConnectionKind = 0;
            link.ComPort = uint16_t(300 + peer_->slaveNumber());
            link.BaudIndex = 4;
            link.InitRS232();
        }
        // An ASSERT inside a helper returns only from the helper. The calling test still goes on
        // and then fails on its later checks.
        ASSERT_GE(link.OpenStatus, 0) << link.StatusText;
    }
    // LinkOk and TransferActive are set to 1 first, so a failure that clears them to 0 is visible.
    // FillTxBuf(8, 0, 0) builds the request ResponseCases checks, and the result is what
    // DataExchange returns inside AsOperation.
    int Exchange8() {
        SensorLink& link = ToolLink();
        link.LinkOk = 1;
        Loop().TransferActive = 1;
        link.FillTxBuf(8, 0, 0);
        return AsOperation([&] { return link.DataExchange(8); });
    }
    std::unique_ptr<ScriptedPeer> peer_;
};

// All cases share one fixture, so the screen is reset before each: tab 1 and "OK" on the sensor
// line. A failure turns these into tab 0 and "TIMEOUT!".
TEST_P(Exchange, ResponseCases) {
    SensorLink& link = ToolLink();
    for (const ExchangeCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        PopupLogClear();
        ClearStatusBox();
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, 1);
        SetCtrlVal(Panels().DataPanel, DATA_SENSORLINE, std::string("OK"));
        peer_->Script({c.reply});
        Connect();
        int r = Exchange8();
        EXPECT_EQ(r, c.expected);
        // Each exchange sends exactly one request; a failing reply is not retried.
        ASSERT_EQ(peer_->Requests().size(), 1u);
        EXPECT_EQ(peer_->Requests()[0], (Bytes{0x55, 0x08, 0, 0, 0, 0, 0xAA, 0x76}));
        if (c.expected == 1) {
            EXPECT_EQ(link.LinkOk, 1);
            EXPECT_EQ(Loop().TransferActive, 1);
            EXPECT_EQ(StatusBoxText(), "");
            // The payload follows the 8-byte header, so it is compared from ReceiveBuffer + 8 over
            // its own length, and RespLength must equal that length.
            EXPECT_EQ(Bytes(link.ReceiveBuffer + 8, link.ReceiveBuffer + 8 + c.payload.size()),
                      c.payload);
            EXPECT_EQ(link.RespLength, c.payload.size());
        } else {
            EXPECT_EQ(link.StatusText, c.text);
            EXPECT_EQ(StatusBoxText(), c.text + "\n\n");
            EXPECT_EQ(link.LinkOk, 0);
            EXPECT_EQ(Loop().TransferActive, 0);
            EXPECT_EQ(SensorLineText(), "TIMEOUT!");
            EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB), 0);
            for (int button : {CONN_ACCEPT, CONN_CHANGEBAUD, CONN_HWINFO, CONN_REPORT})
                EXPECT_TRUE(GetCtrlDimmed(Panels().ConnectionPage, button));
        }
        // The peer is stopped per case, so the next Script and Connect start a new session.
        peer_->Stop();
    }
}

// A reply refused for its header CRC must not overwrite what the last accepted reply set. RespArg
// stays 0x1234 and RespLength stays 4, rather than 0x9999 and 0.
TEST_P(Exchange, HeaderFieldsKeptAfterRejectedHeader) {
    SensorLink& link = ToolLink();
    peer_->Script(
        {{ResponseFrame(1, 0x1234, Payload(4))}, {WithBadHeaderCrc(ResponseFrame(1, 0x9999, {}))}});
    Connect();
    ASSERT_EQ(Exchange8(), 1);
    EXPECT_EQ(Exchange8(), -1);
    EXPECT_EQ(link.RespArg, 0x1234);
    EXPECT_EQ(link.RespLength, 4);
}

// More than ReceiveBuffer holds arrives after a reply; the next exchange
// must read its own reply, not the rest of the former one.
TEST_P(Exchange, BytesLeftOverFromAReplyAreDroppedBeforeTheNextRequest) {
    SensorLink& link = ToolLink();
    Bytes first = ResponseFrame(1, 0x1111, Payload(4));
    // 3000 filler bytes follow the first reply in the same scripted send.
    first.insert(first.end(), 3000, 0x33);
    peer_->Script({{first}, {ResponseFrame(1, 0x2222, Payload(4))}});
    Connect();
    ASSERT_EQ(Exchange8(), 1);
    // Events run for half a second so the filler reaches the link before the second request goes
    // out.
    for (double until = Timer() + 0.5; Timer() < until;)
        WaitForEvents(until);
    EXPECT_EQ(Exchange8(), 1) << link.StatusText;
    EXPECT_EQ(link.RespArg, 0x2222);
}

// The 3 s limits of the header and the payload wait, with margins for a busy
// machine: a part after 2 s is in time, one after 5 s is late.
TEST_P(Exchange, PartsWithinTheTimeLimitAreAcceptedAndLatePartsFail) {
    // Delays in seconds before the peer sends the header and before it sends the payload.
    struct LimitCase {
        const char* name;
        double headerDelay, payloadDelay;
        int expected;
    };
    const LimitCase cases[] = {
        {"header after 2 s", 2.0, 0, 1},
        {"payload after 2 s", 0, 2.0, 1},
        {"header after 5 s", 5.0, 0, -1},
        {"payload after 5 s", 0, 5.0, -1},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStatusBox();
        PeerReply reply{ResponseFrame(1, 0, Payload(42))};
        reply.headerDelay = c.headerDelay;
        reply.payloadDelay = c.payloadDelay;
        peer_->Script({reply});
        Connect();
        EXPECT_EQ(Exchange8(), c.expected);
        // A late part fails with the time-out report, not with a header or data error.
        EXPECT_EQ(StatusBoxText(), c.expected == 1 ? "" : TimeoutText + "\n\n");
        peer_->Stop();
    }
}

// The instances are named by transport, for example Transports/Exchange.ResponseCases/Tcp.
INSTANTIATE_TEST_SUITE_P(Transports, Exchange, ::testing::Values(Link::Tcp, Link::Pty),
                         [](const auto& p) {
                             return p.param == Link::Tcp ? std::string("Tcp") : std::string("Pty");
                         });

class Transport : public ToolFixture {};

// The peer closes the connection instead of replying. The close is reported at once, the exchange
// then still ends in the time-out report, and both appear in that order. TcpConnected and
// TcpHandle are cleared.
TEST_F(Transport, ReportedAtOnceAndNextExchangeTimesOut) {
    SensorLink& link = ToolLink();
    ScriptedPeer peer = ScriptedPeer::Tcp();
    peer.Script({{{}, 0, true}});
    link.ConnectionKind = 1;
    link.ServerName = "127.0.0.1";
    link.ServerPort = peer.port();
    link.InitTCP_IP();
    ASSERT_EQ(link.TcpConnected, 1);
    link.LinkOk = 1;
    link.FillTxBuf(7, 0, 0);
    EXPECT_EQ(AsOperation([&] { return link.DataExchange(8); }), -1);
    EXPECT_EQ(link.TcpConnected, 0);
    EXPECT_EQ(link.TcpHandle, 0u);
    EXPECT_EQ(StatusBoxText(), "SERVER HAS CLOSED CONNECTION!\n\n" + TimeoutText + "\n\n");
}

TEST_F(Transport, RefusedConnectionReportsFailedToConnect) {
    SensorLink& link = ToolLink();
    int port;
    {
        // The peer is destroyed at the end of this block, so nothing listens on its port any more
        // and the connection attempt below is refused.
        ScriptedPeer gone = ScriptedPeer::Tcp();
        port = gone.port();
    }
    link.ConnectionKind = 1;
    link.ServerName = "127.0.0.1";
    link.ServerPort = port;
    link.InitTCP_IP();
    EXPECT_LT(link.OpenStatus, 0);
    EXPECT_EQ(link.TcpConnected, 0);
    EXPECT_EQ(StatusBoxText(), "FailedToConnect\n\n");
}

// A listener whose one-place queue is taken by a first connection: a second
// attempt waits until that one is accepted.
class FullListener {
  public:
    // Port 0 in addr lets the system pick a free loopback port, which getsockname writes back into
    // addr. Connecting queuedFd_ to that address then takes the one queue place, so a later
    // connect waits until AcceptQueued.
    FullListener() {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
        bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listenFd_, 0);
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &length);
        port_ = ntohs(addr.sin_port);
        queuedFd_ = socket(AF_INET, SOCK_STREAM, 0);
        connect(queuedFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    // Only descriptors that were opened are closed; acceptedFd_ stays -1 unless AcceptQueued ran.
    ~FullListener() {
        for (int fd : {listenFd_, queuedFd_, acceptedFd_})
            if (fd >= 0)
                close(fd);
    }
    int port() const { return port_; }
    // Accepting the queued connection frees the queue place, which lets the waiting connect
    // complete.
    void AcceptQueued() { acceptedFd_ = accept(listenFd_, nullptr, nullptr); }

  private:
    int listenFd_ = -1, queuedFd_ = -1, acceptedFd_ = -1;
    int port_ = 0;
};

// The 5 s connection limit: a server that takes the connection after 2 s is
// in time, one that takes it after 7 s is late.
TEST_F(Transport, ConnectionWithinTheLimitIsMadeAndALateOneFails) {
    SensorLink& link = ToolLink();
    struct LimitCase {
        const char* name;
        int acceptAfterMs;
        int openStatus;
        std::string report;
    };
    // 7000 ms is past the 5 s limit, so the attempt gives up with TcpErrTimeOut before the server
    // accepts.
    const LimitCase cases[] = {{"in time", 2000, 0, ""},
                               {"late", 7000, TcpErrTimeOut, "TimeOutError\n\n"}};
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStatusBox();
        FullListener server;
        QObject acceptorScope;
        // The timer is tied to acceptorScope, so it is dropped when the iteration ends and cannot
        // call AcceptQueued on a destroyed server. It fires only while events are processed, so
        // the in-time case relies on InitTCP_IP running events while it waits.
        QTimer::singleShot(c.acceptAfterMs, &acceptorScope, [&server] { server.AcceptQueued(); });
        link.ConnectionKind = 1;
        link.ServerName = "127.0.0.1";
        link.ServerPort = server.port();
        double start = Timer();
        link.InitTCP_IP();
        // Both cases must take over 1.5 s, which shows the attempt blocked on the full queue
        // instead of connecting at once.
        EXPECT_GT(Timer() - start, 1.5) << "the attempt did not wait for the server";
        EXPECT_EQ(link.OpenStatus, c.openStatus);
        EXPECT_EQ(link.TcpConnected, c.openStatus == 0 ? 1 : 0);
        EXPECT_EQ(StatusBoxText(), c.report);
        DisconnectTransport();
    }
}

TEST_F(Transport, MissingSerialDeviceReportsNoPort) {
    SensorLink& link = ToolLink();
    link.ConnectionKind = 0;
    link.ComPort = 1299; // /dev/pts/999
    link.InitRS232();
    EXPECT_EQ(link.OpenStatus, -6);
    EXPECT_EQ(StatusBoxText(), "No serial port found\n\n");
}

// The line speed as the device itself reports it, read through a second descriptor.
speed_t LineSpeed(const std::string& device) {
    // A second descriptor's termios shows the speed the link set on the device. B0 on any failure
    // never equals an expected speed.
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    bool ok = fd >= 0 && tcgetattr(fd, &t) == 0;
    if (fd >= 0)
        close(fd);
    return ok ? cfgetospeed(&t) : B0;
}

TEST_F(Transport, BaudIndexPicksTheLineSpeedAndFallsBackTo115200) {
    SensorLink& link = ToolLink();
    // Indices 0 to 7 select the listed speeds, and 8 and 65535 lie beyond them and fall back to
    // B115200. Indices 2 and 6 are not checked here.
    const std::pair<int, speed_t> cases[] = {{0, B9600},   {1, B19200},     {3, B57600},
                                             {4, B115200}, {5, B230400},    {7, B921600},
                                             {8, B115200}, {65535, B115200}};
    ScriptedPeer peer = ScriptedPeer::Pty();
    link.ConnectionKind = 0;
    link.ComPort = uint16_t(300 + peer.slaveNumber());
    // The same pts is opened again for each index, and CloseCom releases it once at the end.
    for (auto [index, speed] : cases) {
        link.BaudIndex = uint16_t(index);
        link.InitRS232();
        ASSERT_GE(link.OpenStatus, 0) << link.StatusText;
        EXPECT_EQ(LineSpeed(peer.slavePath()), speed) << "BaudIndex " << index;
    }
    CloseCom(link.ComPort);
}

} // namespace
