#include "app/message_box_layout.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/title_bar.h"

namespace {

// Where a path stops at the latest: a quote, a character no Windows path
// holds, or the punctuation of the sentence around it.
bool endsPath(QChar c) {
    static const QString enders = QString::fromUtf8("\"<>|*?，。；：！？、（）「」『』【】《》");
    return enders.contains(c);
}

// The paths in a line of text, as [begin, end) ranges: from a drive ("C:\",
// "C:/") or a network path's "\\" to the end of the name after its last
// separator, across blanks in the folders' names.
std::vector<std::pair<qsizetype, qsizetype>> pathsIn(const QString& text) {
    static const QRegularExpression start(R"((?<![A-Za-z0-9])(?:[A-Za-z]:[\\/]|\\\\(?=[^\\\s])))");
    std::vector<qsizetype> starts;
    for (auto it = start.globalMatch(text); it.hasNext();) starts.push_back(it.next().capturedStart());
    std::vector<std::pair<qsizetype, qsizetype>> paths;
    for (size_t i = 0; i < starts.size(); ++i) {
        const qsizetype begin = starts[i];
        const QChar separator = text[begin] == u'\\' ? QChar(u'\\') : text[begin + 2];
        qsizetype limit = i + 1 < starts.size() ? starts[i + 1] : text.size();
        for (qsizetype k = begin + 3; k < limit; ++k)
            if (endsPath(text[k]) || text[k] == u':') {
                limit = k;
                break;
            }
        qsizetype end = begin + 3;
        for (qsizetype k = begin + 2; k < limit; ++k)
            if (text[k] == separator) end = k + 1;
        while (end < limit && !text[end].isSpace()) ++end;
        paths.emplace_back(begin, end);
    }
    return paths;
}

// The places where a line of text may break, as positions between characters.
std::vector<qsizetype> breaksIn(const QString& text) {
    const auto paths = pathsIn(text);
    auto insidePath = [&](qsizetype at) {
        return std::any_of(paths.begin(), paths.end(), [&](const auto& p) { return at > p.first && at < p.second; });
    };
    // A switch of a command line ("--mode", "-s") stays whole.
    auto inSwitch = [&](qsizetype at) {
        return text[at - 1] == u'-' && (at < 2 || text[at - 2] == u'-' || text[at - 2].isSpace());
    };
    std::vector<qsizetype> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        if (!insidePath(at) && !inSwitch(at)) breaks.push_back(at);
    // In a path: after each separator, but not within the "\\" of a network path.
    for (const auto& [begin, end] : paths)
        for (qsizetype k = begin + 2; k + 1 < end; ++k)
            if ((text[k] == u'\\' || text[k] == u'/') && text[k + 1] != u'\\' && text[k + 1] != u'/')
                breaks.push_back(k + 1);
    std::sort(breaks.begin(), breaks.end());
    return breaks;
}

// A piece wider than a whole line, cut between its characters.
QStringList cutToWidth(const QString& piece, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, piece);
    qsizetype from = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        const QString grapheme = piece.mid(from, at - from);
        from = at;
        if (!line.isEmpty() && metrics.horizontalAdvance(line + grapheme) > width) {
            lines << line;
            line.clear();
        }
        line += grapheme;
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

QStringList brokenLine(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    auto flush = [&] {
        while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
        lines << line;
        line.clear();
    };
    qsizetype from = 0;
    std::vector<qsizetype> breaks = breaksIn(text);
    breaks.push_back(text.size());
    for (qsizetype at : breaks) {
        const QString piece = text.mid(from, at - from);
        from = at;
        QString trimmed = line + piece;
        while (!trimmed.isEmpty() && trimmed.back().isSpace()) trimmed.chop(1);
        if (line.isEmpty() || metrics.horizontalAdvance(trimmed) <= width) {
            line += piece;
            continue;
        }
        flush();
        line = piece;
    }
    if (!line.isEmpty() || lines.isEmpty()) flush();
    // A piece that no line holds is cut where it must.
    QStringList fitted;
    for (const QString& l : lines)
        fitted << (metrics.horizontalAdvance(l) > width ? cutToWidth(l, metrics, width) : QStringList{l});
    return fitted;
}

// What a copy of broken text (all of it, with more around it, or a part of
// it) copied from whole: the same text without the line breaks the layout
// added, with the blanks they took. Anything else stays as it is.
QString withoutAddedBreaks(const QString& copied, const QString& broken, const QString& whole) {
    if (copied.contains(broken)) return QString(copied).replace(broken, whole);
    const qsizetype at = broken.indexOf(copied);
    if (at < 0 || !copied.contains(u'\n')) return copied;
    // Where each position of the broken text stands in the whole one.
    std::vector<qsizetype> position(static_cast<size_t>(broken.size()) + 1);
    qsizetype j = 0;
    for (qsizetype i = 0; i < broken.size(); ++i) {
        if (j < whole.size() && broken[i] == whole[j]) {
            position[static_cast<size_t>(i)] = j++;
            continue;
        }
        while (j < whole.size() && whole[j].isSpace() && whole[j] != u'\n') ++j;  // blanks a break took
        position[static_cast<size_t>(i)] = j;  // an added break
    }
    position[static_cast<size_t>(broken.size())] = whole.size();
    const qsizetype from = position[static_cast<size_t>(at)];
    return whole.mid(from, position[static_cast<size_t>(at + copied.size())] - from);
}

}  // namespace

QString brokenIntoLines(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) lines << brokenLine(paragraph, metrics, width);
    return lines.join(u'\n');
}

void layOutMessageBox(QMessageBox& box) {
    box.ensurePolished();
    QList<QLabel*> labels;
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
        if (auto* label = box.findChild<QLabel*>(name); label && !label->text().isEmpty()) labels << label;
    // A box grows up to half the screen (at most 500 pixels) before its text
    // wraps; the text has that less the box's margins and icon.
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int boxWidth = std::min(screen ? screen->availableGeometry().width() / 2 : 500, 500);
    int besides = 0;
    if (QLayout* layout = box.layout()) {
        besides = layout->contentsMargins().left() + layout->contentsMargins().right();
        auto* icon = box.findChild<QLabel*>("qt_msgboxex_icon_label");
        if (icon && !icon->pixmap().isNull()) {
            const auto* grid = qobject_cast<QGridLayout*>(layout);
            besides += icon->sizeHint().width() + (grid ? std::max(grid->horizontalSpacing(), 0) : 0);
        }
    }
    int widest = 0;
    QList<std::pair<QString, QString>> texts;  // each label's text as laid out, and as given
    for (QLabel* label : labels) {
        const QString lines = brokenIntoLines(label->text(), label->fontMetrics(), boxWidth - besides);
        if (lines != label->text()) texts.append({lines, label->text()});
        label->setText(lines);
        // Its lines are measured in whole pixels, laid out in fractions of one.
        const QFontMetricsF metrics(label->font());
        for (const QString& line : lines.split(u'\n'))
            widest = std::max(widest, static_cast<int>(std::ceil(metrics.horizontalAdvance(line))) + 1);
    }
    widest = std::max(widest, titleBarWidth(box) - besides);
    for (QLabel* label : labels) label->setMinimumWidth(widest);

    // What is copied from the box (Ctrl+C copies the whole box on Windows,
    // a selection copies a part) is the text as given, a path without the
    // breaks added here.
    if (texts.isEmpty()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, &box, [clipboard, texts] {
        const QString copied = clipboard->text();
        QString restored = copied;
        for (const auto& [broken, whole] : texts) restored = withoutAddedBreaks(restored, broken, whole);
        if (restored != copied) clipboard->setText(restored);
    });
}
