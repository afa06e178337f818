// How well one colour reads on another: the contrast ratio of two colours by
// their relative luminance (1 for equal colours, 21 for black on white), and
// a colour moved just far enough from another for the two to read apart.
#pragma once

#include <QColor>

// Text this far from its background reads at the interface's text sizes.
constexpr double kReadableContrast = 4.5;

double relativeLuminance(const QColor& colour);
double contrastRatio(const QColor& a, const QColor& b);

// `colour` drawn opaque over `background`, as the screen shows it.
QColor composited(const QColor& colour, const QColor& background);

// The colour closest to `colour` (mixed towards black or white, away from
// `other`) that reads against the opaque `other`, as text on its ground or a
// ground under its text; `colour` itself when it already does. Black or white
// when even that falls short (`colour` is as light or dark as it gets).
QColor readableAgainst(const QColor& colour, const QColor& other);
