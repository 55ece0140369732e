/*
 * Keeps one QTcpSocket per handle in a per-thread map, along with the caller's callback and its
 * data. ConnectToTCPServerEx waits in the event loop until the socket connects, fails or runs out
 * of time. Only a connected socket is registered under a new handle, with its readyRead and
 * disconnected signals routed to the callback. Write, read and disconnect look the socket up by
 * handle and answer TcpErrNoConnection once the entry is gone. Forget is the single teardown path,
 * used both by an explicit disconnect and by the peer closing.
 */
#include "link/tcp.h"
#include "link/events.h"

#include <QTcpSocket>
#include <map>

namespace {

// The socket stays in this entry until Forget erases it. callbackData is handed back to the
// callback unchanged with each event.
struct Conversation {
    QTcpSocket* socket;
    TcpCallback callback;
    void* callbackData;
};

// Because the map is thread_local, a handle is found only on the thread that connected it. On any
// other thread it reads as no connection.
std::map<unsigned, Conversation>& Conversations() {
    // Sockets belong to the thread that opened them.
    static thread_local std::map<unsigned, Conversation> conversations;
    return conversations;
}

// The first handle is 1, so 0 is never issued. The counter is per thread, so two threads can issue
// the same number into their separate maps.
unsigned NextHandle() {
    static thread_local unsigned next = 0;
    return ++next;
}

QTcpSocket* SocketOf(unsigned handle) {
    auto it = Conversations().find(handle);
    return it == Conversations().end() ? nullptr : it->second.socket;
}

// The error argument is always 0 here. When there is no entry or no callback, the event is
// dropped.
void Deliver(unsigned handle, TcpEvent event) {
    auto it = Conversations().find(handle);
    if (it != Conversations().end() && it->second.callback)
        it->second.callback(handle, event, 0, it->second.callbackData);
}

// The entry is erased first, then every signal connection is cut before abort(). That way abort
// cannot deliver a Disconnect event, which is why DisconnectFromTCPServer is silent. deleteLater
// is needed because Forget can run inside the socket's own disconnected signal.
void Forget(unsigned handle) {
    auto it = Conversations().find(handle);
    if (it == Conversations().end())
        return;
    QTcpSocket* socket = it->second.socket;
    Conversations().erase(it);
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
}

// Connection refused maps to FailedToConnect, an unknown host to UnableToEstablish, a socket
// time-out to TimeOut, and anything else to GeneralIO.
int ConnectError(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return TcpErrFailedToConnect;
    case QAbstractSocket::HostNotFoundError:
        return TcpErrUnableToEstablish;
    case QAbstractSocket::SocketTimeoutError:
        return TcpErrTimeOut;
    default:
        return TcpErrGeneralIO;
    }
}

} // namespace

int ConnectToTCPServerEx(unsigned* handle, int port, const std::string& server,
                         TcpCallback callback, void* callbackData, int timeoutMs,
                         int /*localPort*/) {
    // Only ports 1 to 65535 and a non-empty server are accepted. localPort is ignored.
    if (port <= 0 || port > 65535 || server.empty())
        return TcpErrInvalidParameter;
    auto* socket = new QTcpSocket;
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->connectToHost(QString::fromStdString(server), quint16(port));
    // Timer counts in seconds, so timeoutMs 2500 sets the deadline 2.5 s ahead. The loop ends on
    // connected, on fallen back to unconnected (failure) or at the deadline.
    double deadline = Timer() + timeoutMs / 1000.0;
    while (socket->state() != QAbstractSocket::ConnectedState &&
           socket->state() != QAbstractSocket::UnconnectedState && Timer() < deadline)
        WaitForEvents(deadline);
    // A socket still connecting at the deadline gives TcpErrTimeOut, and a failed one gives its
    // mapped error. The socket is never registered and *handle is left untouched.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        int code = socket->state() == QAbstractSocket::UnconnectedState
                       ? ConnectError(socket->error())
                       : TcpErrTimeOut;
        socket->abort();
        socket->deleteLater();
        return code;
    }
    unsigned h = NextHandle();
    Conversations()[h] = {socket, callback, callbackData};
    // The lambdas capture only the handle and find the socket through the map. After Forget they
    // therefore do nothing.
    QObject::connect(socket, &QTcpSocket::readyRead, [h] { Deliver(h, TcpEvent::DataReady); });
    QObject::connect(socket, &QTcpSocket::disconnected, [h] {
        // The event comes before Forget, so the callback can still drain buffered bytes with
        // ClientTCPRead on this handle.
        Deliver(h, TcpEvent::Disconnect);
        Forget(h);
    });
    *handle = h;
    return 0;
}

int ClientTCPWrite(unsigned handle, const void* buffer, int count, int /*timeoutMs*/) {
    QTcpSocket* socket = SocketOf(handle);
    if (!socket)
        return TcpErrNoConnection;
    // timeoutMs is ignored. The result is what the socket accepted into its buffer, and flush
    // pushes out what it can without blocking.
    qint64 written = socket->write(static_cast<const char*>(buffer), count);
    socket->flush();
    return written < 0 ? TcpErrWriteFailed : int(written);
}

int ClientTCPRead(unsigned handle, void* buffer, int count, int /*timeoutMs*/) {
    QTcpSocket* socket = SocketOf(handle);
    if (!socket)
        return TcpErrNoConnection;
    // Does not wait: returns only the bytes already buffered, which is 0 when none have arrived.
    qint64 got = socket->read(static_cast<char*>(buffer), count);
    return got < 0 ? TcpErrGeneralIO : int(got);
}

int DisconnectFromTCPServer(unsigned handle) {
    if (!SocketOf(handle))
        return TcpErrNoConnection;
    Forget(handle);
    return 0;
}
