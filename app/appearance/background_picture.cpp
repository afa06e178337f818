/*
 * Turns bytes or a file into a QImage through one shared reader setup, fits a picture into the
 * background size limit and blurs it cheaply. decodePicture reads from an in-memory buffer and
 * readPictureFile reads from a path; both go through readFrom, which applies orientation metadata
 * and returns a null image on any read failure. The blur works on a quarter-size copy and then
 * scales back.
 */
#include "app/appearance/background_picture.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace {

QImage readFrom(QImageReader& reader) {
    // A damaged or hostile file must not take the window down: the reader
    // refuses sizes beyond its allocation limit, and a picture is never read
    // from a file that is not one.
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

}  // namespace

QImage decodePicture(const QByteArray& bytes) {
    // QBuffer needs a non-const QByteArray that outlives the reader, so the bytes are copied into
    // a local that lives until the function returns.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    return readFrom(reader);
}

QImage readPictureFile(const QString& path) {
    QImageReader reader(path);
    return readFrom(reader);
}

QImage limitBackgroundSize(const QImage& image) {
    if (image.width() <= kMaxBackgroundWidth && image.height() <= kMaxBackgroundHeight) return image;
    return image.scaled(kMaxBackgroundWidth, kMaxBackgroundHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage blurImage(const QImage& source) {
    if (source.isNull()) return source;
    // Converting to RGB32 drops alpha, so the averaged pixels are opaque.
    const QImage full = source.convertToFormat(QImage::Format_RGB32);
    // The max(1, ...) keeps tiny pictures valid: a 3 x 2 picture is blurred at 1 x 1, and a 2560 x
    // 1600 one at 640 x 400.
    const QImage small = full.scaled(std::max(1, full.width() / 4), std::max(1, full.height() / 4),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int w = small.width(), h = small.height();
    QImage blurred(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(blurred.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                // Neighbour indices are clamped to the edge, so border pixels repeat and each
                // output is still the average of exactly nine samples.
                const auto* line = reinterpret_cast<const QRgb*>(small.constScanLine(std::clamp(y + dy, 0, h - 1)));
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb p = line[std::clamp(x + dx, 0, w - 1)];
                    r += qRed(p), g += qGreen(p), b += qBlue(p);
                }
            }
            out[x] = qRgb(r / 9, g / 9, b / 9);
        }
    }
    return blurred.scaled(full.width(), full.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
