// How a confirmation names what it acts on: the first three items, then a
// count of the rest only when there is a rest.
#include <gtest/gtest.h>

#include "workflows/named_in_text.h"

TEST(NamedInText, FirstThreeAndACountOfTheRest) {
    const QString rest = QString::fromUtf8("\n……以及另外 %1 个（完整列表见详细信息）。");
    const struct {
        QStringList lines;
        QString text;
    } cases[] = {
        {{}, ""},
        {{"a"}, "a"},
        {{"a", "b", "c"}, "a\nb\nc"},
        {{"a", "b", "c", "d"}, "a\nb\nc" + rest.arg(1)},
        {{"a", "b", "c", "d", "e", "f"}, "a\nb\nc" + rest.arg(3)},
    };
    for (const auto& c : cases) EXPECT_EQ(firstFewAndTheRest(c.lines), c.text) << c.lines.join(',').toStdString();
}
