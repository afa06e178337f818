/*
 * Turns an icon location (path, index) into an image, caches it, and draws a placeholder when
 * nothing visible turns up. extractIconImage tries several sources in turn: a picture-named file
 * read as a picture, any other non-module file read as a picture, then the shell extraction at 64
 * px, large and small. loadIconCached stores each result under a mutex so the GUI thread and the
 * loader thread share it. iconForSoftware and listIconForSoftware ask resolveIcon with different
 * effort and fall back to the placeholder, and iconDebugLog writes only while a marker file is
 * present.
 */
#include "app/appearance/icon_cache.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <atomic>

#include "app/appearance/icon_resolution.h"
#include "app/appearance/windows_files.h"
#include "engine/engine.h"

namespace {

// Lives for the whole process and only grows, since nothing shown removes entries; every access
// holds iconCacheMutex.
QHash<QString, QImage>& iconCache() {
    static QHash<QString, QImage> cache;
    return cache;
}

QMutex& iconCacheMutex() {
    static QMutex mutex;
    return mutex;
}

// Files with these suffixes skip the read-as-picture attempt and go straight to the shell
// extraction.
const QStringList& moduleIconSuffixes() {
    static const QStringList suffixes = {"exe", "dll", "ocx", "cpl", "scr", "icl", "mui", "drv", "sys", "ime", "fon"};
    return suffixes;
}

constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;       // files of other kinds decoded as pictures
constexpr qint64 kMaxPicturePathBytes = 1024 * 1024 * 1024;  // files named as pictures

const QColor placeholderColors[12] = {
    {45, 108, 223}, {40, 167, 69}, {217, 74, 60},  {245, 166, 35}, {142, 68, 173}, {23, 162, 184},
    {224, 90, 138}, {93, 109, 126}, {39, 174, 96}, {192, 57, 43},  {230, 116, 0},  {108, 92, 231},
};

// An image that decodes but is all transparent counts as no icon, so the next source is tried.
QImage visibleOrNull(const QImage& image) { return imageHasVisiblePixels(image) ? image : QImage(); }

}  // namespace

namespace {
// -1 until the marker file was looked for, then 0 or 1. The GUI thread and the
// icon thread may both look at first; they find the same answer.
std::atomic<int> iconLogSwitch{-1};
}  // namespace

void iconDebugLog(const QString& message) {
    int on = iconLogSwitch.load();
    if (on < 0) {
        on = QFileInfo::exists(applicationFolder() + "/icon_debug.on") ? 1 : 0;
        iconLogSwitch.store(on);
    }
    if (on) appendStartupLog("[icon] " + message);
}

void forgetIconLogSwitch() { iconLogSwitch.store(-1); }

// The lock is released during extraction, so a slow file doesn't block other lookups. Two threads
// asking for a key at the same moment may both extract it, and the later insert replaces the
// earlier result.
QImage loadIconCached(const QString& path, int index) {
    if (path.isEmpty()) return {};
    // Path and index form one key, so index 3 of a file is stored under the path followed by "|3".
    const QString key = path + "|" + QString::number(index);
    {
        QMutexLocker lock(&iconCacheMutex());
        auto it = iconCache().constFind(key);
        if (it != iconCache().constEnd()) return *it;
    }
    QImage image = extractIconImage(path, index);
    QMutexLocker lock(&iconCacheMutex());
    iconCache().insert(key, image);
    return image;
}

bool imageHasVisiblePixels(const QImage& image) {
    if (image.isNull()) return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.width() < 1 || argb.height() < 1) return false;
    // Images over 16000 pixels are sampled on every third row and column: 128 x 128 = 16384 is
    // checked at 43 x 43 points, while 64 x 64 is checked fully. An alpha of 10 or less counts as
    // invisible.
    const int step = static_cast<qint64>(argb.width()) * argb.height() <= 16000 ? 1 : 3;
    for (int y = 0; y < argb.height(); y += step) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); x += step)
            if (qAlpha(line[x]) > 10) return true;
    }
    return false;
}

// Each row copies width 32-bit pixels from the packed argb buffer, row y starting at y * width.
QImage iconToImage(const platform::IconImage& icon) {
    if (icon.isNull()) return {};
    QImage image(icon.width, icon.height, QImage::Format_ARGB32);
    for (int y = 0; y < icon.height; ++y)
        std::memcpy(image.scanLine(y), icon.argb.data() + static_cast<size_t>(y) * icon.width,
                    static_cast<size_t>(icon.width) * 4);
    return image;
}

QImage extractIconImage(const QString& path, int index) {
    if (path.isEmpty()) return {};
    // A hung network share or a drive that does not answer is not touched at all.
    if (windowsVolumeStatus(path) == kNoAccess) return {};
    const QString lower = path.toLower();
    // A picture-named file that yields nothing visible is only logged; it then still goes through
    // the existence check, the non-module picture read and the shell.
    for (const char* suffix : {".ico", ".png", ".bmp", ".jpg", ".jpeg", ".webp"}) {
        if (!lower.endsWith(suffix)) continue;
        if (QImage image = visibleOrNull(readPicture(path, kMaxPicturePathBytes)); !image.isNull()) return image;
        iconDebugLog(QString("img-load miss '%1'").arg(path));
        break;
    }
    if (!windowsPathExists(path)) return {};  // the shell finds no icon in a missing file either
    if (!moduleIconSuffixes().contains(windowsSuffix(path).toLower()))
        if (QImage image = visibleOrNull(readPicture(path, kMaxPictureBytes)); !image.isNull()) return image;
    // The shell is asked only on volumes that answer and can be written.
    if (windowsVolumeStatus(path) != kAccessible) return {};
    // The shell calls get a native path with backslashes; the copy leaves the caller's string
    // untouched.
    const std::wstring native = QString(path).replace('/', '\\').toStdWString();
    if (QImage image = visibleOrNull(iconToImage(platform::shellDefExtractIcon(native, index, 64))); !image.isNull())
        return image;
    if (QImage image = visibleOrNull(iconToImage(platform::extractIconEx(native, index, platform::IconSize::Large)));
        !image.isNull())
        return image;
    return visibleOrNull(iconToImage(platform::extractIconEx(native, index, platform::IconSize::Small)));
}

QIcon makePlaceholderIcon(const QString& name) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // The hash has no seed, so a name always gets the same of the 12 colours; "ab" gives 97 * 31 +
    // 98 = 3105, and 3105 % 12 = 9.
    quint32 hash = 0;
    for (QChar c : name) hash = hash * 31 + c.unicode();
    const QColor colour = placeholderColors[hash % 12];

    QString initials;
    // The two listed substrings give "VC"; otherwise the first two letters or digits are
    // uppercased, so "7-Zip" gives "7Z".
    if (name.contains("Visual C++", Qt::CaseInsensitive) || name.contains("VC++", Qt::CaseInsensitive)) {
        initials = "VC";
    } else {
        for (QChar c : name) {
            if (initials.size() == 2) break;
            if (c.isLetterOrNumber()) initials += c.toUpper();
        }
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(1, 1, 18, 18), 4, 4);
    if (!initials.isEmpty()) {
        painter.setPen(Qt::white);
        QFont font = painter.font();
        // A single initial gets the larger 12 px font; two initials use 9 px to fit the 20 px
        // square.
        font.setPixelSize(initials.size() == 1 ? 12 : 9);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, initials);
    } else {
        // With no letters or digits, for example an empty name, a white circle above a small
        // rounded bar is drawn instead.
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(6.5, 5, 7, 7));
        painter.drawRoundedRect(QRectF(6.5, 13, 7, 3.5), 1.75, 1.75);
    }
    painter.end();
    return QIcon(pixmap);
}

QIcon iconForSoftware(SoftwareInfo* sw) {
    if (!sw) return makePlaceholderIcon("");
    // The thorough search with window matching allowed; it also reaches the program-data folders.
    const QImage image = resolveIcon(sw, true, false);
    return image.isNull() ? makePlaceholderIcon(QString::fromStdString(sw->displayName))
                          : QIcon(QPixmap::fromImage(image));
}

QIcon listIconForSoftware(SoftwareInfo* sw) {
    if (!sw) return makePlaceholderIcon("");
    const QImage image = resolveIcon(sw, false, true);
    return image.isNull() ? makePlaceholderIcon(QString::fromStdString(sw->displayName))
                          : QIcon(QPixmap::fromImage(image));
}
