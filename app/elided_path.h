// A path cut to a width the way a reader still finds it: in the middle, at
// its separators, the drive and the last folder kept.
#pragma once

#include <QFont>
#include <QString>

// The width a line of text takes in an item view: what its text layout
// measures, the overhang of its last character ("\") included. A text no wider
// by this measure than the room the view gives it is drawn whole, not cut
// again by the view.
qreal itemTextWidth(const QString& text, const QFont& font);

// The path as it fits into width pixels of the font (measured as
// itemTextWidth does): unchanged when it fits; else its root ("C:\",
// "\\server\share\"), as many of the first and last folders as fit and "…"
// for the rest ("C:\Users\…\Programs\Tool"), cut only at separators; without
// the root ("…\Tool") when the root and the last folder do not fit together;
// and when not even "…" and the last folder fit, that folder's name cut in its
// middle ("Visual…Code\"). A text without folders is cut in its middle.
QString elidedPath(const QString& path, const QFont& font, int width);
