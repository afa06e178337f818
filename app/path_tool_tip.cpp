#include "app/path_tool_tip.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QToolTip>

#include "app/path_parts.h"

namespace {

// A tool tip's line holds this many average characters: most install
// folders fit on one line.
constexpr int kLineCharacters = 60;

}  // namespace

QString pathToolTip(const QString& path) {
    if (path.isEmpty()) return QString();
    const QFontMetricsF metrics(QToolTip::font());
    const qreal room = kLineCharacters * metrics.averageCharWidth();
    const PathParts parts = splitPath(path);
    QStringList lines{parts.root};
    for (const QString& folder : parts.folders) {
        // The root never stands alone on a line.
        if (lines.back() == parts.root || metrics.horizontalAdvance(lines.back() + folder) <= room)
            lines.back() += folder;
        else
            lines << folder;
    }
    // A tool tip shows its text as markup when it looks like markup: the
    // path's characters escaped, and the lines kept as they are (a tool tip
    // would wrap its text at blanks of its own choosing otherwise).
    for (QString& line : lines) line = line.toHtmlEscaped();
    return "<p style='white-space:pre'>" + lines.join("<br>") + "</p>";
}
