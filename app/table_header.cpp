#include "app/table_header.h"

#include <QStyleOptionHeader>

TableHeader::TableHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

TableHeader::~TableHeader() = default;

void TableHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    QStyleOptionHeader section(*option);
    section.rect = QRect(0, 0, sectionSize(logicalIndex), height());
    const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &section, this);
    int room = label.width();
    // A label is centred in its room: it keeps as far from the arrow's side
    // as the arrow reaches into that room.
    if (option->sortIndicator != QStyleOptionHeader::None)
        room -= 2 * label.intersected(style()->subElementRect(QStyle::SE_HeaderArrow, &section, this)).width();
    const QString whole = option->text;
    option->text = metrics.elidedText(whole, Qt::ElideRight, std::max(room, 0));
    // The header lays its labels out left to right: a mark after the "…" of
    // a label written right to left keeps it at the cut end, on the left.
    if (option->text != whole && whole.isRightToLeft()) option->text += QChar(0x200F);
    option->fontMetrics = metrics;
}
