/*
 * Computes the sRGB relative luminance and the contrast ratio of two colours, and uses them to
 * find a readable colour. readableAgainst returns the colour itself when it already reaches
 * kReadableContrast; otherwise it tries 19 mixes in 5% steps towards white or black and returns
 * the first that passes, or the pure extreme when none does.
 */
#include "app/appearance/contrast.h"

#include <cmath>

namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor mixed(const QColor& from, const QColor& to, double t) {
    // Each channel is rounded after the linear mix, and alpha is dropped; going from 200 towards 0
    // with t = 0.25 gives 150.
    auto channel = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

}  // namespace

double relativeLuminance(const QColor& colour) {
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The 0.05 added to both sides keeps black on black at 1 instead of dividing by zero; black on
    // white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor composited(const QColor& colour, const QColor& background) {
    // The alpha is the weight of the mix: 0 gives the background and 1 gives the colour, opaque.
    return mixed(background.toRgb(), QColor(colour.rgb()), colour.alphaF());
}

QColor readableAgainst(const QColor& colour, const QColor& other) {
    const QColor start(colour.rgb());
    if (contrastRatio(start, other) >= kReadableContrast) return start;
    // Away from the other colour: lighter than a darker one, darker than a lighter one.
    const QColor extreme = relativeLuminance(start) >= relativeLuminance(other) ? QColor(Qt::white) : QColor(Qt::black);
    constexpr int kSteps = 20;
    for (int step = 1; step < kSteps; ++step) {
        const QColor candidate = mixed(start, extreme, static_cast<double>(step) / kSteps);
        if (contrastRatio(candidate, other) >= kReadableContrast) return candidate;
    }
    return extreme;
}
