/*
 * Writes the whole text through QSaveFile, with an optional byte order mark and each LF turned
 * into CR LF, committing only after a complete write.
 */
#include "workflows/text_file.h"

#include <QSaveFile>

bool writeTextFile(const QString& path, const QString& text, bool byteOrderMark) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes = byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += text.toUtf8().replace("\n", "\r\n");
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
