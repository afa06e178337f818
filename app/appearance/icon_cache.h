// The icon of every program in the table and the details dialog: resolved
// from its files, cached for the life of the process, or a generated
// placeholder.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

#include "engine/software_info.h"
#include "platform/icons.h"

// Full resolution with window matching, else the placeholder (details dialog).
QIcon iconForSoftware(SoftwareInfo* sw);
// Fast resolution, else the placeholder (one call per table row).
QIcon listIconForSoftware(SoftwareInfo* sw);

// The image for (path, index), extracted once per process; failures are cached too.
QImage loadIconCached(const QString& path, int index);
// The image for (path, index), uncached; null when nothing visible was found.
QImage extractIconImage(const QString& path, int index);
// At least one sampled pixel is more than faintly opaque.
bool imageHasVisiblePixels(const QImage& image);
// An icon as the shell drew it, as a 32-bit image.
QImage iconToImage(const platform::IconImage& icon);
// The 20 x 20 placeholder: initials on a colour chosen by the name.
QIcon makePlaceholderIcon(const QString& name);
// "[icon] " + message to startup.log when icon_debug.on lies beside the executable
// (looked for once, at the first message of the run).
void iconDebugLog(const QString& message);
// Makes the next message look for icon_debug.on again. The program never calls
// it; a test that builds a machine of its own starts with it.
void forgetIconLogSwitch();
