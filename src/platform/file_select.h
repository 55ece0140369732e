// File selection that does not hold the caller up: the dialog stays open
// while the event loop (and a GO loop or recording below it) goes on, and
// `then` gets FileSelectPopup's result and path when it closes. Under the
// popup script it is answered at once, as FileSelectPopup is.
#pragma once
#include "platform/popup.h"

#include <functional>
#include <string>

void FileSelectPopupThen(const std::string& defaultDir, const std::string& defaultName,
                         const std::string& filter, const std::string& title, FileMode mode,
                         std::function<void(int result, const std::string& path)> then);
