// The software table's column headers: a label too wide for its column ends
// in "…" within it, instead of being cut off at both ends.
#pragma once

#include <QHeaderView>

class TableHeader : public QHeaderView {
public:
    explicit TableHeader(QWidget* parent);
    ~TableHeader() override;

protected:
    // The label as the section shows it: cut to the room the style leaves it
    // (inside the style sheet's padding, clear of the sort arrow), measured
    // in the bold font the style sheets draw it in. Neither the header
    // (which cuts no label by default) nor a style sheet's style cuts it.
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};
