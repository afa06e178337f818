// Pictures for the window's background: reading them safely, the size limit
// and the blur.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The largest background the program keeps; bigger pictures are scaled into it.
inline constexpr int kMaxBackgroundWidth = 2560;
inline constexpr int kMaxBackgroundHeight = 1600;

// A picture file's bytes as an image; null when they are no picture Qt can
// read, or one that would need more memory than Qt's image allocation limit.
QImage decodePicture(const QByteArray& bytes);
// A picture file on this computer (not a hosted machine path); null as above.
QImage readPictureFile(const QString& path);
// Scaled into 2560 x 1600 with its aspect ratio when larger, else unchanged.
QImage limitBackgroundSize(const QImage& image);
// A quarter-size copy blurred with a 3 x 3 box, scaled back to the full size.
QImage blurImage(const QImage& source);
