/*
 * Prepares single values for the exports. formulaGuard prefixes an apostrophe to values that a
 * spreadsheet would run as formulas. Each cell function applies that guard first, then quotes the
 * value for CSV or turns tabs and line breaks into blanks for text.
 */
#include "workflows/export_cells.h"

QString formulaGuard(const QString& value) {
    if (value.isEmpty()) return value;
    const QChar first = value.front();
    // For example, "-5" becomes "'-5" and "=SUM(A1)" becomes "'=SUM(A1)".
    if (first == u'=' || first == u'+' || first == u'-' || first == u'@') return u'\'' + value;
    return value;
}

QString singleLine(const QString& value) {
    QString line = value;
    for (QChar& c : line)
        if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
    return line;
}

QString csvQuote(const QString& field) {
    QString quoted = formulaGuard(field);
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvCell(const QString& value) {
    QString cell = formulaGuard(value);
    // For example, a,b becomes "a,b", and say "hi" becomes "say ""hi""".
    if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r')) {
        cell.replace(u'"', QStringLiteral("\"\""));
        cell = u'"' + cell + u'"';
    }
    return cell;
}

QString textCell(const QString& value) { return singleLine(formulaGuard(value)); }
