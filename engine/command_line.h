// Taking apart the command lines stored in Uninstall entries.
#pragma once

#include <string>

// The program path at the start of a command line, or "": the quoted path, or
// the text through the right-most program extension (.exe, .bat, ...) that
// ends a word, or the first word.
std::string extractExePath(const std::string& commandLine);
