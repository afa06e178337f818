// How wide a window must be for its title bar to show its title whole.
#pragma once

class QWidget;

// The width the window needs for its title bar to show the title whole as the
// desktop draws it: the title as the bar shows it (Qt adds the application's
// display name), in the desktop's caption font, beside the window's icon, up
// to three buttons and the bar's margins.
int titleBarWidth(const QWidget& window);
