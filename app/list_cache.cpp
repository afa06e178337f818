/*
 * Persists the window's software list as one compact JSON object holding a millisecond timestamp,
 * the items array and a hex SHA-256 digest of the items' compact JSON followed by a key taken from
 * the settings. saveCache replaces the file atomically through QSaveFile. loadCache rejects a file
 * that is oversized, unparsable, more than an hour old, empty or whose digest does not match, and
 * only then replaces softwareList and recomputes itemCount and totalSize. The digest is checked
 * first against the raw items bytes cut out of the file, then against the parsed items serialised
 * again.
 */
#include "app/list_cache.h"

#include <QCryptographicHash>
#include <QtNumeric>
#include <cctype>
#include <cmath>
#include <limits>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>

#include "app/uninstaller_window.h"

namespace {

// 50 MiB cap, checked before the file is read.
constexpr qint64 kMaxCacheBytes = 50 * 1024 * 1024;
// One hour in milliseconds; a cache older than this is ignored.
constexpr qint64 kMaxAgeMs = 3600 * 1000;
// The value used when the "cacheIntegrityKey" setting is absent.
const char* const kDefaultIntegrityKey = "Xj41SlF#.k4B=Re+vIie6Di4=%j*p@1Gore#aQGc%=10iNKB~:JwJh&0wTIk";

QString str(const std::string& s) { return QString::fromStdString(s); }
std::string str(const QJsonValue& v) { return v.toString().toStdString(); }

// The keys here must match those read in fromJson; size is stored as a double and hive as an
// integer.
QJsonObject toJson(const SoftwareInfo& s) {
    return QJsonObject{
        {"displayName", str(s.displayName)},
        {"displayVersion", str(s.displayVersion)},
        {"installDate", str(s.installDate)},
        {"installLocation", str(s.installLocation)},
        {"uninstallString", str(s.uninstallString)},
        {"publisher", str(s.publisher)},
        {"displayIcon", str(s.displayIcon)},
        {"helpLink", str(s.helpLink)},
        {"urlInfoAbout", str(s.urlInfoAbout)},
        {"regPath", str(s.regPath)},
        {"orgPath", str(s.orgPath)},
        {"size", static_cast<double>(s.size.value)},
        {"format_size", str(s.size.text)},
        {"hive", static_cast<qint64>(s.hive)},
        {"isRunningTime", s.isRunningTime},
        {"isSystemComponent", s.isSystemComponent},
        {"isWindowsInstaller", s.isWindowsInstaller},
        {"isOrphaned", s.isOrphaned},
    };
}

// A missing key yields an empty string, 0 or false, because converting an undefined QJsonValue
// gives those defaults.
SoftwareInfo fromJson(const QJsonObject& o) {
    SoftwareInfo s;
    s.displayName = str(o.value(QLatin1StringView("displayName")));
    s.displayVersion = str(o.value(QLatin1StringView("displayVersion")));
    s.installDate = str(o.value(QLatin1StringView("installDate")));
    s.installLocation = str(o.value(QLatin1StringView("installLocation")));
    s.uninstallString = str(o.value(QLatin1StringView("uninstallString")));
    s.publisher = str(o.value(QLatin1StringView("publisher")));
    s.displayIcon = str(o.value(QLatin1StringView("displayIcon")));
    s.helpLink = str(o.value(QLatin1StringView("helpLink")));
    s.urlInfoAbout = str(o.value(QLatin1StringView("urlInfoAbout")));
    s.regPath = str(o.value(QLatin1StringView("regPath")));
    s.orgPath = str(o.value(QLatin1StringView("orgPath")));
    s.size.value = o.value(QLatin1StringView("size")).toDouble();
    s.size.text = str(o.value(QLatin1StringView("format_size")));
    s.hive = o.value(QLatin1StringView("hive")).toInteger();
    s.isRunningTime = o.value(QLatin1StringView("isRunningTime")).toBool();
    s.isSystemComponent = o.value(QLatin1StringView("isSystemComponent")).toBool();
    s.isWindowsInstaller = o.value(QLatin1StringView("isWindowsInstaller")).toBool();
    s.isOrphaned = o.value(QLatin1StringView("isOrphaned")).toBool();
    return s;
}

}  // namespace

QString listCachePath() { return applicationFolder() + "/uninstaller_cache.json"; }

QByteArray cacheIntegrityKey() {
    // The key is read again on every call, so saving and checking both use the current setting; it
    // is hashed as Latin-1 bytes.
    return QSettings("Uninstaller", "uninstaller").value("cacheIntegrityKey", kDefaultIntegrityKey).toString().toLatin1();
}

namespace {

QByteArray digestOfCompactItems(const QByteArray& compactItems) {
    // The items bytes come first and the key bytes after them; toHex gives the 64 characters that
    // itemsAsWritten skips over.
    return QCryptographicHash::hash(compactItems + cacheIntegrityKey(), QCryptographicHash::Sha256).toHex();
}

// The items array exactly as it stands in a file this program wrote (compact,
// keys in Qt's order: integrity, items, timestamp), or null for any other
// shape. Hashing these bytes spares serialising the parsed items again.
QByteArray itemsAsWritten(const QByteArray& file) {
    static const QByteArray head = "{\"integrity\":\"";
    static const QByteArray itemsKey = "\",\"items\":";
    static const QByteArray tail = ",\"timestamp\":";
    // head.size() + 64 skips the 64 hex digits of the digest value, and the items key must follow
    // them exactly.
    if (!file.startsWith(head) || file.mid(head.size() + 64, itemsKey.size()) != itemsKey || !file.endsWith('}'))
        return {};
    const qsizetype start = head.size() + 64 + itemsKey.size();
    // lastIndexOf finds the timestamp key that follows the items, even when an item's string
    // contains the same text.
    const qsizetype end = file.lastIndexOf(tail);
    if (end < start) return {};
    // Only digits or minus signs may stand between the timestamp key and the closing brace.
    for (qsizetype i = end + tail.size(); i < file.size() - 1; ++i)
        if (!std::isdigit(static_cast<unsigned char>(file[i])) && file[i] != '-') return {};
    return file.mid(start, end - start);
}

// The "timestamp" as a 64-bit integer, as a variant converts it; a number past
// that range counts as the range's nearest end instead of overflowing.
qint64 cacheTimestamp(const QJsonValue& value) {
    const QVariant v = value.toVariant();
    // Only a double can lie outside the qint64 range; for example, 1e30 gives the maximum instead
    // of an undefined conversion.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::isnan(d)) return 0;
        if (d <= static_cast<double>(std::numeric_limits<qint64>::min())) return std::numeric_limits<qint64>::min();
        if (d >= static_cast<double>(std::numeric_limits<qint64>::max())) return std::numeric_limits<qint64>::max();
    }
    return v.toLongLong();
}

// now - timestamp; a difference past 64 bits is as far as it can go either way.
qint64 cacheAge(qint64 now, qint64 timestamp) {
    qint64 age = 0;
    // For example, now = 0 and timestamp = the minimum overflow: a negative timestamp gives the
    // maximum age, so the cache counts as too old.
    if (qSubOverflow(now, timestamp, &age))
        return timestamp < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return age;
}

}  // namespace

QByteArray cacheDigest(const QJsonArray& items) {
    // The compact form must produce the same bytes that saveCache writes, or a valid file would
    // fail the check.
    return digestOfCompactItems(QJsonDocument(items).toJson(QJsonDocument::Compact));
}

void UninstallerWindow::saveCache() {
    QJsonArray items;
    for (const SoftwareInfo& s : softwareList) items.append(toJson(s));
    // QJsonObject writes its keys sorted, which yields the integrity, items, timestamp layout that
    // itemsAsWritten expects.
    const QJsonObject root{{"timestamp", QDateTime::currentMSecsSinceEpoch()},
                           {"items", items},
                           {"integrity", QString::fromLatin1(cacheDigest(items))}};
    // Written to a temporary file and renamed over the cache, so that a crash
    // never leaves half a cache behind.
    QSaveFile file(listCachePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        appendStartupLog(QString("[cache] OPEN FAILED err=%1 path=%2").arg(file.error()).arg(listCachePath()));
        return;
    }
    qint64 written = file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    // commit moves the temporary file into place; when it fails, the log records -1 bytes.
    if (!file.commit()) written = -1;
    appendStartupLog(QString("[cache] saved %1 bytes").arg(written));
}

bool UninstallerWindow::loadCache() {
    QFile file(listCachePath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    if (file.size() > kMaxCacheBytes) return false;
    const QByteArray bytes = file.readAll();
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (doc.isNull() || !doc.isObject()) return false;
    const QJsonObject root = doc.object();
    const qint64 timestamp = cacheTimestamp(root.value("timestamp"));
    // An age over one hour rejects the cache; a timestamp in the future gives a negative age,
    // which passes this check.
    if (cacheAge(QDateTime::currentMSecsSinceEpoch(), timestamp) > kMaxAgeMs) return false;
    const QJsonArray items = root.value("items").toArray();
    // An empty list is never taken from the cache, so the caller falls back to a live scan.
    if (items.isEmpty()) return false;
    const QByteArray stored = root.value("integrity").toString().toLatin1();
    // The bytes as written match the digest only when they are what was
    // hashed at writing; anything else is judged on the parsed items.
    const QByteArray asWritten = itemsAsWritten(bytes);
    // The raw-bytes test comes first and short-circuits; serialising the parsed items again is
    // needed only for a file in another layout.
    const bool intact = (!asWritten.isNull() && digestOfCompactItems(asWritten) == stored) || cacheDigest(items) == stored;
    if (!intact) {
        // The failure is logged as a detection event with a fixed message, and the caller falls
        // back to a live scan.
        logDetectionEvent("R3", "cache_integrity_fail",
                          QString::fromUtf8("uninstaller_cache.json 完整性校验失败，疑似被篡改或损坏，已回退实时扫描"));
        return false;
    }
    softwareList.clear();
    softwareList.reserve(static_cast<size_t>(items.size()));
    // A non-object item becomes an all-default record through fromJson.
    for (const QJsonValue& item : items) softwareList.push_back(fromJson(item.toObject()));
    itemCount = static_cast<int>(softwareList.size());
    // totalSize is reset and then summed over every loaded record.
    totalSize = ByteSize();
    for (const SoftwareInfo& s : softwareList) totalSize += s.size;
    return true;
}
