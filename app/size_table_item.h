// The size column's cell: shows the size text, sorts by the byte count.
#pragma once

#include <QTableWidgetItem>

class SizeTableItem : public QTableWidgetItem {
public:
    SizeTableItem(const QString& text, qlonglong key);
    ~SizeTableItem() override;
    bool operator<(const QTableWidgetItem& other) const override;
};
