#include "app/title_bar.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/desktop.h"

namespace {

// Where the desktop tells nothing: the program's own font in bold, and the
// buttons of a Windows title bar.
const platform::CaptionMetrics kUnknownTitleBar = {L"", 0, 700, false, 36, 22};

// The title as the title bar shows it: Qt appends the application's display
// name unless the title ends in it, after " - " on Windows and " — " under X
// (the wider of the two is measured).
QString shownTitle(const QString& title) {
    const QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty() || title.endsWith(name)) return title;
    return title.isEmpty() ? name : title + QString::fromUtf8(" — ") + name;
}

}  // namespace

int titleBarWidth(const QWidget& window) {
    platform::CaptionMetrics caption;
    if (!platform::captionMetrics(&caption)) caption = kUnknownTitleBar;
    // The desktop counts in pixels of the screen, the window in Qt's.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    QFont font = QApplication::font();
    if (!caption.fontFace.empty()) font.setFamily(QString::fromStdWString(caption.fontFace));
    if (caption.fontHeight != 0) font.setPixelSize(std::max(1, qRound(std::abs(caption.fontHeight) / ratio)));
    font.setWeight(caption.fontWeight > 0 ? static_cast<QFont::Weight>(std::clamp(caption.fontWeight, 1, 1000))
                                          : QFont::Normal);
    font.setItalic(caption.italic);
    const qreal title = QFontMetricsF(font).horizontalAdvance(shownTitle(window.windowTitle()));
    const int text = static_cast<int>(std::ceil(title));
    const int button = static_cast<int>(std::ceil(caption.buttonWidth / ratio));
    const int height = static_cast<int>(std::ceil(caption.buttonHeight / ratio));
    // The icon (as wide as the bar is high) before the title, up to three
    // buttons after it, and half the bar's height of margin at either end.
    return text + height + 3 * button + height;
}
