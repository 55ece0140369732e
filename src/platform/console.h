// Standard input of the command-line modes.
#pragma once
#include <string>

bool StandardInputIsTerminal();
// Prints the prompt on standard error when the input is a terminal and
// reads one line without echoing it; false at the end of input.
bool ReadSecretLine(const char* prompt, std::string* line);
