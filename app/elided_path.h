// A path cut to a width the way a reader still finds it: in the middle, at
// its separators, the drive and the last folder kept.
#pragma once

#include <QFontMetrics>
#include <QString>

// The path as it fits into width pixels of the font: unchanged when it fits;
// else its root ("C:\", "\\server\share\"), as many of the first and last
// folders as fit and "…" for the rest ("C:\Users\…\Programs\Tool"); when not
// even the root, "…" and the last folder fit, the text cut in its middle.
QString elidedPath(const QString& path, const QFontMetrics& metrics, int width);
