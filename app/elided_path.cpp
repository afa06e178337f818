#include "app/elided_path.h"

#include <QStringList>

namespace {

const QChar kEllipsis(0x2026);

bool isSeparator(QChar c) { return c == u'\\' || c == u'/'; }

// The length of the path's root: "C:\" (3), "\\server\share\" or "\\server\"
// (up to its separator), a leading separator (1); 0 for anything else.
qsizetype rootLength(const QString& path) {
    if (path.size() >= 3 && path[1] == u':' && isSeparator(path[2])) return 3;
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        qsizetype at = 2;
        for (int part = 0; part < 2 && at < path.size(); ++part) {
            while (at < path.size() && !isSeparator(path[at])) ++at;
            if (at < path.size()) ++at;
        }
        return at;
    }
    return !path.isEmpty() && isSeparator(path[0]) ? 1 : 0;
}

}  // namespace

QString elidedPath(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width) return path;
    const qsizetype root = rootLength(path);
    // The folders after the root, each with the separators that follow it;
    // the last one keeps a trailing separator.
    QStringList parts;
    for (qsizetype at = root; at < path.size();) {
        qsizetype end = at;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        while (end < path.size() && isSeparator(path[end])) ++end;
        parts << path.mid(at, end - at);
        at = end;
    }
    if (parts.size() < 2) return metrics.elidedText(path, Qt::ElideMiddle, width);
    const QString separator = parts.front().back();
    qsizetype front = 0, back = 1;  // parts kept from each end
    auto text = [&](qsizetype f, qsizetype b) {
        return path.left(root) + parts.mid(0, f).join(QString()) + kEllipsis + separator +
               parts.mid(parts.size() - b).join(QString());
    };
    if (metrics.horizontalAdvance(text(front, back)) > width) return metrics.elidedText(path, Qt::ElideMiddle, width);
    // One more folder from the front, then one from the back, while any fits.
    for (bool grew = true; grew && front + back < parts.size() - 1;) {
        grew = false;
        if (front + back < parts.size() - 1 && metrics.horizontalAdvance(text(front + 1, back)) <= width) {
            ++front;
            grew = true;
        }
        if (front + back < parts.size() - 1 && metrics.horizontalAdvance(text(front, back + 1)) <= width) {
            ++back;
            grew = true;
        }
    }
    return text(front, back);
}
