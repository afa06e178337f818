#include "app/highlight_delegate.h"

#include <QApplication>
#include <QPainter>

HighlightDelegate::HighlightDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

HighlightDelegate::~HighlightDelegate() = default;

void HighlightDelegate::setKeywords(const QStringList& words) { keywords = words; }

void HighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (keywords.isEmpty() || text.isEmpty()) return;

    // Where and how the style itself draws the item's text: its text
    // rectangle, narrowed by the margin the style keeps on each side, in the
    // item's own font (not the painter's, which a style sheet or a font role
    // may make differ).
    QStyleOptionViewItem copy(option);
    initStyleOption(&copy, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &copy, widget).adjusted(margin, 0, -margin, 0);
    const QFontMetricsF metrics(copy.font, painter->device());
    // The style lays the text out as one line centred in the rectangle (its
    // height rounded to whole pixels): the highlight's characters sit on the
    // same baseline.
    const QRect line = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter,
                                           QSizeF(textRect.width(), metrics.height()).toSize(), textRect);
    const qreal baseline = line.top() + metrics.ascent();
    const QColor fill(255, 214, 0, 90);
    const QColor pen = (option.state & QStyle::State_Selected) ? QColor(255, 255, 255) : QColor(176, 96, 0);

    painter->save();
    painter->setFont(copy.font);
    for (const QString& keyword : keywords) {
        if (keyword.isEmpty()) continue;
        for (qsizetype i = text.indexOf(keyword, 0, Qt::CaseInsensitive); i >= 0;
             i = text.indexOf(keyword, i + keyword.size(), Qt::CaseInsensitive)) {
            const QString match = text.mid(i, keyword.size());
            const QRectF rect(textRect.left() + metrics.horizontalAdvance(text.left(i)), textRect.top(),
                              metrics.horizontalAdvance(match), textRect.height());
            painter->fillRect(rect, fill);
            painter->setPen(pen);
            painter->drawText(QPointF(rect.left(), baseline), match);
        }
    }
    painter->restore();
}
