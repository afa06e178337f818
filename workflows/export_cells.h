// How one value is written into the CSV and text exports (the list and the
// operation history). Values come from the registry and the disk: a value that
// a spreadsheet would run as a formula is defused, and in the text formats a
// value can add neither columns nor rows.
#pragma once

#include <QString>

// The history's CSV quoting: quotes doubled and the whole field quoted, after
// the formula guard.
QString csvQuote(const QString& field);
// The list's CSV cell: the formula guard, then quoted only when it holds a
// comma, a double quote, a line feed or a carriage return.
QString csvCell(const QString& value);
// The list's text cell: the formula guard, and tabs and line breaks as blanks.
QString textCell(const QString& value);
// A value for a text export line: tabs and line breaks written as blanks.
QString singleLine(const QString& value);
// An apostrophe in front of a value starting with =, +, - or @.
QString formulaGuard(const QString& value);
