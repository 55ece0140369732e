// Where the program keeps its settings file.
#pragma once
#include <string>

// The program's own folder when it can write there (a portable copy);
// otherwise the user's configuration folder for the tool, created if missing.
std::string GetSettingsDir();
// Whether a program in `dir` is a portable copy: the folder is writable and is
// no installation folder (/usr, /opt), which root could write to as well.
bool IsPortableFolder(const std::string& dir, bool writable);
// Where the files the user saves go by default: the program's own folder when
// it can write there, otherwise the user's home folder.
std::string GetDefaultFileDir();
