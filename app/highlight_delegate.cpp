#include "app/highlight_delegate.h"

#include <QApplication>
#include <QPainter>

#include "app/appearance/contrast.h"

namespace {

// The translucent yellow of a mark, laid over the cell's own ground.
const QColor kMark(255, 214, 0, 90);
// The marked characters of a row that is not selected.
const QColor kMatchText(176, 96, 0);

// The colour the theme gives a row's ground, opaque. Over a background
// picture the theme's rows are translucent, and the plain rows' colour is not
// in the palette at all (the style sheet paints it; the palette's brush is
// empty): the other rows' colour stands in, the nearest the palette knows of.
// Without either, the ground the row's text is written for.
QColor rowGround(const QPalette& palette, QPalette::ColorGroup group, QPalette::ColorRole role) {
    const QPalette::ColorRole other = role == QPalette::Base ? QPalette::AlternateBase : QPalette::Base;
    for (const QPalette::ColorRole candidate : {role, other})
        if (palette.brush(group, candidate).style() == Qt::SolidPattern)
            return QColor(palette.color(group, candidate).rgb());
    return relativeLuminance(palette.color(group, QPalette::Text)) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

qsizetype commonPrefix(QStringView a, QStringView b) {
    qsizetype n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

qsizetype commonSuffix(QStringView a, QStringView b) {
    qsizetype n = 0;
    while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
    return n;
}

}  // namespace

HighlightDelegate::HighlightDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

HighlightDelegate::~HighlightDelegate() = default;

void HighlightDelegate::setKeywords(const QStringList& words) { keywords = words; }

void HighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (keywords.isEmpty() || text.isEmpty()) return;

    // Where and how the style itself draws the item's text: its text
    // rectangle, narrowed by the margin the style keeps on each side, in the
    // item's own font (not the painter's, which a style sheet or a font role
    // may make differ).
    QStyleOptionViewItem copy(option);
    initStyleOption(&copy, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &copy, widget).adjusted(margin, 0, -margin, 0);
    const QFontMetricsF metrics(copy.font, painter->device());
    // The style lays the text out as one line centred in the rectangle (its
    // height rounded to whole pixels): the highlight's characters sit on the
    // same baseline.
    const QRect line = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter,
                                           QSizeF(textRect.width(), metrics.height()).toSize(), textRect);
    const qreal baseline = line.top() + metrics.ascent();

    // What the cell shows of a text too long for it: the style cuts it with
    // an ellipsis. Only the characters left standing before (and, for other
    // elide modes, after) the ellipsis are marked, where the cut text puts them.
    const QString shown = QFontMetrics(copy.font).elidedText(text, copy.textElideMode, textRect.width());
    // (A cell too narrow for even the ellipsis shows nothing to mark.)
    const qsizetype kept = std::max<qsizetype>(0, shown.size() - 1);
    const qsizetype head = shown == text ? text.size() : std::min(commonPrefix(text, shown), kept);
    const qsizetype tail = shown == text ? 0 : std::min({commonSuffix(text, shown), kept - head, text.size() - head});

    // A mark reads on any ground, selected or not, in either theme: the cell's
    // own colours (the palette the theme gives the view) decide how dark the
    // mark and its characters are.
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                               : QPalette::Inactive;
    const QPalette::ColorRole groundRole = selected ? QPalette::Highlight
                                           : (copy.features & QStyleOptionViewItem::Alternate) ? QPalette::AlternateBase
                                                                                               : QPalette::Base;
    // The mark is opaque: whatever lies beneath (a background picture, a
    // translucent row, the hover colour) never changes how it reads.
    QColor fill = composited(kMark, rowGround(copy.palette, group, groundRole));
    const QColor preferred = selected ? copy.palette.color(group, QPalette::HighlightedText) : kMatchText;
    const QColor pen = readableAgainst(preferred, fill);
    fill = readableAgainst(fill, pen);

    painter->save();
    painter->setClipRect(option.rect, Qt::IntersectClip);
    painter->setFont(copy.font);
    painter->setPen(pen);
    // Marks the characters [from, to) of the text, which the cut text shows
    // from its position `at` on.
    auto mark = [&](qsizetype from, qsizetype to, qsizetype at) {
        if (from >= to) return;
        const QString match = text.mid(from, to - from);
        const QRectF rect(textRect.left() + metrics.horizontalAdvance(shown.left(at)), textRect.top(),
                          metrics.horizontalAdvance(match), textRect.height());
        painter->fillRect(rect, fill);
        painter->drawText(QPointF(rect.left(), baseline), match);
    };
    for (const QString& keyword : keywords) {
        if (keyword.isEmpty()) continue;
        for (qsizetype i = text.indexOf(keyword, 0, Qt::CaseInsensitive); i >= 0;
             i = text.indexOf(keyword, i + keyword.size(), Qt::CaseInsensitive)) {
            const qsizetype end = i + keyword.size();
            mark(i, std::min(end, head), i);
            const qsizetype tailStart = std::max(i, text.size() - tail);
            mark(tailStart, end, shown.size() - (text.size() - tailStart));
        }
    }
    painter->restore();
}
