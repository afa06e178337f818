/*
 * Gives the size column right-aligned cells that keep their byte count under Qt::UserRole and sort
 * by it, not by text.
 */
#include "app/size_table_item.h"

SizeTableItem::SizeTableItem(const QString& text, qlonglong key) : QTableWidgetItem(text) {
    setData(Qt::UserRole, key);
    setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

SizeTableItem::~SizeTableItem() = default;

bool SizeTableItem::operator<(const QTableWidgetItem& other) const {
    return data(Qt::UserRole).toLongLong() < other.data(Qt::UserRole).toLongLong();
}
