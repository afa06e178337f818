// The background picture behind the window: a chosen picture (kept as the
// program's own PNG copy) or the desktop wallpaper, under a veil in the
// theme's colour, in cover, centre or tile mode, optionally blurred.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QSettings>
#include <QStandardPaths>

#include "app/appearance/background_picture.h"
#include "app/file_dialog.h"
#include "app/message_box.h"
#include "app/uninstaller_window.h"
#include "platform/desktop.h"
#include "platform/paths.h"

namespace {

// Wallpapers larger than this are not read at all.
constexpr std::uint64_t kMaxPictureFileBytes = 256ull * 1024 * 1024;

// Veil opacity for each dim level, indexed by bgDim; every place that sets bgDim clamps it to
// 0..2, so the lookup in paintEvent stays inside the array and a higher level hides more of the
// picture.
constexpr int kVeilAlpha[3] = {110, 165, 210};

// Writes each pair into the same settings store that loadBackgroundSettings reads, then syncs so
// the choice reaches storage at once.
void storeSettings(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QSettings settings("Uninstaller", "uninstaller");
    for (const auto& [key, value] : values) settings.setValue(key, value);
    settings.sync();
}

}  // namespace

// The program's PNG copy of a chosen picture lives in the per-application writable data folder:
// setCustomBackground writes it, loadBackgroundSettings reads it and clearCustomBackground deletes
// it.
QString UninstallerWindow::customBackgroundPath() const {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/custom_bg.png";
}

// Stored values outside 0..2 are clamped, so a stored bgDim of 7 becomes 2. Following the desktop
// takes precedence over the custom copy; when neither is set, or the copy can't be read,
// background is left untouched.
void UninstallerWindow::loadBackgroundSettings() {
    QSettings settings("Uninstaller", "uninstaller");
    bgDim = qBound(0, settings.value("bgDim", 1).toInt(), 2);
    bgMode = qBound(0, settings.value("bgMode", 0).toInt(), 2);
    bgBlur = settings.value("bgBlur", false).toBool();
    bgFollowDesktop = settings.value("bgFollowDesktop", false).toBool();
    if (bgFollowDesktop) {
        loadDesktopWallpaper();
    } else if (settings.value("customBg", false).toBool()) {
        // No size limit is applied here because setCustomBackground limited the picture before
        // saving it.
        const QImage image = readPictureFile(customBackgroundPath());
        if (!image.isNull()) background = QPixmap::fromImage(image);
    }
}

// Returns false and leaves background as it was when no wallpaper path is reported, the file can't
// be read, it is over the byte limit or it doesn't decode; only a successful load replaces the
// picture and drops the cached copies.
bool UninstallerWindow::loadDesktopWallpaper() {
    std::wstring path;
    if (!platform::desktopWallpaperPath(&path) || path.empty()) return false;
    std::string bytes;
    // Asks for at most one byte more than the limit, so a result longer than kMaxPictureFileBytes
    // marks a file that is too big; a file of exactly 256 MiB still passes.
    if (platform::readFileBytes(path, kMaxPictureFileBytes + 1, &bytes) != 0 || bytes.size() > kMaxPictureFileBytes)
        return false;
    const QImage image = decodePicture(QByteArray::fromStdString(bytes));
    if (image.isNull()) return false;
    background = QPixmap::fromImage(limitBackgroundSize(image));
    dropScaledBackgrounds();
    return true;
}

// The picture is decoded, limited in size and saved before anything else changes, so a failed read
// or save leaves the shown background and the stored settings as they were.
void UninstallerWindow::setCustomBackground() {
    const QString chosen =
        FileDialog::getOpenFileName(this, QString::fromUtf8("选择背景图片"), QDir::homePath(),
                                    QString::fromUtf8("图片 (*.png *.jpg *.jpeg *.bmp *.webp)"));
    if (chosen.isEmpty()) return;
    QImage image = readPictureFile(chosen);
    if (image.isNull()) {
        MessageBox::warning(this, QString::fromUtf8("自定义背景"), QString::fromUtf8("无法读取该图片文件，请换一张试试。"),
                            QMessageBox::Ok);
        return;
    }
    image = limitBackgroundSize(image);
    const QString target = customBackgroundPath();
    // On first use the data folder may not exist yet; without mkpath the PNG save would fail.
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!image.save(target, "PNG")) {
        MessageBox::warning(this, QString::fromUtf8("自定义背景"), QString::fromUtf8("背景图片保存失败。"), QMessageBox::Ok);
        return;
    }
    background = QPixmap::fromImage(image);
    dropScaledBackgrounds();
    bgFollowDesktop = false;
    // Both keys are written together so that the next start takes the custom-copy branch of
    // loadBackgroundSettings rather than the desktop one.
    storeSettings({{"customBg", true}, {"bgFollowDesktop", false}});
    setTheme(theme);
}

// Deleting a copy that isn't there is harmless; the null background makes paintEvent fall back to
// the plain window, and both stored sources are switched off.
void UninstallerWindow::clearCustomBackground() {
    QFile::remove(customBackgroundPath());
    background = QPixmap();
    dropScaledBackgrounds();
    bgFollowDesktop = false;
    storeSettings({{"customBg", false}, {"bgFollowDesktop", false}});
    setTheme(theme);
}

void UninstallerWindow::useDesktopWallpaper() {
    if (!loadDesktopWallpaper()) {
        MessageBox::information(this, QString::fromUtf8("背景"),
                                QString::fromUtf8("未检测到系统桌面壁纸（可能是纯色背景），已保持当前背景。"),
                                QMessageBox::Ok);
        // A click on the entry toggled its check mark; it shows the state again.
        syncBackgroundMenu();
        return;
    }
    // The flag and the settings change only after the wallpaper has loaded, so a failure keeps the
    // previous source on the next start too.
    bgFollowDesktop = true;
    storeSettings({{"bgFollowDesktop", true}, {"customBg", false}});
    setTheme(theme);
}

// The veil is computed on every paint, so a dim change needs only a repaint and none of the cached
// copies is dropped.
void UninstallerWindow::setBgDim(int level) {
    bgDim = qBound(0, level, 2);
    storeSettings({{"bgDim", bgDim}});
    syncBackgroundMenu();
    update();
}

// The cached copies are dropped so that the next paint builds whichever copy the new mode uses.
void UninstallerWindow::setBgMode(int mode) {
    bgMode = qBound(0, mode, 2);
    storeSettings({{"bgMode", bgMode}});
    dropScaledBackgrounds();
    syncBackgroundMenu();
    update();
}

// Both cached copies depend on the flag: cover mode blurs its scaled copy and centre mode keeps a
// blurred full-size copy.
void UninstallerWindow::setBgBlur(bool on) {
    bgBlur = on;
    storeSettings({{"bgBlur", bgBlur}});
    dropScaledBackgrounds();
    syncBackgroundMenu();
    update();
}

// Empties the caches that paintEvent fills lazily; the empty scaledSize also forces cover mode to
// rescale even when the window size hasn't changed.
void UninstallerWindow::dropScaledBackgrounds() {
    scaledBackground = QPixmap();
    scaledSize = QSize();
    blurredBackground = QPixmap();
}

// Dim and mode actions use the same 0..2 indices as the stored levels, and any action that is
// still null is skipped. Clear is enabled only while a picture is shown.
void UninstallerWindow::syncBackgroundMenu() {
    for (int i = 0; i < 3; ++i) {
        if (dimActions[i]) dimActions[i]->setChecked(i == bgDim);
        if (modeActions[i]) modeActions[i]->setChecked(i == bgMode);
    }
    if (blurAction) blurAction->setChecked(bgBlur);
    if (followDesktopAction) followDesktopAction->setChecked(bgFollowDesktop);
    if (clearBackgroundAction) clearBackgroundAction->setEnabled(!background.isNull());
}

// A null pixmap is returned as it is; otherwise the pixmap goes through a QImage because blurImage
// works on pixel rows.
QPixmap UninstallerWindow::blurPixmap(const QPixmap& source) const {
    if (source.isNull()) return source;
    return QPixmap::fromImage(blurImage(source.toImage()));
}

// Without a picture the base class paints normally. Mode 2 tiles, mode 1 centres and any other
// value covers the window; the veil is then painted over whichever branch ran.
void UninstallerWindow::paintEvent(QPaintEvent* event) {
    if (background.isNull()) {
        QMainWindow::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const int w = width(), h = height();
    // Tile mode scales the picture to at most 256 px wide on every paint and ignores the blur
    // flag; a 2560 x 1600 picture becomes 256 x 160 tiles.
    if (bgMode == 2) {
        const QPixmap tile =
            background.scaledToWidth(std::min(256, background.width()), Qt::SmoothTransformation);
        painter.drawTiledPixmap(rect(), tile, QPoint(0, 0));
    } else if (bgMode == 1) {
        QPixmap picture = background;
        // The blurred full-size copy is kept until dropScaledBackgrounds clears it; window size
        // doesn't matter because centre mode never scales.
        if (bgBlur) {
            if (blurredBackground.isNull()) blurredBackground = blurPixmap(background);
            picture = blurredBackground;
        }
        // Offsets are clamped at 0, so a picture larger than the window is pinned to the top or
        // left edge; an 800 x 600 picture in a 1000 x 500 window is drawn at (100, 0).
        painter.drawPixmap(std::max(0, (w - picture.width()) / 2), std::max(0, (h - picture.height()) / 2), picture);
    } else {
        // The cover copy is rebuilt only when the size changed or the cache was dropped; the blur
        // runs on the scaled copy, so its strength is relative to the window.
        if (scaledSize != QSize(w, h) || scaledBackground.isNull()) {
            scaledBackground = background.scaled(QSize(w, h), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            if (bgBlur) scaledBackground = blurPixmap(scaledBackground);
            scaledSize = QSize(w, h);
        }
        // KeepAspectRatioByExpanding makes the copy at least w x h, and the source rectangle takes
        // its middle. A 1600 x 1000 picture in a 1200 x 600 window scales to 1200 x 750 and is cut
        // from y = 75.
        const int sx = std::max(0, (scaledBackground.width() - w) / 2);
        const int sy = std::max(0, (scaledBackground.height() - h) / 2);
        painter.drawPixmap(QRect(0, 0, w, h), scaledBackground, QRect(sx, sy, w, h));
    }
    // Theme 1 gets a dark veil and every other theme gets a white one.
    const QColor veil = theme == 1 ? QColor(24, 26, 30, kVeilAlpha[bgDim]) : QColor(255, 255, 255, kVeilAlpha[bgDim]);
    painter.fillRect(rect(), veil);
}

// Clearing scaledSize makes the next paint rebuild the cover copy, while centre mode's blurred
// copy doesn't depend on size and is kept.
void UninstallerWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    scaledSize = QSize();
    update();
}
