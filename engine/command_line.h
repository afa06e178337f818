// Taking apart the command lines stored in Uninstall entries.
#pragma once

#include <string>

// The program path at the start of a command line, or "": the quoted path, or
// the text through the right-most program extension (.exe, .bat, ...) that
// ends a word, or the first word.
std::string extractExePath(const std::string& commandLine);

// The file a DisplayIcon value names: the value without its trailing icon
// index ("," then optional blanks, an optional "-", digits and optional blanks
// at the very end), without blanks around it and without enclosing quotes. A
// comma anywhere else is part of the path: "E:\Apps\Draw, Paint & Print\dpp.exe,0"
// names "E:\Apps\Draw, Paint & Print\dpp.exe".
std::string displayIconFile(const std::string& displayIcon);
// The icon index at the end of a DisplayIcon value (-101 for "app.exe,-101");
// 0 when it has none.
int displayIconIndex(const std::string& displayIcon);
