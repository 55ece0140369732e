/*
 * Reads standard input for the command-line modes, turning terminal echo off only around one
 * secret line and restoring the saved terminal settings after the read.
 */
#include "platform/console.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

bool StandardInputIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
}

bool ReadSecretLine(const char* prompt, std::string* line) {
    // Piped input has no echo to hide, so it is read plainly and no prompt is printed.
    if (!StandardInputIsTerminal())
        return bool(std::getline(std::cin, *line));
    std::fputs(prompt, stderr);
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= tcflag_t(~ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    bool read = bool(std::getline(std::cin, *line));
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputs("\n", stderr);
    return read;
}
