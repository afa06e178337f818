// The few file questions the icon resolution asks, for Windows paths, through
// the platform layer. A path whose volume reports no access (a network path,
// a drive that does not answer) is never touched: every helper answers
// "nothing there" for it before any file-system call, so a hung share cannot
// freeze the table fill.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

// The access status of the volume that holds path (0 accessible, 1 read-only,
// 2 no access), asked for the volume's root: the engine keeps the first answer
// for a root for the whole run, and asked for a missing file it would answer
// "no access" for the whole drive.
int windowsVolumeStatus(const QString& path);

bool windowsPathExists(const QString& path);
bool windowsIsFolder(const QString& path);

// The file's name, its name up to the first ".", and the text after its last ".".
QString windowsFileName(const QString& path);
QString windowsBaseName(const QString& path);
QString windowsSuffix(const QString& path);

struct FolderEntry {
    QString name;
    bool isFolder = false;
    std::uint32_t attributes = 0;  // Windows file attribute bits
};
// The entries of a folder (without "." and ".."); links are listed, never entered.
QList<FolderEntry> folderEntries(const QString& folder);
// The *.exe files directly in a folder as a QDir listing of files gives them
// (no hidden files, no links whose target is gone), in case-sensitive name
// order, each as the folder's path with forward slashes + "/" + its name.
QStringList executablesIn(const QString& folder);

// The picture in a file, decoded by its content; null when the file is larger
// than maxBytes, unreadable or no picture.
QImage readPicture(const QString& path, qint64 maxBytes);
