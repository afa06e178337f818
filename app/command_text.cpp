#include "app/command_text.h"

QString stripMatchingQuotes(QString text) {
    if (text.size() >= 2 && ((text.startsWith('"') && text.endsWith('"')) ||
                             (text.startsWith('\'') && text.endsWith('\''))))
        return text.mid(1, text.size() - 2);
    if (text.size() == 1 && (text == "\"" || text == "'")) return QString();
    return text;
}

QString exePathFromCommand(const QString& command) {
    if (command.isEmpty()) return {};
    const QString t = command.trimmed();
    if (t.startsWith('"')) {
        const qsizetype close = t.indexOf('"', 1);
        return close < 0 ? t.mid(1) : t.mid(1, close - 1);
    }
    const qsizetype exe = t.indexOf(".exe", 0, Qt::CaseInsensitive);
    const qsizetype space = t.indexOf(' ', exe < 0 ? 0 : exe + 4);
    return space < 0 ? t : t.left(space);
}
