// Modal popups: the one place through which the tool asks the operator.
// Under test a script answers them and records every one, so nothing blocks.
#pragma once
#include <string>
#include <vector>

int MessagePopup(const std::string& title, const std::string& text);
// The answer Enter gives; a question whose yes destroys data defaults to no.
enum class ConfirmDefault { Yes, No };
// 1 for yes, 0 for no.
int ConfirmPopup(const std::string& title, const std::string& text,
                 ConfirmDefault enter = ConfirmDefault::Yes);
// 0 with the typed text in answer (at most maxLen characters), negative when cancelled.
int PromptPopup(const std::string& title, const std::string& message, std::string* answer,
                int maxLen);
// Button numbers count from 1; Enter chooses enterButton, Escape escapeButton.
int GenericMessagePopup(const std::string& title, const std::string& text,
                        const std::vector<std::string>& buttons, int enterButton, int escapeButton);

enum class FileMode { Load, Save };
enum { FileSelectNone = 0, FileSelectExisting = 1, FileSelectNew = 2 };
// Returns FileSelectNone when cancelled, FileSelectExisting or FileSelectNew
// with the chosen path, negative on error.
int FileSelectPopup(const std::string& defaultDir, const std::string& defaultName,
                    const std::string& filter, const std::string& title, FileMode mode,
                    std::string* path);

// 1 with the picked colour (0xRRGGBB) in color, 0 when cancelled; the
// chooser starts at initial.
int ColorSelectPopup(const std::string& title, int initial, int* color);

// The standard print dialog, used only to choose a printer: 1 with the chosen
// printer's name (see platform/report.h), 0 when cancelled.
int PrintDialogPopup(std::string* printerName);

// --- script mode -----------------------------------------------------------

enum class PopupKind { Message, Confirm, Prompt, Generic, FileSelect, ColorSelect, Print };

struct PopupRecord {
    PopupKind kind;
    std::string title;
    std::string text; // the message; the default file name for file selection
    std::vector<std::string> buttons;
    std::string directory; // the starting folder of file selection
    int enterAnswer = 0;   // confirm: what Enter answers (1 yes, 0 no)
};

// Starts answering popups from the queue (and recording them); clears both.
void PopupScriptStart();
void PopupScriptStop();
bool PopupScriptActive();

// Answers wait in one queue. A popup takes the head only if it is of its kind;
// otherwise, or when the queue is empty, it returns its cancel result:
// confirm 0, prompt negative, generic the escape button, file selection,
// colour selection and the print dialog 0.
void PopupAnswerButton(int button);
void PopupAnswerConfirm(int yes);
void PopupAnswerText(const std::string& text);
void PopupAnswerPath(const std::string& path, int result);
void PopupAnswerColor(int color);
void PopupAnswerPrinter(const std::string& printerName);
int PopupAnswersLeft();

// Called with every popup as it is recorded, before it takes its answer:
// the test acts where an operator would (a new target, say). Null: none.
void PopupScriptWatch(void (*watcher)(const PopupRecord&));

const std::vector<PopupRecord>& PopupLog();
void PopupLogClear();
