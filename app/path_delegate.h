// Draws a table column of paths on one line, cut in the middle at separators
// (elidedPath) where the column is too narrow for a path.
#pragma once

#include <QStyledItemDelegate>

class PathDelegate : public QStyledItemDelegate {
public:
    explicit PathDelegate(QObject* parent);
    ~PathDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
