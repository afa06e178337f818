// The style sheets of the light (any theme but 1) and dark (1) looks.
#pragma once

#include <QString>

QString baseStyleSheet(int theme);
QString progressStyleSheet(int theme);
// Appended last while a background picture is loaded.
QString backgroundOverlaySheet(int theme);
