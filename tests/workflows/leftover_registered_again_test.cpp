// A program installed again into its own Uninstall key while the user
// confirms a leftover deletion is a program again: the deletion, decided when
// it runs, leaves its files alone, in every flow that deletes a leftover
// entry's files.
#include <QDialog>
#include <QPushButton>
#include <QRegularExpression>

#include "tests/workflows/flow_fixture.h"

namespace {

struct Flow {
    const char* slot;
    const char* question;  // the title of the box that asks before deleting
};

class RegisteredAgain : public FlowTest, public ::testing::WithParamInterface<Flow> {
protected:
    ~RegisteredAgain() override { MessageBox::setAnsweredBoxHook({}); }
};

}  // namespace

TEST_P(RegisteredAgain, TheReinstalledProgramsFilesStay) {
    entry("Tarn_is1", R"("DisplayName"="Tarn"
"InstallLocation"="D:\\Apps\\Tarn"
"UninstallString"="\"D:\\Apps\\Tarn\\unins000.exe\"")");
    m.file("D:\\Apps\\Tarn\\data\\tarn.db").file(kRoaming + "\\Tarn\\settings.ini");
    scan();
    ASSERT_TRUE(record("Tarn") && record("Tarn")->isOrphaned);
    makeCurrent("Tarn");
    selectRows({"Tarn"});

    bool reinstalled = false;
    std::set<std::string> before;
    MessageBox::setAnsweredBoxHook([&](QMessageBox& box) {
        if (reinstalled || box.windowTitle() != u(GetParam().question)) return;
        reinstalled = true;
        // The setup writes the same key again, with its new uninstaller.
        m.file("D:\\Apps\\Tarn\\tarn.exe", "MZ").file("D:\\Apps\\Tarn\\unins001.exe", "MZ");
        entry("Tarn_is1", R"("UninstallString"="\"D:\\Apps\\Tarn\\unins001.exe\"")");
        before = treeOutside({});
    });
    setDialogShownHook([](QDialog* d) {
        answer({QMessageBox::Yes, QMessageBox::Ok});
        for (const char* button : {"deleteAllButton", "cleanAllButton"})
            if (auto* b = d->findChild<QPushButton*>(button)) b->click();
        if (d->isVisible()) d->reject();
    });
    if (std::string(GetParam().slot) == "forceDeleteEntry" || std::string(GetParam().slot) == "batchDeleteResiduals")
        answer({QMessageBox::Yes, QMessageBox::Ok});
    run(GetParam().slot);

    ASSERT_TRUE(reinstalled);
    EXPECT_EQ(treeOutside({}), before) << "the reinstalled program's files stay";
    EXPECT_TRUE(exists("D:\\Apps\\Tarn\\data\\tarn.db"));
    EXPECT_TRUE(exists(kRoaming + "\\Tarn\\settings.ini"));
    QStringList texts;
    for (const MessageBox::Shown& box : boxes()) texts << box.text;
    EXPECT_FALSE(texts.join("\n").contains(QRegularExpression(u("已(?:一并)?(?:删除|清理) *[1-9]"))))
        << texts.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryLeftoverFlow, RegisteredAgain,
                         ::testing::Values(Flow{"forceDeleteEntry", "强制删除此条目"},
                                           Flow{"scanAllResiduals", "确认清理"},
                                           Flow{"batchDeleteResiduals", "批量删除残留预览"},
                                           Flow{"scanResiduals", "确认删除残留文件"}),
                         [](const ::testing::TestParamInfo<Flow>& info) { return std::string(info.param.slot); });
