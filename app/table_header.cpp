#include "app/table_header.h"

#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>

namespace {
// Blank pixels between a label and the sort arrow.
constexpr int kArrowGap = 4;
}  // namespace

TableHeader::TableHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

TableHeader::~TableHeader() = default;

void TableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    const QString whole = option.text;
    option.text.clear();
    // (The style leaves the painter clipped to the section, or to nothing.)
    painter->save();
    painter->setBrushOrigin(rect.topLeft());
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
    if (whole.isEmpty()) return;

    // The room the label has: the style's label rectangle, less the arrow's
    // side where the arrow reaches into it.
    const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    QRect room = label;
    if (option.sortIndicator != QStyleOptionHeader::None) {
        const QRect arrow = style()->subElementRect(QStyle::SE_HeaderArrow, &option, this);
        if (arrow.intersects(label)) {
            if (arrow.center().x() >= label.center().x())
                room.setRight(std::min(room.right(), arrow.left() - kArrowGap - 1));
            else
                room.setLeft(std::max(room.left(), arrow.right() + kArrowGap + 1));
        }
    }
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    option.text = metrics.elidedText(whole, Qt::ElideRight, std::max(room.width(), 0));
    if (option.text.isEmpty()) return;
    // The header lays its labels out left to right: a mark after the "…" of
    // a label written right to left keeps it at the cut end, on the left.
    if (option.text != whole && whole.isRightToLeft()) option.text += QChar(0x200F);
    option.fontMetrics = metrics;

    // Where the style would put the label, moved into the room; drawn from
    // there, left to right.
    const int width = metrics.horizontalAdvance(option.text);
    const QRect placed =
        QStyle::alignedRect(option.direction, option.textAlignment, QSize(width, label.height()), label);
    const int left = std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() + 1 - width));
    option.rect = QRect(QPoint(left, label.top()), QPoint(room.right(), label.bottom()));
    option.textAlignment = (option.textAlignment & Qt::AlignVertical_Mask) | Qt::AlignLeft | Qt::AlignAbsolute;
    option.sortIndicator = QStyleOptionHeader::None;
    style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
}
