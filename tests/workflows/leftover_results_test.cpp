// The result box of every flow that deletes leftovers, when some of them stay
// (here on a drive whose Recycle Bin takes nothing): no success, but a
// warning that says once how many went and how many stayed, and says each
// thing once.
#include "tests/workflows/leftover_evidence.h"

namespace {

struct Row {
    const char* name;
    bool someGo;  // besides the folder that stays, a leftover that goes
    LeftoverFlow flow;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name << " / " << flowName(row.flow); }

class LeftoverResults : public LeftoverEvidenceTest, public ::testing::WithParamInterface<Row> {
protected:
    LeftoverFlow flow() const override { return GetParam().flow; }
};

// The numbers the text states where the pattern's first group stands.
std::vector<int> numbers(const QString& text, const char* pattern) {
    std::vector<int> found;
    for (auto it = QRegularExpression(QString::fromUtf8(pattern)).globalMatch(text); it.hasNext();)
        found.push_back(it.next().captured(1).toInt());
    return found;
}

// A run of six characters (no line break among them) that the text holds twice, or "".
QString repeatedPhrase(const QString& text) {
    for (qsizetype i = 0; i + 6 <= text.size(); ++i) {
        const QString phrase = text.mid(i, 6);
        if (!phrase.contains(u'\n') && text.indexOf(phrase, i + 1) >= 0) return phrase;
    }
    return {};
}

}  // namespace

TEST_P(LeftoverResults, WhatWentAndWhatStayedIsSaidOnceInAWarning) {
    m.setting("recycle-bin", "D", "off");
    m.file("D:\\Apps\\Tern\\tern.cfg");
    stale("Tern", "D:\\Apps\\Tern");
    built.stale.push_back("Tern");
    built.mustStay.push_back("D:\\Apps\\Tern\\tern.cfg");
    if (GetParam().someGo) realLeftover(kRoaming + "\\Tern");
    runAndCheck();

    qsizetype asked = -1;
    for (qsizetype i = 0; i < boxes().size(); ++i)
        if (boxes()[i].title == deletionQuestionTitle(flow())) asked = i;
    ASSERT_GE(asked, 0);
    ASSERT_EQ(boxes().size(), asked + 2) << "one result box after the deletion";
    const MessageBox::Shown& result = boxes().back();
    const QString text = result.text + "\n" + result.informativeText;
    const std::string shown = (result.title + "|" + text).toStdString();
    EXPECT_EQ(result.icon, QMessageBox::Warning) << shown;
    EXPECT_FALSE(result.title == u("已完成") || result.title == u("完成") || result.title == langString(13)) << shown;
    const int went = GetParam().someGo ? 1 : 0;
    EXPECT_EQ(recycledItems(), went);
    EXPECT_EQ(numbers(text, "已(?:一并)?(?:删除|清理) *(\\d+) *个"), std::vector<int>{went}) << shown;
    EXPECT_EQ(numbers(text, "仍有 *(\\d+) *个"), std::vector<int>{1}) << shown;
    EXPECT_EQ(repeatedPhrase(text).toStdString(), "") << shown;
}

INSTANTIATE_TEST_SUITE_P(
    EveryFlow, LeftoverResults,
    ::testing::Values(Row{"SomeGo", true, LeftoverFlow::Forced}, Row{"NoneGo", false, LeftoverFlow::Forced},
                      Row{"SomeGo", true, LeftoverFlow::CleanAll}, Row{"NoneGo", false, LeftoverFlow::CleanAll},
                      Row{"SomeGo", true, LeftoverFlow::BatchLeftovers},
                      Row{"NoneGo", false, LeftoverFlow::BatchLeftovers}, Row{"SomeGo", true, LeftoverFlow::Single},
                      Row{"NoneGo", false, LeftoverFlow::Single}, Row{"SomeGo", true, LeftoverFlow::Batch},
                      Row{"NoneGo", false, LeftoverFlow::Batch}),
    [](const ::testing::TestParamInfo<Row>& info) {
        return std::string(info.param.name) + "_" + flowName(info.param.flow);
    });
