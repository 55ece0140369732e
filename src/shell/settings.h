// The panel settings file: the window, the connection, the files last used
// and the table attributes, loaded at start-up and stored at the end.
#pragma once
#include "app/files.h"

void LoadPanelSettings();
void StorePanelSettings();
void GetConnectionSettingsFromFile();
