/*
 * Draws the ranking as rows of name, bar and size text, and turns mouse movement into a hovered
 * row. Moves set hoveredRow and repaint only when it changes, a press reports that row's record
 * through the callback, and leaving the widget clears it. Bars are scaled to the first entry, so
 * the entries must come largest first.
 */
#include "app/appearance/size_rank_widget.h"

#include <QMouseEvent>
#include <QPainter>

SizeRankWidget::SizeRankWidget(QList<SizeRankEntry> entries, std::function<void(SoftwareInfo*)> onClick,
                               QWidget* parent)
    : QWidget(parent), entries(std::move(entries)), onClick(std::move(onClick)) {
    // The theme gives the chart its text colour by this name.
    setObjectName("sizeRankChart");
    setMouseTracking(true);
    // The height fits every row plus a margin: 15 entries give 26 × 15 + 40 = 430 pixels.
    setMinimumSize(560, kRowHeight * static_cast<int>(this->entries.size()) + 40);
}

SizeRankWidget::~SizeRankWidget() = default;

void SizeRankWidget::mousePressEvent(QMouseEvent*) {
    // The row comes from the last move, not from where the button went down.
    if (hoveredRow >= 0 && hoveredRow < entries.size() && onClick) onClick(entries[hoveredRow].software);
}

void SizeRankWidget::mouseMoveEvent(QMouseEvent* event) {
    // Rows start kTop pixels down, so y = 62 gives (62 − 10) / 26 = 2, row 2. The cast truncates
    // toward zero, so y from 0 to 9 still maps to row 0.
    int row = static_cast<int>((event->position().y() - kTop) / static_cast<double>(kRowHeight));
    if (row < 0 || row >= entries.size()) row = -1;
    if (row != hoveredRow) {
        hoveredRow = row;
        update();
    }
}

void SizeRankWidget::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (hoveredRow != -1) {
        hoveredRow = -1;
        update();
    }
}

void SizeRankWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (entries.isEmpty()) return;

    long double max = entries.first().value;
    // A zero, negative or NaN first value becomes 1, so the division below stays finite and every
    // bar falls back to kMinBar.
    if (!(max > 0)) max = 1;
    const int barArea = width() - kBarAreaMargin;
    const QColor text = palette().color(QPalette::Text);
    const QFontMetrics metrics(font());
    for (int i = 0; i < entries.size(); ++i) {
        const SizeRankEntry& entry = entries[i];
        const int y = kRowHeight * i + kTop;
        painter.setPen(text);
        painter.drawText(QRect(kNameX, y, kNameWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(entry.name, Qt::ElideRight, kNameWidth));
        // The width is in proportion to the first entry: a 700-pixel widget gives barArea 420, so
        // an entry half the size of the largest gets 210 pixels. kMinBar keeps tiny values
        // visible.
        int bar = static_cast<int>(static_cast<double>(entry.value) / static_cast<double>(max) * barArea);
        bar = std::max(bar, kMinBar);
        painter.setBrush(i == hoveredRow ? QColor(74, 144, 226) : QColor(60, 138, 224));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRect(kBarX, y + kBarOffset, bar, kBarHeight), kBarRadius, kBarRadius,
                                Qt::AbsoluteSize);
        painter.setPen(text);
        // bar + kSizeTextOffset is the bar's right end (kBarX + bar) plus 6 pixels, so the size
        // text follows each bar.
        painter.drawText(QRect(bar + kSizeTextOffset, y, kSizeTextWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         entry.sizeText);
    }
}
