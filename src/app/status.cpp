/*
 * Appends messages to the STATUS box of the connection page, dating each message that starts a new
 * line.
 */
#include "app/status.h"
#include "app/panels.h"
#include "core/text.h"
#include "platform/ui.h"
#include "ui/ids.h"

#include <ctime>

namespace {

bool AtLineStart() {
    std::string shown;
    GetCtrlVal(Panels().ConnectionPage, CONN_STATUSBOX, &shown);
    // An empty box counts as a line start, so the first message is dated.
    return shown.empty() || shown.back() == '\n';
}

} // namespace

void ReportStatus(const std::string& text) {
    // Empty text is dropped, since otherwise it would add a bare time stamp.
    if (text.empty())
        return;
    SetCtrlVal(Panels().ConnectionPage, CONN_STATUSBOX,
               AtLineStart() ? TimeOfDay(std::time(nullptr)) + " " + text : text);
}
