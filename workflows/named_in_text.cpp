/*
 * Builds confirmation text that names at most three items and counts the rest.
 */
#include "workflows/named_in_text.h"

namespace {

// How many items a confirmation names in its own text.
constexpr qsizetype kNamedInText = 3;

}  // namespace

QString firstFewAndTheRest(const QStringList& lines) {
    // With five lines the text holds the first three, then a line counting 2 more; with three or
    // fewer lines no count line follows.
    QString text = lines.mid(0, kNamedInText).join('\n');
    if (lines.size() > kNamedInText)
        text += QString::fromUtf8("\n……以及另外 %1 个（完整列表见详细信息）。")
                    .arg(QString::number(lines.size() - kNamedInText));
    return text;
}

QString pathsHeading(const std::vector<std::string>& paths) {
    return paths.empty() ? QString::fromUtf8("未发现可删除的磁盘残留目录。")
                         : QString::fromUtf8("将删除以下 %1 个磁盘残留/目录：").arg(QString::number(paths.size()));
}

QString pathsSummary(const std::vector<std::string>& paths) {
    QStringList lines;
    for (const std::string& path : paths) lines << QString::fromStdString(path);
    // With no paths only the "none found" heading is returned, with no line after it.
    return paths.empty() ? pathsHeading(paths) : pathsHeading(paths) + "\n" + firstFewAndTheRest(lines);
}
