// The connection page: connection attempt, identification, offline mode,
// baud-rate change, port list and server list.
#pragma once
#include <string>

#include "platform/ui.h"

// The sensor's name on the panels and in files, as the operator typed it.

// Makes link failures and sensor notices show on the panels.
void InstallLinkReport();
void InitConnectPanel();
void TryToConnect();
// TRY TO CONNECT under the one-operation guard, with its buttons dimmed.
void ConnectionAttempt();
void CheckComLine();
void Disconnect();
// ACCEPT and the commands that only a successful identification enables.
void SetLinkButtonsDimmed(bool dimmed);
void ChangeBaudrate();
// Shows PanelId on the panels that name the sensor.
void ShowPanelId();

int CBF_EditCommunicationProtocol(int panel, int control, Ev event, void* callbackData,
                                  int eventData1, int eventData2);
int CBF_ButtonFindComPorts(int panel, int control, Ev event, void* callbackData, int eventData1,
                           int eventData2);
int CBF_EditSelectComPort(int panel, int control, Ev event, void* callbackData, int eventData1,
                          int eventData2);
int CBF_EditSelectBaudrate(int panel, int control, Ev event, void* callbackData, int eventData1,
                           int eventData2);
int CBF_StringIpAdress(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);
int CBF_StringPortNumber(int panel, int control, Ev event, void* callbackData, int eventData1,
                         int eventData2);
int CBF_ButtonTryToConnect(int panel, int control, Ev event, void* callbackData, int eventData1,
                           int eventData2);
int CBF_ButtonDisconnect(int panel, int control, Ev event, void* callbackData, int eventData1,
                         int eventData2);
int CBF_ButtonAccept(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_ButtonChangeBaudrate(int panel, int control, Ev event, void* callbackData, int eventData1,
                             int eventData2);
int CBF_EditReconnectTime(int panel, int control, Ev event, void* callbackData, int eventData1,
                          int eventData2);
int CBF_EditID(int panel, int control, Ev event, void* callbackData, int eventData1,
               int eventData2);
