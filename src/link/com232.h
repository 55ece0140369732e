// The sensor link: request staging, the single exchange routine, the header
// and payload waits, the single report routine, serial and TCP set-up.
#pragma once
#include <cstdint>
#include <string>

#include "link/operation.h"
#include "link/tcp.h"

extern uint8_t TxFrame[2048];
extern uint8_t* const TxPayload; // TxFrame + 8
extern uint8_t TransmitBuffer[2048];
extern uint8_t ReceiveBuffer[2048];

extern uint8_t RespKind;
extern uint16_t RespArg;
extern uint16_t RespLength;
extern uint8_t RespDataCrc;

extern uint16_t ConnectionKind; // 0 RS-232, 1 TCP/IP
extern uint16_t ComPort;
extern uint16_t BaudIndex;
extern std::string ServerName;
extern int ServerPort;
extern unsigned TcpHandle;
extern int16_t TcpConnected;
extern int OpenStatus;
extern int ReceivedCount;
extern int ComErrorStatus;
extern std::string StatusText;
extern int16_t LinkOk;

// How link trouble reaches the user: the tool shows it on its panels, the
// command-line companion on its terminal. Each may be null.
struct LinkReporter {
    void (*failure)();    // after SetTimeout has put the text into StatusText
    void (*notice)();     // a sensor notice in StatusText; the operation goes on
    void (*busy)(int on); // around a connection attempt that may take seconds
};
extern LinkReporter LinkReport;

enum { ConnRS232 = 0, ConnTCP = 1 };

void FillTxBuf(int order, int argument, unsigned length);
// An order without payload; 1 or -1 after the failure was reported.
int ExchangeWithoutPayload(int order, int argument);
// Identification: the firmware text of order 7; the sensor name and serial
// number of order 15. 1 or -1 after the failure was reported.
int ReadFirmwareId(std::string* firmwareId);
int ReadNameSerial(std::string* name, uint16_t* serial);
int CheckHeaderCRC();
int DataExchange(int count);
// FillTxBuf for the payload already in TxPayload, then DataExchange.
int SendRequest(int order, int argument, int payloadLength);
int GetHeaderFrame();
int GetDataFrame();
void SetTimeout();
// Reports the sensor notice in StatusText without ending anything.
void ShowNotice();
void InitRS232();
void InitTCP_IP();
int ClientTCPCB(unsigned handle, TcpEvent event, int error, void* callbackData);

const char* RS232ErrorText(int code);
const char* TcpErrorText(int code);

// Waits in the event loop until `needed` bytes are there for the current
// response or the time-out has passed; returns true when they are there.
bool WaitForResponseBytes(int needed, double timeoutSeconds);
