// The panel settings file.
#pragma once

void LoadPanelSettings();
void StorePanelSettings();
void GetConnectionSettingsFromFile();
