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
// separator, across blanks in the folders' names; from a registry hive
// ("HKEY_LOCAL_MACHINE\", "HKCU\") to the end of the line or of the path
// (a key's name holds blanks more often than not).
std::vector<std::pair<qsizetype, qsizetype>> pathsIn(const QString& text) {
    static const QRegularExpression start(
        R"((?<![A-Za-z0-9_])(?:[A-Za-z]:[\\/]|\\\\(?=[^\\\s])|(?:HKEY_[A-Z_]+|HK(?:LM|CU|CR|CC|U))\\(?=[^\\\s])))");
    std::vector<qsizetype> starts;
    for (auto it = start.globalMatch(text); it.hasNext();) starts.push_back(it.next().capturedStart());
    std::vector<std::pair<qsizetype, qsizetype>> paths;
    for (size_t i = 0; i < starts.size(); ++i) {
        const qsizetype begin = starts[i];
        const bool registry = text[begin] != u'\\' && text[begin + 1] != u':';
        const QChar separator = registry || text[begin] == u'\\' ? QChar(u'\\') : text[begin + 2];
        qsizetype limit = i + 1 < starts.size() ? starts[i + 1] : text.size();
        for (qsizetype k = begin + 3; k < limit; ++k)
            if (endsPath(text[k]) || text[k] == u':') {
                limit = k;
                break;
            }
        qsizetype end = begin + 3;
        if (registry) {
            end = limit;
            while (end > begin && text[end - 1].isSpace()) --end;
        } else {
            for (qsizetype k = begin + 2; k < limit; ++k)
                if (text[k] == separator) end = k + 1;
            while (end < limit && !text[end].isSpace()) ++end;
        }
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

// A piece wider than a whole line, cut between its characters; a blank
// stays at the end of its line, where it takes no room.
QStringList cutToWidth(const QString& piece, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, piece);
    qsizetype from = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        const QString grapheme = piece.mid(from, at - from);
        from = at;
        if (!line.isEmpty() && !grapheme.front().isSpace() && metrics.horizontalAdvance(line + grapheme) > width) {
            lines << line;
            line.clear();
        }
        line += grapheme;
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

QString withoutTrailingBlanks(QString text) {
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

QStringList brokenLine(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    qsizetype from = 0;
    std::vector<qsizetype> breaks = breaksIn(text);
    breaks.push_back(text.size());
    for (qsizetype at : breaks) {
        const QString piece = text.mid(from, at - from);
        from = at;
        if (line.isEmpty() || metrics.horizontalAdvance(withoutTrailingBlanks(line + piece)) <= width) {
            line += piece;
            continue;
        }
        lines << withoutTrailingBlanks(line);
        line = piece;
    }
    // The line the text itself ends stays as written, blanks and all: only
    // a break added here takes the blanks before it.
    lines << line;
    // A piece that no line holds is cut where it must.
    QStringList fitted;
    for (const QString& l : lines)
        fitted << (metrics.horizontalAdvance(withoutTrailingBlanks(l)) > width ? cutToWidth(l, metrics, width)
                                                                               : QStringList{l});
    return fitted;
}

// Where each position of broken (the text as laid out) stands in whole (as
// given), one more for its end. The layout only adds line breaks, and takes
// away blanks only just before a break it adds (no line it adds begins with
// a blank): an added break stands where those blanks began, the text after
// it where they ended.
std::vector<qsizetype> positionsIn(const QString& whole, const QString& broken) {
    std::vector<qsizetype> positions;
    qsizetype j = 0;
    for (qsizetype i = 0; i < broken.size(); ++i) {
        positions.push_back(j);
        if (j < whole.size() && broken[i] == whole[j]) ++j;
        else
            while (j < whole.size() && whole[j].isSpace() && whole[j] != u'\n') ++j;  // an added break
    }
    positions.push_back(whole.size());
    return positions;
}

// A label's text as laid out and as given.
struct LaidOutText {
    QLabel* label;
    QString broken, whole;
    std::vector<qsizetype> positions;  // positionsIn(whole, broken)
};

// What a copy from a box holds instead: the whole text as given where it holds
// the whole text as laid out (Ctrl+C copies the whole box on Windows); the
// part of the text as given that the user selected, where it is that selection.
QString asGiven(const QString& copied, const LaidOutText& text) {
    if (copied.contains(text.broken)) return QString(copied).replace(text.broken, text.whole);
    // A label's selection holds its line ends as paragraph separators; a
    // copy holds line feeds, and blanks for no-break spaces.
    const QString selected =
        text.label->selectedText().replace(QChar::ParagraphSeparator, u'\n').replace(QChar::Nbsp, u' ');
    if (!text.label->hasSelectedText() || selected != copied) return copied;
    const auto from = static_cast<size_t>(text.label->selectionStart());
    const size_t to = from + static_cast<size_t>(selected.size());
    if (to >= text.positions.size()) return copied;
    return text.whole.mid(text.positions[from], text.positions[to] - text.positions[from]);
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
    QList<LaidOutText> texts;  // the labels whose text the layout changed
    for (QLabel* label : labels) {
        const QString lines = brokenIntoLines(label->text(), label->fontMetrics(), boxWidth - besides);
        if (lines != label->text()) texts.append({label, lines, label->text(), positionsIn(label->text(), lines)});
        label->setText(lines);
        // Its lines are measured in whole pixels, laid out in fractions of one.
        const QFontMetricsF metrics(label->font());
        for (const QString& line : lines.split(u'\n'))
            widest = std::max(widest, static_cast<int>(std::ceil(metrics.horizontalAdvance(line))) + 1);
    }
    widest = std::max(widest, titleBarWidth(box) - besides);
    for (QLabel* label : labels) label->setMinimumWidth(widest);

    // What is copied from the box (the whole box, or a selection) is the
    // text as given, a path without the breaks added here.
    if (texts.isEmpty()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, &box, [clipboard, texts] {
        const QString copied = clipboard->text();
        QString restored = copied;
        for (const LaidOutText& text : texts) restored = asGiven(restored, text);
        if (restored != copied) clipboard->setText(restored);
    });
}
