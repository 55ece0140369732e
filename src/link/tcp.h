// TCP client adapter: one conversation per handle, events delivered to a
// callback from the event loop. Negative results are TCP error codes.
#pragma once
#include <string>

enum TcpError {
    TcpErrUnableToEstablish = -2,
    TcpErrFailedToConnect = -4,
    TcpErrWriteFailed = -8,
    TcpErrInvalidParameter = -9,
    TcpErrTimeOut = -11,
    TcpErrNoConnection = -12,
    TcpErrGeneralIO = -13,
};

enum class TcpEvent { DataReady, Disconnect };

using TcpCallback = int (*)(unsigned handle, TcpEvent event, int error, void* callbackData);

// Connects within timeoutMs, waiting in the event loop; stores the new handle.
int ConnectToTCPServerEx(unsigned* handle, int port, const std::string& server,
                         TcpCallback callback, void* callbackData, int timeoutMs, int localPort);
int ClientTCPWrite(unsigned handle, const void* buffer, int count, int timeoutMs);
// Reads what is there, up to count bytes; returns the number read.
int ClientTCPRead(unsigned handle, void* buffer, int count, int timeoutMs);
// Closes the conversation without a disconnect event.
int DisconnectFromTCPServer(unsigned handle);
