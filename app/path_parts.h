// A Windows path taken apart where a reader sees its pieces: its root and
// its folders, each with the separators that follow it.
#pragma once

#include <QString>
#include <QStringList>

bool isPathSeparator(QChar c);

struct PathParts {
    QString root;         // "C:\", "\\server\share\", a leading separator, or nothing
    QStringList folders;  // the rest, each folder with the separators after it
};

// path == root + folders joined.
PathParts splitPath(const QString& path);
