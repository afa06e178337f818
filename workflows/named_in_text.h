// How a confirmation names what it acts on in its own visible text: the
// first few items and a count of the rest, whose full list its details hold.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// The first few lines, one per line, then "……以及另外 N 个（完整列表见详细信息）。"
// when there are more. Empty for no lines.
QString firstFewAndTheRest(const QStringList& lines);

// The line that heads the paths a deletion will delete (or says none were found).
QString pathsHeading(const std::vector<std::string>& paths);

// The heading, then the first few paths and a count of the rest.
QString pathsSummary(const std::vector<std::string>& paths);
