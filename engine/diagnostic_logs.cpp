/*
 * Appends lines to the two logs in the application folder, trimming a file before each write once
 * it passes its cap so that only its last bytes stay. Detection records are compact JSON objects
 * with a UTC timestamp in milliseconds.
 */
#include "engine/diagnostic_logs.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "engine/application_folder.h"

namespace {

// startup.log is cut to 32 KiB once above 64 KiB, detection.log to 512 KiB once above 1 MiB.
constexpr qint64 kStartupLogCap = 65536;
constexpr qint64 kStartupLogTail = 32768;
constexpr qint64 kDetectionLogCap = 1048576;
constexpr qint64 kDetectionLogTail = 524288;

// Line ends are CR LF on disk, LF in memory, as a Windows text-mode stream has them.
QByteArray toDisk(QByteArray text) { return text.replace("\n", "\r\n"); }

// Cuts the file to the last tailBytes of its text once it is larger than capBytes.
void cutToTail(const QString& path, qint64 capBytes, qint64 tailBytes) {
    QFile file(path);
    if (!file.exists() || file.size() <= capBytes) return;
    if (!file.open(QIODevice::ReadOnly)) return;
    // The tail is counted in LF-only bytes; written back with CR LF it grows by one byte per line
    // kept.
    QByteArray text = file.readAll().replace("\r\n", "\n");
    file.close();
    if (text.size() > tailBytes) text = text.right(tailBytes);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(toDisk(text));
}

void appendLine(const QString& path, qint64 capBytes, qint64 tailBytes, const QString& line) {
    // Trimming comes before the append, so a file can stand above its cap by the line just written
    // until the next call.
    cutToTail(path, capBytes, tailBytes);
    QFile file(path);
    // A file that cannot be opened drops the line without any report to the caller.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    file.write(toDisk(line.toUtf8() + '\n'));
}

}  // namespace

void appendStartupLog(const QString& line) {
    appendLine(applicationFolder() + "/startup.log", kStartupLogCap, kStartupLogTail, line);
}

void logDetectionEvent(const QString& rule, const QString& event, const QString& detail) {
    QJsonObject record;
    record["ts"] = QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'");
    record["rule"] = rule;
    record["event"] = event;
    record["detail"] = detail;
    const QString line = QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
    appendLine(applicationFolder() + "/detection.log", kDetectionLogCap, kDetectionLogTail, line);
}
