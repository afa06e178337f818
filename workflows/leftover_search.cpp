/*
 * Joins each path as its own newline-ended line of text.
 */
#include "workflows/leftover_search.h"

QString pathLines(const std::vector<std::string>& paths) {
    QString lines;
    for (const std::string& path : paths) lines += QString::fromStdString(path) + "\n";
    return lines;
}
