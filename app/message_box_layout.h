// How a message box lays out its texts: a path or command line breaks only
// where a reader expects it, and the box is wide enough for its title.
#pragma once

#include <QFontMetrics>
#include <QString>

class QMessageBox;

// The text broken into lines of at most width pixels of the font (a piece
// wider than a line alone is broken where it must). In a path ("C:\...",
// "\\server\share\...") a line breaks only after a separator: "C:\" stays
// whole and a blank in a folder's name is no place to break. Elsewhere a line
// breaks where the text's language allows. Line feeds in the text stay.
QString brokenIntoLines(const QString& text, const QFontMetrics& metrics, int width);

// Lays out the box's text and informative text with brokenIntoLines, no
// wider than the box may grow before wrapping, and makes the box wide
// enough to show its title in its title bar.
void layOutMessageBox(QMessageBox& box);
