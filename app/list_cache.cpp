#include "app/list_cache.h"

#include <QCryptographicHash>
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

SoftwareInfo fromJson(const QJsonObject& o) {
    SoftwareInfo s;
    s.displayName = str(o.value("displayName"));
    s.displayVersion = str(o.value("displayVersion"));
    s.installDate = str(o.value("installDate"));
    s.installLocation = str(o.value("installLocation"));
    s.uninstallString = str(o.value("uninstallString"));
    s.publisher = str(o.value("publisher"));
    s.displayIcon = str(o.value("displayIcon"));
    s.helpLink = str(o.value("helpLink"));
    s.urlInfoAbout = str(o.value("urlInfoAbout"));
    s.regPath = str(o.value("regPath"));
    s.orgPath = str(o.value("orgPath"));
    s.size.value = o.value("size").toDouble();
    s.size.text = str(o.value("format_size"));
    s.hive = o.value("hive").toInteger();
    s.isRunningTime = o.value("isRunningTime").toBool();
    s.isSystemComponent = o.value("isSystemComponent").toBool();
    s.isWindowsInstaller = o.value("isWindowsInstaller").toBool();
    s.isOrphaned = o.value("isOrphaned").toBool();
    return s;
}

}  // namespace

QString listCachePath() { return applicationFolder() + "/uninstaller_cache.json"; }

QByteArray cacheIntegrityKey() {
    return QSettings("Uninstaller", "uninstaller").value("cacheIntegrityKey", kDefaultIntegrityKey).toString().toLatin1();
}

QByteArray cacheDigest(const QJsonArray& items) {
    QByteArray data = QJsonDocument(items).toJson(QJsonDocument::Compact) + cacheIntegrityKey();
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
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
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (doc.isNull() || !doc.isObject()) return false;
    const QJsonObject root = doc.object();
    const qint64 timestamp = root.value("timestamp").toVariant().toLongLong();
    if (QDateTime::currentMSecsSinceEpoch() - timestamp > kMaxAgeMs) return false;
    const QJsonArray items = root.value("items").toArray();
    if (items.isEmpty()) return false;
    if (root.value("integrity").toString().toLatin1() != cacheDigest(items)) {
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
