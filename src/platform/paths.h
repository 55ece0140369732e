// Where the program keeps its settings file.
#pragma once
#include <string>

// The program's own folder when it can write there (a portable copy);
// otherwise the user's configuration folder for the tool, created if missing.
std::string GetSettingsDir();
// Where the files the user saves go by default: the program's own folder when
// it can write there, otherwise the user's home folder.
std::string GetDefaultFileDir();
