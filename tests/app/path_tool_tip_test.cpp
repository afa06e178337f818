// The tool tip of a path cell, shown as a user sees it: the whole path as
// written, on lines that break only after a separator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

// The tool tip label on screen that shows text.
QLabel* toolTipShowing(const QString& text) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* label = qobject_cast<QLabel*>(widget);
        if (label && widget->inherits("QTipLabel") && label->text() == text) return label;
    }
    return nullptr;
}

// The lines the label drew its text on, as its own text layout made them.
QStringList drawnLines(QLabel& label) {
    label.grab();  // lays the text out at the width it is drawn in
    QStringList lines;
    auto* document = label.findChild<QTextDocument*>();
    if (!document) return {label.text()};
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            EXPECT_LE(line.naturalTextWidth(), label.contentsRect().width()) << "a line cut off at the label's edge";
            lines << block.text().mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
        }
    return lines;
}

}  // namespace

TEST(PathToolTip, APathCellsToolTipBreaksOnlyAfterSeparators) {
    AppFixture m;
    UninstallerWindow w;
    w.initAndShow();
    auto* table = w.findChild<QTableWidget*>();
    const QString longName = QString::fromUtf8("微信输入法拼音词库同步与云端备份服务组件").repeated(4);
    struct Case {
        QString path;
        int lines;  // as many as the tool tip shows, 0: more than one
    } cases[] = {
        {"C:\\Program Files (x86)\\Google\\Chrome\\Application\\", 1},
        {"C:\\Users\\User\\AppData\\Local\\Programs\\Microsoft VS Code\\", 1},
        {"C:\\Program Files (x86)\\Some Name Studio 2024\\Some Other Long Folder Name\\Shared Components\\"
         "Release Candidate 2\\Language Packs (Extra)\\bin\\",
         0},
        {"\\\\fileserver\\Engineering Tools\\Long Folder Name With Blanks\\Another Long Folder Name\\"
         "Yet Another Folder\\bin",
         0},
        // A folder name longer than a line stays whole on a line of its own.
        {QString::fromUtf8("D:\\软件\\") + longName + "\\bin\\", 3},
        // Text from the registry that looks like markup is shown as it is.
        {"C:\\Apps\\<b>Bold</b> &amp; Co\\tool", 1},
    };
    for (const Case& c : cases) {
        SoftwareInfo sw;
        sw.displayName = "Tool";
        sw.installLocation = c.path.toStdString();
        WindowTestAccess::showList(w, {sw});
        const QString tip = table->item(0, 5)->toolTip();
        const QRect cell = table->visualRect(table->model()->index(0, 5));
        QHelpEvent event(QEvent::ToolTip, cell.center(), table->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(table->viewport(), &event);
        QLabel* label = toolTipShowing(tip);
        ASSERT_NE(label, nullptr) << c.path.toStdString();
        const QStringList lines = drawnLines(*label);
        const std::string what = c.path.toStdString() + " shown as \"" + lines.join("|").toStdString() + "\"";
        EXPECT_EQ(lines.join(QString()).toStdString(), c.path.toStdString()) << what;
        if (c.lines) {
            EXPECT_EQ(lines.size(), c.lines) << what;
        } else {
            EXPECT_GT(lines.size(), 1) << what;
        }
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            EXPECT_TRUE(lines[i].endsWith(u'\\') || lines[i].endsWith(u'/')) << what;
        EXPECT_GT(lines.front().size(), c.path.startsWith("\\\\") ? 2 : 3) << what << ": the root alone";
        QToolTip::hideText();
    }
}
