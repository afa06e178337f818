// The release notes shown at start until the user acknowledges the version.
#pragma once

#include <QString>

// The first "## " section of CHANGELOG.md beside the executable, tidied for
// plain text; the built-in notes when there is none.
QString readChangelog();
// One " [updatePopup] " line with the local time in startup.log.
void popupLog(const QString& message);
