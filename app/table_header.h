// The software table's column headers: a label too wide for its column ends
// in "…" within it, instead of being cut off at both ends, and never runs
// under the sort arrow.
#pragma once

#include <QHeaderView>

class TableHeader : public QHeaderView {
public:
    explicit TableHeader(QWidget* parent);
    ~TableHeader() override;

protected:
    // The section and its sort arrow as the style draws them, then the label
    // in the room the arrow leaves it: where the style would put it (centred)
    // when it is clear of the arrow there, else moved away from the arrow,
    // and cut with "…" when even that room is too narrow. The label is
    // measured in the bold font the style sheets draw it in; neither the
    // header (which cuts no label by default) nor a style sheet's style cuts
    // it, nor keeps it clear of the arrow.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
