// The two logs beside the executable: startup.log (free text lines) and
// detection.log (one JSON object per line for each operation a protection
// rule blocked). Both are fire-and-forget and keep themselves small.
#pragma once

#include <QString>

void appendStartupLog(const QString& line);
void logDetectionEvent(const QString& rule, const QString& event, const QString& detail);
