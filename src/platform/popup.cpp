/*
 * Asks the operator through modal Qt dialogs, or, while the script is active, shows nothing: each
 * popup is recorded in the log, passed to the watcher, and answered from the head of one queue if
 * that answer is of its kind, else given its cancel result. One static Script holds the switch,
 * queue, log and watcher for every popup and PopupAnswer function, so answers must be queued in
 * the order the popups will come. FileSelectPopupThen alone does not block; it calls back when its
 * dialog closes.
 */
#include "platform/popup.h"
#include "platform/file_select.h"
#include "platform/report.h"
#include "platform/ui.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <deque>

namespace {

// One queued reply: number carries a button, yes/no, colour or file-select result; text carries a
// typed answer, a path or a printer name.
struct Answer {
    PopupKind kind;
    int number = 0;
    std::string text;
};

// log keeps every popup in the order shown, and watcher, when set, sees each one as it is logged.
struct Script {
    bool active = false;
    std::deque<Answer> answers;
    std::vector<PopupRecord> log;
    void (*watcher)(const PopupRecord&) = nullptr;
};

Script& TheScript() {
    static Script script;
    return script;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

void Record(PopupKind kind, const std::string& title, const std::string& text,
            const std::vector<std::string>& buttons = {}, const std::string& directory = {},
            int enterAnswer = 0) {
    Script& s = TheScript();
    // The watcher is given log.back(), a reference that stays valid only until the next popup is
    // recorded.
    s.log.push_back({kind, title, text, buttons, directory, enterAnswer});
    if (s.watcher)
        s.watcher(s.log.back());
}

// The head of the queue if it answers this kind of popup; the popup's cancel
// result applies otherwise, so an unanswered popup never blocks a test.
const Answer* TakeAnswer(PopupKind kind) {
    // A single static copy is handed out, so the returned pointer holds its contents only until
    // the next call. A head of another kind stays in the queue, and every answer behind it waits
    // with it.
    static Answer taken;
    auto& queue = TheScript().answers;
    if (queue.empty() || queue.front().kind != kind)
        return nullptr;
    taken = queue.front();
    queue.pop_front();
    return &taken;
}

QWidget* DialogParent() {
    return QApplication::activeWindow();
}

// Buttons are numbered from 1 in the order given. An enter or escape number outside 1..size is
// ignored, and closing the box without clicking a listed button returns escapeButton.
int RunGeneric(const std::string& title, const std::string& text,
               const std::vector<std::string>& buttons, int enterButton, int escapeButton) {
    QMessageBox box(QMessageBox::Warning, Q(title), Q(text), QMessageBox::NoButton, DialogParent());
    std::vector<QPushButton*> made;
    for (const auto& label : buttons)
        made.push_back(box.addButton(Q(label), QMessageBox::ActionRole));
    if (enterButton >= 1 && enterButton <= int(made.size()))
        box.setDefaultButton(made[enterButton - 1]);
    if (escapeButton >= 1 && escapeButton <= int(made.size()))
        box.setEscapeButton(made[escapeButton - 1]);
    box.exec();
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i])
            return int(i) + 1;
    return escapeButton;
}

QString FilterText(const std::string& filter) {
    // For "*.txt" the dialog gets "*.txt (*.txt);;All files (*)": the given pattern first, with a
    // choice of every file after it.
    return Q(filter) + " (" + Q(filter) + ");;All files (*)";
}

} // namespace

int MessagePopup(const std::string& title, const std::string& text) {
    if (PopupScriptActive()) {
        Record(PopupKind::Message, title, text);
        return 0;
    }
    QMessageBox::information(DialogParent(), Q(title), Q(text));
    return 0;
}

int ConfirmPopup(const std::string& title, const std::string& text, ConfirmDefault enter) {
    const bool yes = enter == ConfirmDefault::Yes;
    if (PopupScriptActive()) {
        // The log keeps what Enter would answer (1 yes, 0 no), but the reply is 1 only for a
        // queued nonzero answer; without one it is no.
        Record(PopupKind::Confirm, title, text, {}, {}, yes ? 1 : 0);
        const Answer* a = TakeAnswer(PopupKind::Confirm);
        return a && a->number ? 1 : 0;
    }
    return QMessageBox::question(DialogParent(), Q(title), Q(text),
                                 QMessageBox::Yes | QMessageBox::No,
                                 yes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes
               ? 1
               : 0;
}

int PromptPopup(const std::string& title, const std::string& message, std::string* answer,
                int maxLen) {
    std::string text;
    if (PopupScriptActive()) {
        Record(PopupKind::Prompt, title, message);
        const Answer* a = TakeAnswer(PopupKind::Prompt);
        if (!a)
            return -1;
        text = a->text;
    } else {
        QInputDialog dialog(DialogParent());
        dialog.setWindowTitle(Q(title));
        dialog.setLabelText(Q(message));
        dialog.setInputMode(QInputDialog::TextInput);
        if (auto* edit = dialog.findChild<QLineEdit*>())
            edit->setMaxLength(maxLen);
        if (dialog.exec() != QDialog::Accepted)
            return -1;
        text = dialog.textValue().toStdString();
    }
    // The limit is applied after either path, so a scripted answer is cut as typed text would be:
    // maxLen 4 turns "ABCDEF" into "ABCD". A cancel leaves answer untouched.
    if (maxLen >= 0 && int(text.size()) > maxLen)
        text.resize(size_t(maxLen));
    *answer = text;
    return 0;
}

int GenericMessagePopup(const std::string& title, const std::string& text,
                        const std::vector<std::string>& buttons, int enterButton,
                        int escapeButton) {
    if (PopupScriptActive()) {
        Record(PopupKind::Generic, title, text, buttons);
        const Answer* a = TakeAnswer(PopupKind::Generic);
        return a ? a->number : escapeButton;
    }
    return RunGeneric(title, text, buttons, enterButton, escapeButton);
}

int FileSelectPopup(const std::string& defaultDir, const std::string& defaultName,
                    const std::string& filter, const std::string& title, FileMode mode,
                    std::string* path) {
    if (PopupScriptActive()) {
        // The log keeps the default file name as text and the starting folder as directory.
        Record(PopupKind::FileSelect, title, defaultName, {}, defaultDir);
        const Answer* a = TakeAnswer(PopupKind::FileSelect);
        // A scripted result of zero or below is returned as given and leaves path unchanged; only
        // a positive result writes the queued path.
        if (!a || a->number <= 0)
            return a ? a->number : FileSelectNone;
        *path = a->text;
        return a->number;
    }
    QString start = Q(defaultDir);
    if (!defaultName.empty())
        start += "/" + Q(defaultName);
    // Save mode skips the overwrite question, so the caller decides what to do with an existing
    // file from the FileSelectExisting result.
    QString chosen =
        mode == FileMode::Save
            ? QFileDialog::getSaveFileName(DialogParent(), Q(title), start, FilterText(filter),
                                           nullptr, QFileDialog::DontConfirmOverwrite)
            : QFileDialog::getOpenFileName(DialogParent(), Q(title), start, FilterText(filter));
    if (chosen.isEmpty())
        return FileSelectNone;
    *path = chosen.toStdString();
    return QFileInfo::exists(chosen) ? FileSelectExisting : FileSelectNew;
}

void FileSelectPopupThen(const std::string& defaultDir, const std::string& defaultName,
                         const std::string& filter, const std::string& title, FileMode mode,
                         std::function<void(int, const std::string&)> then) {
    // Under the script the answer comes from FileSelectPopup at once, so then runs before this
    // returns, unlike on the dialog path.
    if (PopupScriptActive()) {
        std::string path;
        const int result = FileSelectPopup(defaultDir, defaultName, filter, title, mode, &path);
        then(result, path);
        return;
    }
    QString start = Q(defaultDir);
    if (!defaultName.empty())
        start += "/" + Q(defaultName);
    auto* dialog = new QFileDialog(DialogParent(), Q(title), start, FilterText(filter));
    // The dialog deletes itself when closed, and the lambda holds its own copy of then, so nothing
    // the caller passed must outlive the call; open() returns at once.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (mode == FileMode::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, then](int accepted) {
        const QStringList chosen = dialog->selectedFiles();
        // A rejected dialog and an accepted one with no usable name both report FileSelectNone
        // with an empty path.
        if (!accepted || chosen.isEmpty() || chosen.first().isEmpty()) {
            then(FileSelectNone, "");
            return;
        }
        then(QFileInfo::exists(chosen.first()) ? FileSelectExisting : FileSelectNew,
             chosen.first().toStdString());
    });
    dialog->open();
}

int ColorSelectPopup(const std::string& title, int initial, int* color) {
    if (PopupScriptActive()) {
        Record(PopupKind::ColorSelect, title, {});
        const Answer* a = TakeAnswer(PopupKind::ColorSelect);
        if (!a)
            return 0;
        *color = a->number;
        return 1;
    }
    // The 0xRRGGBB integer is split into channels, e.g. 0x336699 gives red 0x33, green 0x66 and
    // blue 0x99; the chosen colour is packed back the same way.
    QColor start((initial >> 16) & 0xFF, (initial >> 8) & 0xFF, initial & 0xFF);
    QColor chosen = QColorDialog::getColor(start, DialogParent(), Q(title));
    if (!chosen.isValid())
        return 0;
    *color = (chosen.red() << 16) | (chosen.green() << 8) | chosen.blue();
    return 1;
}

int PrintDialogPopup(std::string* printerName) {
    InstallSystemPrinter();
    if (PopupScriptActive()) {
        Record(PopupKind::Print, "Print", {});
        const Answer* a = TakeAnswer(PopupKind::Print);
        if (!a)
            return 0;
        *printerName = a->text;
        return 1;
    }
    QPrinter printer;
    QPrintDialog dialog(&printer, DialogParent());
    // A printer set to write PDF is named through PdfPrinterName from its output file; any other
    // printer is named by its own name.
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    *printerName = printer.outputFormat() == QPrinter::PdfFormat
                       ? PdfPrinterName(printer.outputFileName().toStdString())
                       : printer.printerName().toStdString();
    return 1;
}

// Clears queue, log and watcher, so each test starts with no answers or records left from the one
// before.
void PopupScriptStart() {
    Script& s = TheScript();
    s.active = true;
    s.answers.clear();
    s.log.clear();
    s.watcher = nullptr;
}

void PopupScriptWatch(void (*watcher)(const PopupRecord&)) {
    TheScript().watcher = watcher;
}

// Only switches the script off; queued answers and the log stay until the next PopupScriptStart or
// PopupLogClear.
void PopupScriptStop() {
    TheScript().active = false;
}

bool PopupScriptActive() {
    return TheScript().active;
}

void PopupAnswerButton(int button) {
    TheScript().answers.push_back({PopupKind::Generic, button, {}});
}

void PopupAnswerConfirm(int yes) {
    TheScript().answers.push_back({PopupKind::Confirm, yes, {}});
}

void PopupAnswerText(const std::string& text) {
    TheScript().answers.push_back({PopupKind::Prompt, 0, text});
}

// result is what the FileSelectPopup taking this answer returns; the path is handed over only when
// result is positive.
void PopupAnswerPath(const std::string& path, int result) {
    TheScript().answers.push_back({PopupKind::FileSelect, result, path});
}

void PopupAnswerColor(int color) {
    TheScript().answers.push_back({PopupKind::ColorSelect, color, {}});
}

void PopupAnswerPrinter(const std::string& printerName) {
    TheScript().answers.push_back({PopupKind::Print, 1, printerName});
}

int PopupAnswersLeft() {
    return int(TheScript().answers.size());
}

const std::vector<PopupRecord>& PopupLog() {
    return TheScript().log;
}

void PopupLogClear() {
    TheScript().log.clear();
}

// Right-click help: shows text in a message popup and returns true so the caller stops handling
// the event; any other event returns false and shows nothing.
bool Help(Ev event, const char* text, const char* title) {
    if (event != Ev::RightClick)
        return false;
    MessagePopup(title, text);
    return true;
}
