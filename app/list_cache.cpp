#include "app/list_cache.h"

#include <QCryptographicHash>
#include <QtNumeric>
#include <cctype>
#include <cmath>
#include <iterator>
#include <limits>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>

#include "app/uninstaller_window.h"

namespace {

constexpr qint64 kMaxCacheBytes = 50 * 1024 * 1024;
constexpr qint64 kMaxAgeMs = 3600 * 1000;
const char* const kDefaultIntegrityKey = "Xj41SlF#.k4B=Re+vIie6Di4=%j*p@1Gore#aQGc%=10iNKB~:JwJh&0wTIk";

QString str(const std::string& s) { return QString::fromStdString(s); }
std::string str(const QJsonValue& v) { return v.toString().toStdString(); }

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

// The item keys in the order Qt keeps an object's keys (sorted), each with
// the member it is read into.
enum class Field {
    DisplayIcon, DisplayName, DisplayVersion, FormatSize, HelpLink, Hive, InstallDate, InstallLocation,
    IsOrphaned, IsRunningTime, IsSystemComponent, IsWindowsInstaller, OrgPath, Publisher, RegPath, Size,
    UninstallString, UrlInfoAbout, Count
};
const QLatin1StringView kFieldNames[] = {
    QLatin1StringView("displayIcon"),       QLatin1StringView("displayName"),
    QLatin1StringView("displayVersion"),    QLatin1StringView("format_size"),
    QLatin1StringView("helpLink"),          QLatin1StringView("hive"),
    QLatin1StringView("installDate"),       QLatin1StringView("installLocation"),
    QLatin1StringView("isOrphaned"),        QLatin1StringView("isRunningTime"),
    QLatin1StringView("isSystemComponent"), QLatin1StringView("isWindowsInstaller"),
    QLatin1StringView("orgPath"),           QLatin1StringView("publisher"),
    QLatin1StringView("regPath"),           QLatin1StringView("size"),
    QLatin1StringView("uninstallString"),   QLatin1StringView("urlInfoAbout"),
};
static_assert(std::size(kFieldNames) == static_cast<size_t>(Field::Count));

// The field a key names, looked for first where the previous key's successor
// stands (a file this program wrote holds every key once, in this order);
// Field::Count for a key that names none.
Field fieldOf(const QString& key, int& next) {
    constexpr int count = static_cast<int>(Field::Count);
    for (int step = 0; step < count; ++step) {
        const int i = (next + step) % count;
        if (key == kFieldNames[i]) {
            next = i + 1;
            return static_cast<Field>(i);
        }
    }
    return Field::Count;
}

// A record from an item in one walk over its keys: a missing string reads as
// empty, a missing number as 0 and a missing boolean as false.
SoftwareInfo fromJson(const QJsonObject& o) {
    SoftwareInfo s;
    int next = 0;
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        const QJsonValue v = it.value();
        switch (fieldOf(it.key(), next)) {
        case Field::DisplayIcon: s.displayIcon = str(v); break;
        case Field::DisplayName: s.displayName = str(v); break;
        case Field::DisplayVersion: s.displayVersion = str(v); break;
        case Field::FormatSize: s.size.text = str(v); break;
        case Field::HelpLink: s.helpLink = str(v); break;
        case Field::Hive: s.hive = v.toInteger(); break;
        case Field::InstallDate: s.installDate = str(v); break;
        case Field::InstallLocation: s.installLocation = str(v); break;
        case Field::IsOrphaned: s.isOrphaned = v.toBool(); break;
        case Field::IsRunningTime: s.isRunningTime = v.toBool(); break;
        case Field::IsSystemComponent: s.isSystemComponent = v.toBool(); break;
        case Field::IsWindowsInstaller: s.isWindowsInstaller = v.toBool(); break;
        case Field::OrgPath: s.orgPath = str(v); break;
        case Field::Publisher: s.publisher = str(v); break;
        case Field::RegPath: s.regPath = str(v); break;
        case Field::Size: s.size.value = v.toDouble(); break;
        case Field::UninstallString: s.uninstallString = str(v); break;
        case Field::UrlInfoAbout: s.urlInfoAbout = str(v); break;
        case Field::Count: break;  // a key of no member
        }
    }
    return s;
}

}  // namespace

QString listCachePath() { return applicationFolder() + "/uninstaller_cache.json"; }

QByteArray cacheIntegrityKey() {
    return QSettings("Uninstaller", "uninstaller").value("cacheIntegrityKey", kDefaultIntegrityKey).toString().toLatin1();
}

namespace {

// SHA-256 over the items' compact JSON and the key, hashed where they lie.
QByteArray digestOfCompactItems(QByteArrayView compactItems) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(compactItems);
    hash.addData(cacheIntegrityKey());
    return hash.result().toHex();
}

// The items array exactly as it stands in a file this program wrote (compact,
// keys in Qt's order: integrity, items, timestamp), as a view into the file,
// or null for any other shape. Hashing these bytes spares serialising the
// parsed items again.
QByteArrayView itemsAsWritten(const QByteArray& file) {
    static const QByteArray head = "{\"integrity\":\"";
    static const QByteArray itemsKey = "\",\"items\":";
    static const QByteArray tail = ",\"timestamp\":";
    if (!file.startsWith(head) || file.mid(head.size() + 64, itemsKey.size()) != itemsKey ||
        !file.endsWith('}'))
        return {};
    const qsizetype start = head.size() + 64 + itemsKey.size();
    const qsizetype end = file.lastIndexOf(tail);
    if (end < start) return {};
    for (qsizetype i = end + tail.size(); i < file.size() - 1; ++i)
        if (!std::isdigit(static_cast<unsigned char>(file[i])) && file[i] != '-') return {};
    return QByteArrayView(file).sliced(start, end - start);
}

// The "timestamp" as a 64-bit integer, as a variant converts it; a number past
// that range counts as the range's nearest end instead of overflowing.
qint64 cacheTimestamp(const QJsonValue& value) {
    const QVariant v = value.toVariant();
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
    if (qSubOverflow(now, timestamp, &age))
        return timestamp < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return age;
}

}  // namespace

QByteArray cacheDigest(const QJsonArray& items) {
    return digestOfCompactItems(QJsonDocument(items).toJson(QJsonDocument::Compact));
}

void UninstallerWindow::saveCache() {
    QJsonArray items;
    for (const SoftwareInfo& s : softwareList) items.append(toJson(s));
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
    if (cacheAge(QDateTime::currentMSecsSinceEpoch(), timestamp) > kMaxAgeMs) return false;
    const QJsonArray items = root.value("items").toArray();
    if (items.isEmpty()) return false;
    const QByteArray stored = root.value("integrity").toString().toLatin1();
    // The bytes as written match the digest only when they are what was
    // hashed at writing; anything else is judged on the parsed items.
    const QByteArrayView asWritten = itemsAsWritten(bytes);
    const bool intact = (!asWritten.isNull() && digestOfCompactItems(asWritten) == stored) || cacheDigest(items) == stored;
    if (!intact) {
        logDetectionEvent("R3", "cache_integrity_fail",
                          QString::fromUtf8("uninstaller_cache.json 完整性校验失败，疑似被篡改或损坏，已回退实时扫描"));
        return false;
    }
    softwareList.clear();
    softwareList.reserve(static_cast<size_t>(items.size()));
    for (const QJsonValue& item : items) softwareList.push_back(fromJson(item.toObject()));
    itemCount = static_cast<int>(softwareList.size());
    totalSize = ByteSize();
    for (const SoftwareInfo& s : softwareList) totalSize += s.size;
    return true;
}
