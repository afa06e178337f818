/*
 * Answers file questions for Windows paths through the platform layer, checking the volume's
 * access status before any file-system call. folderEntries lists a folder raw. executablesIn
 * filters that listing down to what a file-only directory listing would show, and readPicture
 * reads a bounded number of bytes and decodes them.
 */
#include "app/appearance/windows_files.h"

#include <QDir>
#include <algorithm>

#include "engine/volume_access.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/types.h"

namespace {

bool reachable(const QString& path) { return windowsVolumeStatus(path) != kNoAccess; }

// An empty path or an unreachable volume reads as invalid attributes, the same answer as a missing
// file, so callers need only one check.
std::uint32_t attributesOf(const QString& path) {
    if (path.isEmpty() || !reachable(path)) return platform::kInvalidFileAttributes;
    return platform::getFileAttributes(path.toStdWString());
}

// Whether a link's target can be opened: reading one byte follows the link.
bool linkTargetExists(const QString& path) {
    std::string byte;
    return platform::readFileBytes(path.toStdWString(), 1, &byte) == platform::kErrorSuccess;
}

}  // namespace

int windowsVolumeStatus(const QString& path) {
    // A drive-letter path is reduced to its root and keeps its own slash: "D:/x/y.exe" asks for
    // "D:/", while "D:" alone asks for "D:\". Other paths, such as UNC ones, are passed whole.
    if (path.size() >= 2 && path[1] == ':') {
        const QChar separator = path.size() >= 3 && (path[2] == '/' || path[2] == '\\') ? path[2] : QChar('\\');
        return volumeAccessStatus((path.left(2) + separator).toStdString());
    }
    return volumeAccessStatus(path.toStdString());
}

bool windowsPathExists(const QString& path) { return attributesOf(path) != platform::kInvalidFileAttributes; }

bool windowsIsFolder(const QString& path) {
    const std::uint32_t attributes = attributesOf(path);
    return attributes != platform::kInvalidFileAttributes && (attributes & platform::kFileAttributeDirectory);
}

QString windowsFileName(const QString& path) {
    // With no separator, lastIndexOf gives −1, so mid(0) returns the whole path.
    const qsizetype slash = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    return path.mid(slash + 1);
}

// This takes the text up to the first dot: "app.setup.exe" gives "app".
QString windowsBaseName(const QString& path) { return windowsFileName(path).section('.', 0, 0); }

QString windowsSuffix(const QString& path) {
    const QString name = windowsFileName(path);
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QList<FolderEntry> folderEntries(const QString& folder) {
    QList<FolderEntry> entries;
    if (folder.isEmpty() || !reachable(folder)) return entries;
    platform::DirectoryListing listing(folder.toStdWString());
    platform::FindData data;
    while (listing.next(&data))
        entries.append({QString::fromStdWString(data.fileName),
                        (data.attributes & platform::kFileAttributeDirectory) != 0, data.attributes});
    return entries;
}

QStringList executablesIn(const QString& folder) {
    // The returned paths use forward slashes and a single trailing slash, while the listing itself
    // reads the folder as given.
    QString base = QDir::cleanPath(QString(folder).replace('\\', '/'));
    if (!base.endsWith('/')) base += '/';
    QStringList names;
    for (const FolderEntry& entry : folderEntries(folder)) {
        if (entry.isFolder || !entry.name.endsWith(".exe", Qt::CaseInsensitive)) continue;
        if (entry.attributes & platform::kFileAttributeHidden) continue;
        // A link whose target is gone is a "system" entry to QDir, which lists files only.
        if ((entry.attributes & platform::kFileAttributeReparsePoint) && !linkTargetExists(base + entry.name))
            continue;
        names << entry.name;
    }
    names.sort(Qt::CaseSensitive);
    QStringList paths;
    for (const QString& name : names) paths << base + name;
    return paths;
}

QImage readPicture(const QString& path, qint64 maxBytes) {
    if (!reachable(path)) return {};
    // Asking for one byte more than the limit shows whether the file is larger: exactly maxBytes
    // passes, and one byte more returns a null image.
    std::string bytes;
    if (platform::readFileBytes(path.toStdWString(), static_cast<std::uint64_t>(maxBytes) + 1, &bytes) !=
            platform::kErrorSuccess ||
        static_cast<qint64>(bytes.size()) > maxBytes)
        return {};
    return QImage::fromData(QByteArray::fromStdString(bytes));
}
