// Draws the program names of the table's first column with the typed search
// words highlighted.
#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

class HighlightDelegate : public QStyledItemDelegate {
public:
    explicit HighlightDelegate(QObject* parent);
    ~HighlightDelegate() override;

    void setKeywords(const QStringList& words);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QStringList keywords;
};
