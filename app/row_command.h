// The row commands of the context menu and the details dialog: the chosen row
// becomes the table's current cell, then the window's own slot for the command
// runs, the same slot the menu bar and the buttons reach.
#pragma once

#include <QString>
#include <functional>

// For tests: while set, a row command is reported here (the slot's name, with
// the row already current) instead of being run.
void setRowCommandObserver(std::function<void(const QString& slot)> observer);
