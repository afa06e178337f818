// The operation history op_history.log: one JSON object per line, oldest
// first, in the application's local data folder. The history dialog reads it.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include "app/uninstaller_window.h"

namespace {

constexpr qint64 kHistoryCap = 2097152;   // the file is cut once it is larger than this
constexpr qint64 kHistoryTail = 1048576;  // and keeps about this much of its newest text

// Line ends are CR LF on disk and LF in memory, as a Windows text-mode stream has them.
QByteArray toDisk(QByteArray text) { return text.replace("\n", "\r\n"); }

// The last tailBytes of text, moved forward to the next line start so that no
// record is kept in part (an unbroken tail line counts as a whole record).
QByteArray wholeLinesTail(const QByteArray& text, qint64 tailBytes) {
    if (text.size() <= tailBytes) return text;
    const qsizetype start = text.size() - tailBytes;
    if (text.at(start - 1) == '\n') return text.mid(start);
    const qsizetype lineEnd = text.indexOf('\n', start);
    return lineEnd < 0 ? QByteArray() : text.mid(lineEnd + 1);
}

// Cuts an oversized history to its newest records. Any failure leaves it as it is.
void cutHistory(const QString& path) {
    QFile file(path);
    if (!file.exists() || file.size() <= kHistoryCap) return;
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray text = file.readAll().replace("\r\n", "\n");
    file.close();
    const QByteArray kept = wholeLinesTail(text, kHistoryTail);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(toDisk(kept));
}

// Whether the file's last line lacks its line end (a damaged history): the
// next record then starts a line of its own, so that it is not lost with it.
bool endsInsideLine(const QString& path) {
    QFile file(path);
    if (file.size() == 0 || !file.open(QIODevice::ReadOnly) || !file.seek(file.size() - 1)) return false;
    return file.read(1) != "\n";
}

}  // namespace

QString UninstallerWindow::historyLogPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return folder.isEmpty() ? QString() : folder + "/op_history.log";
}

void UninstallerWindow::appendHistory(const QString& op, const QString& name, bool success, const QString& detail) {
    const QString path = historyLogPath();
    if (path.isEmpty()) return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    cutHistory(path);

    // Qt's JSON writer sorts the keys (detail, name, op, success, ts), keeps
    // non-ASCII text as UTF-8 and escapes quotes, backslashes and every control
    // character, line breaks included, so a record is always one line.
    QJsonObject record;
    record["ts"] = QDateTime::currentDateTime().toString("yyyy-MM-dd'T'HH:mm:ss.zzz");
    record["op"] = op;
    record["name"] = name;
    record["success"] = success;
    record["detail"] = detail;
    const QByteArray line = QJsonDocument(record).toJson(QJsonDocument::Compact);

    const bool newLineFirst = endsInsideLine(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    file.write((newLineFirst ? "\r\n" : "") + line + "\r\n");
}
