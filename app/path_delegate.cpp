#include "app/path_delegate.h"

#include <QApplication>

#include "app/elided_path.h"

PathDelegate::PathDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

PathDelegate::~PathDelegate() = default;

void PathDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The room the style leaves the text: its text rectangle less the margin
    // it keeps on each side, in the item's own font.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).width() - 2 * margin;
    item.text = elidedPath(item.text, item.font, room);
    item.features &= ~QStyleOptionViewItem::WrapText;
    item.textElideMode = Qt::ElideMiddle;
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
}
