// Taking apart the command texts the window shows and opens.
#pragma once

#include <QString>

// The text without one pair of enclosing double or single quotes.
QString stripMatchingQuotes(QString text);
// The program path at the start of a command line; "" for an empty command.
QString exePathFromCommand(const QString& command);
// The uninstall command as it is shown to the user: the command trimmed, the
// quotes around the program path dropped, nothing else changed.
QString displayUninstallCommand(const QString& command);
