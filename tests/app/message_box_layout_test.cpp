// Message boxes lay out paths and command lines as a reader expects: a path
// breaks only after a separator, "C:\" stays whole, and each box is wide
// enough for its title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextLayout>

#include "app/language_table.h"
#include "app/message_box.h"
#include "app/message_box_layout.h"
#include "tests/app/app_fixture.h"

namespace {

// Where the lines of broken begin in text (the blanks a break took skipped).
QList<qsizetype> lineStarts(const QString& text, const QString& broken) {
    QList<qsizetype> starts;
    qsizetype at = 0;
    for (const QString& line : broken.split(u'\n')) {
        while (at < text.size() && text[at].isSpace() && !text.mid(at).startsWith(line)) ++at;
        EXPECT_EQ(text.mid(at, line.size()).toStdString(), line.toStdString()) << "a line that is not the text's";
        starts << at;
        at += line.size();
    }
    return starts;
}

const QString kGizmo = "C:\\Users\\User\\AppData\\Local\\Programs\\Gizmo Pro 4\\unins000.exe";

}  // namespace

// In every width, each line fits, and a line that ends inside a path ends
// after one of its separators; a switch of a command line stays whole.
TEST(MessageBoxLayout, APathBreaksOnlyAfterASeparator) {
    const QFontMetrics metrics(QApplication::font());
    struct Case {
        QString text;
        QString path;  // the path in the text
    } cases[] = {
        {"\"" + kGizmo + "\" /S", kGizmo},
        {QString::fromUtf8("无法启动卸载程序：") + kGizmo + " --mode=unattended", kGizmo},
        {QString::fromUtf8("以下路径无法删除：\\\\fileserver\\share\\Engineering Tools\\Long Folder Name\\bin。"),
         "\\\\fileserver\\share\\Engineering Tools\\Long Folder Name\\bin"},
        {"Saved: D:/Exports/Software List 2024/list.csv", "D:/Exports/Software List 2024/list.csv"},
    };
    for (const Case& c : cases) {
        const qsizetype begin = c.text.indexOf(c.path), end = begin + c.path.size();
        for (int width = 90; width <= 520; width += 10) {
            const QString broken = brokenIntoLines(c.text, metrics, width);
            const std::string what = broken.toStdString() + " in " + std::to_string(width) + " px";
            for (const QString& line : broken.split(u'\n')) EXPECT_LE(metrics.horizontalAdvance(line), width) << what;
            const QList<qsizetype> starts = lineStarts(c.text, broken);
            for (qsizetype start : starts.mid(1)) {
                EXPECT_FALSE(c.text.mid(start - 2, 2) == "--" || c.text.mid(start - 1, 2) == "--") << what;
                if (start <= begin || start >= end) continue;
                // (A folder's name wider than a line is cut where it must.)
                const qsizetype from = c.text.lastIndexOf(QRegularExpression(R"([\\/])"), start - 1) + 1;
                const qsizetype to = c.text.indexOf(QRegularExpression(R"([\\/])"), start);
                if (metrics.horizontalAdvance(c.text.mid(from, (to < 0 ? end : to + 1) - from)) > width) continue;
                const QChar before = c.text[start - 1];
                EXPECT_TRUE(before == u'\\' || before == u'/') << what;
                EXPECT_GE(start, begin + 3) << what << ": \"C:\\\" or \"\\\\\" broken";
            }
        }
    }
    // Line feeds stay; a name wider than a line is cut where it must.
    EXPECT_EQ(brokenIntoLines("a\nb", metrics, 200), "a\nb");
    const QString wide = "C:\\" + QString(60, u'W');
    for (const QString& line : brokenIntoLines(wide, metrics, 150).split(u'\n'))
        EXPECT_LE(metrics.horizontalAdvance(line), 150);
}

// The boxes as shown: every line of a label is laid out on one line of its
// own (the box added no breaks of its own), and the title bar has room.
TEST(MessageBoxLayout, BoxesShowTheirLinesWholeAndAreWideEnoughForTheirTitles) {
    AppFixture m;
    int shown = 0;
    MessageBox::setAnsweredBoxHook([&](QMessageBox& box) {
        box.show();
        QApplication::processEvents();
        ++shown;
        const std::string title = box.windowTitle().toStdString();
        const QFontMetrics titleFont(QApplication::font("QMdiSubWindowTitleBar"));
        EXPECT_GE(box.width(), titleFont.horizontalAdvance(box.windowTitle()) + 150) << title;
        for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
            auto* label = box.findChild<QLabel*>(name);
            if (!label || label->text().isEmpty()) continue;
            for (const QString& line : label->text().split(u'\n')) {
                QTextLayout layout(line, label->font());
                QTextOption option;
                option.setWrapMode(QTextOption::WordWrap);
                layout.setTextOption(option);
                layout.beginLayout();
                QTextLine first = layout.createLine();
                first.setLineWidth(label->contentsRect().width());
                EXPECT_EQ(first.textLength(), line.size()) << title << ": \"" << line.toStdString() << "\" wraps";
                layout.endLayout();
            }
        }
        box.hide();
    });
    MessageBox::setNextAnswer(QMessageBox::No);
    MessageBox::ask(nullptr, QMessageBox::Question, langText(10).toString(),
                    langText(11).toString().arg("Gizmo Pro 4", "4.2"),
                    langText(56).toString() + "\n\"" + kGizmo + "\" /S\n\n" + QString::fromUtf8("预计释放空间：12.00 MB"),
                    {}, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    MessageBox::information(nullptr, QString::fromUtf8("成功"), QString::fromUtf8("注册表项已删除。"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    MessageBox::critical(nullptr, "Error",
                         QString::fromUtf8("无法启动卸载程序：C:\\Users\\User\\AppData\\Local\\Programs\\Some Vendor\\"
                                           "Some Program Name\\uninstall.exe --mode=unattended"));
    MessageBox::setAnsweredBoxHook({});
    EXPECT_EQ(shown, 3);
    // The boxes answered record what they were given.
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 3);
    EXPECT_TRUE(MessageBox::answeredBoxes()[0].informativeText.contains("\"" + kGizmo + "\" /S"));
}

// What is copied from a box is its text as given, a path without the
// breaks of its layout, whether all of it or a part.
TEST(MessageBoxLayout, ACopyFromABoxHasNoAddedBreaks) {
    AppFixture m;
    const QString text = QString::fromUtf8("无法启动卸载程序：") + kGizmo + " --mode=unattended";
    MessageBox::setAnsweredBoxHook([&](QMessageBox& box) {
        auto* label = box.findChild<QLabel*>("qt_msgbox_label");
        ASSERT_TRUE(label->text().contains(u'\n'));
        QGuiApplication::clipboard()->setText("Error\n" + label->text() + "\nOK");
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), ("Error\n" + text + "\nOK").toStdString());
        const qsizetype from = label->text().indexOf("AppData");
        QGuiApplication::clipboard()->setText(label->text().mid(from, label->text().indexOf("--") + 6 - from));
        const qsizetype whole = text.indexOf("AppData");
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
                  text.mid(whole, text.indexOf("--") + 6 - whole).toStdString());
    });
    MessageBox::setNextAnswer(QMessageBox::Ok);
    MessageBox::warning(nullptr, "Error", text);
    MessageBox::setAnsweredBoxHook({});
}
