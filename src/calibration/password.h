// The password popup in front of the offset page, and the command line that
// changes the password.
#pragma once
#include "platform/ui.h"

// Makes the field of PasswordPanel a masked password field.
void InitPasswordField();
// --set-password: reads the new password from standard input and stores its
// hash in the panel settings file; the program's exit code.
int SetPasswordCommand();

int CBF_DecoCalibrate1(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);
int CBF_StringEnterPW(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
int CBF_PASSWORDP(int panel, int control, Ev event, void* callbackData, int eventData1,
                  int eventData2);
