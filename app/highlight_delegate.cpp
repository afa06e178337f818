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

    QStyleOptionViewItem copy(option);
    initStyleOption(&copy, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &copy, widget);
    const QFontMetrics metrics = painter->fontMetrics();
    const QColor fill(255, 214, 0, 90);
    const QColor pen = (option.state & QStyle::State_Selected) ? QColor(255, 255, 255) : QColor(176, 96, 0);

    painter->save();
    for (const QString& keyword : keywords) {
        if (keyword.isEmpty()) continue;
        for (qsizetype i = text.indexOf(keyword, 0, Qt::CaseInsensitive); i >= 0;
             i = text.indexOf(keyword, i + keyword.size(), Qt::CaseInsensitive)) {
            const QString match = text.mid(i, keyword.size());
            const QRect rect(textRect.left() + metrics.horizontalAdvance(text.left(i)), textRect.top(),
                             metrics.horizontalAdvance(match), textRect.height());
            painter->fillRect(rect, fill);
            painter->setPen(pen);
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, match);
        }
    }
    painter->restore();
}
