// Message boxes lay out paths and command lines as a reader expects: a path
// breaks only after a separator, "C:\" stays whole, and each box is wide
// enough for its title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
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
const QString kFirefoxKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
    "Mozilla Firefox 121.0.1 (x64 zh-CN)";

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
        // A registry key, its last name with blanks, at the end of its line.
        {QString::fromUtf8("确定要从注册表删除该条目吗？\n\n软件: Mozilla Firefox\n注册表位置: ") + kFirefoxKey, kFirefoxKey},
        {QString::fromUtf8("注册表位置: HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gizmo Pro 4"),
         "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gizmo Pro 4"},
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
    // Line feeds stay, with the blanks before them; a name wider than a line
    // is cut where it must, and no line it adds begins with a blank.
    EXPECT_EQ(brokenIntoLines("ab \ncd", metrics, 200), "ab \ncd");
    const QString wide = "C:\\" + QString(60, u'W');
    for (const QString& line : brokenIntoLines(wide, metrics, 150).split(u'\n'))
        EXPECT_LE(metrics.horizontalAdvance(line), 150);
    const QString blanks = "C:\\" + QString("ab ").repeated(60) + "\\end";
    for (int width = 90; width <= 200; ++width) {
        const QStringList lines = brokenIntoLines(blanks, metrics, width).split(u'\n');
        EXPECT_EQ(lines.join(QString()).toStdString(), blanks.toStdString()) << width << " px";
        for (const QString& line : lines) EXPECT_FALSE(line.front().isSpace()) << width << " px";
    }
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

// What is copied from a box is its text as written, whether the whole box
// (Ctrl+C on Windows) or a part the user selected: without the breaks of its
// layout, with every blank it had, also one before a line feed of its own.
TEST(MessageBoxLayout, ACopyFromABoxIsTheTextAsWritten) {
    AppFixture m;
    const QString command = QString::fromUtf8("无法启动卸载程序：") + kGizmo + " --mode=unattended";
    const QString found = langText(23, 0).toString().arg(2);  // "Found %1 files: \n\n"
    ASSERT_TRUE(found.contains(" \n")) << found.toStdString();
    struct Case {
        QString text;
        QString first, last;  // selected: from the first word to the end of the last, both whole on screen
    } cases[] = {
        {"ab \ncd", "b", "c"},
        {command, "AppData", "--mode"},
        {command, QString::fromUtf8("序"), "unins000"},
        {found + command, "files", "Programs"},
        {found + command + "\n" + kFirefoxKey, "AppData", "Mozilla"},
        // A folder's name wider than a line, cut where it must, also before a blank.
        {"C:\\" + QString("ab ").repeated(100) + "\\end", "C:", "end"},
    };
    for (const Case& c : cases) {
        const qsizetype from = c.text.indexOf(c.first), to = c.text.indexOf(c.last, from) + c.last.size();
        const std::string expected = c.text.mid(from, to - from).toStdString();
        MessageBox::setAnsweredBoxHook([&](QMessageBox& box) {
            box.show();
            auto* label = box.findChild<QLabel*>("qt_msgbox_label");
            const QString shown = label->text();
            if (c.text.size() > 40) {
                EXPECT_NE(shown, c.text) << "no line break added to " << c.text.toStdString();
            }
            const qsizetype start = shown.indexOf(c.first), end = shown.indexOf(c.last, start) + c.last.size();
            label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            label->setSelection(static_cast<int>(start), static_cast<int>(end - start));
            // Ctrl is let go again after the copy: the held keys are one state
            // for the whole application, and a later test's click would
            // otherwise act as a Ctrl+click.
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            QTest::keyRelease(label, Qt::Key_Control);
            EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected)
                << "selected \"" << label->selectedText().toStdString() << "\" of \"" << shown.toStdString() << "\"";
            QGuiApplication::clipboard()->setText("Error\n" + shown + "\nOK");
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), ("Error\n" + c.text + "\nOK").toStdString());
            // A copy from elsewhere (not the selection) stays as it was.
            const QString other = shown.mid(start + 1, end - start - 1);
            QGuiApplication::clipboard()->setText(other);
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), other.toStdString());
            box.hide();
        });
        MessageBox::setNextAnswer(QMessageBox::Ok);
        MessageBox::warning(nullptr, "Error", c.text);
    }
    MessageBox::setAnsweredBoxHook({});
}
