#include "app/elided_path.h"

#include "app/path_parts.h"

#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <limits>

namespace {

const QChar kEllipsis(0x2026);

// name cut in its middle, with "…" for what is left out, so that it fits
// into width beside the text that follows it (after); as many characters
// kept from its start as from its end, give or take one. Just "…" when no
// character fits, nothing when not even that does.
QString middleCut(const QString& name, const QString& after, const QFont& font, qreal width) {
    QList<qsizetype> bounds;  // the places between its characters (graphemes)
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < name.size(); at = finder.toNextBoundary())
        bounds << at;
    auto text = [&](qsizetype front, qsizetype back) {
        return name.left(front ? bounds[front - 1] : 0) + kEllipsis +
               name.mid(back ? bounds[bounds.size() - back] : name.size()) + after;
    };
    if (itemTextWidth(text(0, 0), font) > width) return QString();
    qsizetype front = 0, back = 0;
    for (bool grew = true; grew && front + back < bounds.size();) {
        grew = false;
        for (bool atFront : {true, false}) {
            const qsizetype f = front + (atFront ? 1 : 0), b = back + (atFront ? 0 : 1);
            if (f + b <= bounds.size() && itemTextWidth(text(f, b), font) <= width) {
                front = f;
                back = b;
                grew = true;
            }
        }
    }
    return text(front, back);
}

}  // namespace

qreal itemTextWidth(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(std::numeric_limits<int>::max() / 4);
    const qreal width = line.isValid() ? line.naturalTextWidth() : 0;
    layout.endLayout();
    return width;
}

QString elidedPath(const QString& path, const QFont& font, int width) {
    auto fits = [&](const QString& text) { return itemTextWidth(text, font) <= width; };
    if (fits(path)) return path;
    const PathParts split = splitPath(path);
    const QStringList& parts = split.folders;
    if (parts.size() < 2) return middleCut(path, QString(), font, width);
    const QString& last = parts.back();
    // "…" and the separator that stood before the folders kept at the end.
    auto text = [&](qsizetype f, qsizetype b) {
        return split.root + parts.mid(0, f).join(QString()) + kEllipsis + QString(parts[parts.size() - b - 1].back()) +
               parts.mid(parts.size() - b).join(QString());
    };
    if (!fits(text(0, 1))) {
        const QString lastAlone = kEllipsis + QString(parts[parts.size() - 2].back()) + last;
        if (fits(lastAlone)) return lastAlone;
        qsizetype name = last.size();
        while (name > 0 && isPathSeparator(last[name - 1])) --name;
        return middleCut(last.left(name), last.mid(name), font, width);
    }
    // One more folder from the front, then one from the back, while any fits.
    qsizetype front = 0, back = 1;  // parts kept from each end
    for (bool grew = true; grew && front + back < parts.size() - 1;) {
        grew = false;
        if (front + back < parts.size() - 1 && fits(text(front + 1, back))) {
            ++front;
            grew = true;
        }
        if (front + back < parts.size() - 1 && fits(text(front, back + 1))) {
            ++back;
            grew = true;
        }
    }
    return text(front, back);
}
