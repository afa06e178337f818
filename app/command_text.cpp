/*
 * Three string helpers for the command texts the window shows and opens. Each looks only at the
 * first and last characters, the first closing quote and, for an unquoted command, the first
 * ".exe". None of them handles escapes or nested quotes.
 */
#include "app/command_text.h"

QString stripMatchingQuotes(QString text) {
    if (text.size() >= 2 && ((text.startsWith('"') && text.endsWith('"')) ||
                             (text.startsWith('\'') && text.endsWith('\''))))
        return text.mid(1, text.size() - 2);
    // A lone quote counts as an empty quoted text, so it gives "" rather than the quote itself.
    if (text.size() == 1 && (text == "\"" || text == "'")) return QString();
    return text;
}

QString exePathFromCommand(const QString& command) {
    if (command.isEmpty()) return {};
    const QString t = command.trimmed();
    // A quoted start: the path runs to the next quote. Without one, it is everything after the
    // opening quote.
    if (t.startsWith('"')) {
        const qsizetype close = t.indexOf('"', 1);
        return close < 0 ? t.mid(1) : t.mid(1, close - 1);
    }
    // Unquoted: the path ends at the first space after ".exe" (any case), so "C:\Program
    // Files\x.exe /S" gives "C:\Program Files\x.exe". Without ".exe" it ends at the first space.
    const qsizetype exe = t.indexOf(".exe", 0, Qt::CaseInsensitive);
    const qsizetype space = t.indexOf(' ', exe < 0 ? 0 : exe + 4);
    return space < 0 ? t : t.left(space);
}

QString displayUninstallCommand(const QString& command) {
    QString text = command.trimmed();
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"')) return text.mid(1, text.size() - 2).trimmed();
    if (text.startsWith('"')) {
        const qsizetype close = text.indexOf('"', 1);
        // An empty pair of quotes, or a quoted part that runs on into more
        // text, is shown as it stands.
        if (close >= 2 && close + 1 < text.size() && text.at(close + 1).isSpace()) {
            // The closing quote goes first, so that its index is still right. Removing the opening
            // quote first would shift it by one.
            text.remove(close, 1);
            text.remove(0, 1);
        }
    }
    return text;
}
