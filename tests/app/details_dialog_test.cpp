// The details dialog: what it shows of an entry, and where its buttons lead.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

#include "app/language_table.h"
#include "app/message_box.h"
#include "app/row_command.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

// One row of the dialog's form as read back: the label's text, the value's text, and whether the
// value is shown as plain text. A name containing tags or an ampersand must be displayed as typed,
// not rendered as markup.
struct Field {
    QString label;
    QString value;
    bool plainText = true;  // a label that cannot turn its text into markup, or an edit
};

// Reads the dialog's first QFormLayout row by row. A QLabel value counts as plain only with
// Qt::PlainText, a QLineEdit only when read-only, and a QTextEdit only when read-only and refusing
// rich text. With no form the list is empty, so callers fail on its size instead of crashing.
QList<Field> formFields(QDialog* dialog) {
    QList<Field> fields;
    auto* form = dialog->findChild<QFormLayout*>();
    if (!form) return fields;
    for (int row = 0; row < form->rowCount(); ++row) {
        auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        QWidget* field = form->itemAt(row, QFormLayout::FieldRole)->widget();
        // A field widget of any other type keeps an empty value and the default plainText of true.
        Field f{label ? label->text() : QString(), {}};
        if (auto* l = qobject_cast<QLabel*>(field)) {
            f.value = l->text();
            f.plainText = l->textFormat() == Qt::PlainText;
        } else if (auto* e = qobject_cast<QLineEdit*>(field)) {
            f.value = e->text();
            f.plainText = e->isReadOnly();
        } else if (auto* t = qobject_cast<QTextEdit*>(field)) {
            f.value = t->toPlainText();
            f.plainText = t->isReadOnly() && !t->acceptRichText();
        }
        fields << f;
    }
    return fields;
}

// Exact text match on the first button found. Returns nullptr when none matches, and several
// callers dereference the result directly.
QPushButton* buttonWithText(QDialog* dialog, const QString& text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Opens the details of the current row; `inspect` runs while the dialog is
// open and must close it (or click a button that does).
void withDetails(UninstallerWindow& w, const std::function<void(QDialog*)>& inspect) {
    // Set only inside the timer callback. Together with the check at the end, it proves a modal
    // dialog was active while showDetails was running.
    bool seen = false;
    // A zero-timeout timer runs inside the modal dialog's own event loop, after showDetails has
    // opened it. Invoking the slot directly then blocks until this callback closes the dialog.
    QTimer::singleShot(0, &w, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT only returns from the lambda, leaving seen false, so the outer
        // expectation reports that no dialog opened.
        ASSERT_NE(dialog, nullptr);
        seen = true;
        inspect(dialog);
        // Rejecting a dialog the inspection left open ends the modal loop; without it showDetails
        // would never return.
        if (dialog->isVisible()) dialog->reject();
    });
    // DirectConnection makes this a synchronous call by slot name, so it returns only after the
    // dialog has closed.
    QMetaObject::invokeMethod(&w, "showDetails", Qt::DirectConnection);
    EXPECT_TRUE(seen) << "no dialog opened";
}

}  // namespace

TEST(DetailsDialog, ShowsEveryValueAsTyped) {
    AppFixture m;
    SoftwareInfo full;
    // Tags and an ampersand in the name, publisher and uninstall command check that every value
    // appears literally.
    full.displayName = "<b>Bold</b> & <i>Co</i>";
    full.displayVersion = "1.2.3";
    full.publisher = "<a href='x'>Publisher</a>";
    full.installDate = "20240102";
    full.size = ByteSize(1536);
    full.installLocation = "\"C:\\Program Files\\Bold\"";
    full.orgPath = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Bold";
    full.uninstallString = "\"C:\\Program Files\\Bold\\uninst.exe\" /S <tag>";
    full.helpLink = "https://example.com/help";
    full.urlInfoAbout = "https://example.com/about";
    // With all three flags set, the type row shows the installer kind. The state row shows
    // langString(73) followed by the suffix for a missing uninstaller.
    full.isWindowsInstaller = full.isSystemComponent = full.isOrphaned = true;
    SoftwareInfo bare;
    bare.displayName = "Bare";
    bare.isSystemComponent = true;
    bare.isRunningTime = true;

    UninstallerWindow w;
    w.buildUi();
    // Both entries are system components, so the list must show those for either row to be
    // present.
    WindowTestAccess::setShowSystemComponents(w, true);
    WindowTestAccess::showList(w, {full, bare});
    QTableWidget* table = w.softwareTable();

    const QString name = QString::fromStdString(full.displayName);
    // The test does not fix the list's order, so the row is chosen by looking for "Bare" in the
    // first cell.
    table->setCurrentCell(table->item(0, 0)->text() == "Bare" ? 1 : 0, 0);
    withDetails(w, [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), langString(60));
        const QList<Field> fields = formFields(dialog);
        const QList<std::pair<QString, QString>> expected = {
            {langString(37), name},
            {langString(38), "1.2.3"},
            {langString(41), "<a href='x'>Publisher</a>"},
            {langString(39), "20240102"},
            {langString(40), "1.50 KB"},
            {QString::fromUtf8("类型"), "Windows Installer (MSI)"},
            {langString(66), langString(73) + QString::fromUtf8("（卸载程序不存在）")},
            {langString(42), "C:\\Program Files\\Bold"},
            {QString::fromUtf8("注册表位置"), QString::fromStdString(full.orgPath)},
            // Shown as it runs: the program path's quotes dropped, nothing else.
            {QString::fromUtf8("卸载命令"), "C:\\Program Files\\Bold\\uninst.exe /S <tag>"},
            {langString(28), "https://example.com/help"},
            {langString(29), "https://example.com/about"},
        };
        // Twelve rows for a fully filled entry, compared in the exact order of the expected list.
        ASSERT_EQ(fields.size(), expected.size());
        for (int i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].label, expected[i].first) << i;
            EXPECT_EQ(fields[i].value, expected[i].second) << i;
            EXPECT_TRUE(fields[i].plainText) << i;
        }
        // The heading, too, shows the name as typed.
        bool headingFound = false;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->styleSheet().contains("font-size:16px")) {
                headingFound = true;
                EXPECT_EQ(label->text(), name);
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
            }
        EXPECT_TRUE(headingFound);
        // Only an orphaned entry enables the scan button; the bare entry below checks the disabled
        // case.
        EXPECT_TRUE(buttonWithText(dialog, langString(32))->isEnabled()) << "a leftover entry can be scanned";
    });

    table->setCurrentCell(table->item(0, 0)->text() == "Bare" ? 0 : 1, 0);
    withDetails(w, [&](QDialog* dialog) {
        const QList<Field> fields = formFields(dialog);
        // Without a help link or information URL those two rows are left out rather than shown
        // empty, giving 10 instead of 12.
        ASSERT_EQ(fields.size(), 10) << "no help link, no information page";
        EXPECT_EQ(fields[0].value, "Bare");
        EXPECT_EQ(fields[4].value, "") << "no size";
        EXPECT_EQ(fields[5].value, QString::fromUtf8("系统组件"));
        EXPECT_EQ(fields[6].value, langString(75)) << "running counts as normal here";
        // Indices follow the full entry's order: version, publisher, date, location, registry path
        // and uninstall command, each empty for a bare entry.
        for (int i : {1, 2, 3, 7, 8, 9}) EXPECT_EQ(fields[i].value, "") << i;
        QPushButton* scan = buttonWithText(dialog, langString(32));
        EXPECT_FALSE(scan->isEnabled());
        EXPECT_EQ(scan->toolTip(), QString::fromUtf8("仅“残留项”（已卸载但仍有遗留文件）可扫描残留"));
    });
}

TEST(DetailsDialog, EachButtonRunsItsCommandOnTheEntry) {
    AppFixture m;
    SoftwareInfo leftover;
    leftover.displayName = "Leftover";
    leftover.isOrphaned = true;
    SoftwareInfo other;
    other.displayName = "Other";
    UninstallerWindow w;
    w.buildUi();
    WindowTestAccess::showList(w, {leftover, other});
    QTableWidget* table = w.softwareTable();
    const int row = table->item(0, 0)->text() == "Leftover" ? 0 : 1;

    struct Reached {
        QString slot;
        int currentRow = -1;
        bool dialogOpen = false;
    };
    QDialog* open = nullptr;
    QList<Reached> reached;
    // Records every command with the row current at the moment it runs and whether the dialog was
    // still visible. It then moves the selection to the other row, so the next case must reset it.
    setRowCommandObserver([&](const QString& slot) {
        reached.append({slot, table->currentRow(), open && open->isVisible()});
        // The command moves the selection on, as a rebuilt list may.
        table->setCurrentCell(1 - row, 0);
    });
    struct Case {
        int textId;
        const char* slot;
        bool closes;
        // The closes flag means the dialog closes before the command runs. The destructiveLook
        // flag means the button carries the objectName "uninstallBtn".
        bool destructiveLook;
    } cases[] = {
        {57, "openFileLocation", false, false},   {31, "uninstallSelected", true, true},
        {32, "scanResiduals", true, false},       {47, "copyUninstallCommand", true, false},
        {78, "deleteRegistryEntry", true, true},  {79, "forceDeleteEntry", true, true},
    };
    for (const Case& c : cases) {
        // Resets the current row, because the observer moved it during the previous case.
        table->setCurrentCell(row, 0);
        reached.clear();
        withDetails(w, [&](QDialog* dialog) {
            open = dialog;
            QPushButton* button = buttonWithText(dialog, langString(c.textId));
            ASSERT_NE(button, nullptr) << c.slot;
            EXPECT_EQ(button->objectName() == "uninstallBtn", c.destructiveLook) << c.slot;
            button->click();
            EXPECT_EQ(dialog->isVisible(), !c.closes) << c.slot;
        });
        open = nullptr;
        // Exactly one command per click, even though the observer moved the selection.
        ASSERT_EQ(reached.size(), 1) << c.slot;
        EXPECT_EQ(reached[0].slot, QString(c.slot));
        EXPECT_EQ(reached[0].currentRow, row) << c.slot;
        // openFileLocation runs with the dialog still open; every other command runs only after
        // the dialog has closed.
        EXPECT_EQ(reached[0].dialogOpen, !c.closes) << c.slot;
    }
    // The observer is global, so it is cleared before the lambda's captured locals go out of
    // scope.
    setRowCommandObserver(nullptr);

    // The closing button closes and runs nothing.
    table->setCurrentCell(row, 0);
    withDetails(w, [&](QDialog* dialog) {
        // The langString(3) button only closes; with the observer cleared, nothing records a
        // command here.
        buttonWithText(dialog, langString(3))->click();
        EXPECT_FALSE(dialog->isVisible());
    });
}

TEST(DetailsDialog, NoRecordShowsTheTipInsteadOfADialog) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    WindowTestAccess::showList(w, {});
    // Clears the recorded boxes and pre-answers Ok, so the message box returns at once instead of
    // blocking the test.
    MessageBox::answeredBoxes().clear();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QMetaObject::invokeMethod(&w, "showDetails", Qt::DirectConnection);
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 1);
    EXPECT_EQ(MessageBox::answeredBoxes()[0].title, langString(8));
    EXPECT_EQ(MessageBox::answeredBoxes()[0].text, langString(9));
}

// A very long name (419 characters, one word) and a long publisher: the
// dialog keeps within the screen's free area, its values wrap (a long word
// gets zero-width break points, nothing the user reads), and every button is
// inside it and wide enough for its label.
TEST(DetailsDialog, ALongNameWrapsAndEveryButtonStaysInReach) {
    AppFixture m;
    SoftwareInfo sw;
    sw.displayName = std::string(419, 'W');
    // Builds a publisher of 30 words: 10 of 11 characters and 20 of 12, so 350 characters in all.
    for (int i = 0; i < 30; ++i) sw.publisher += "Publisher" + std::to_string(i) + " ";
    sw.uninstallString = "C:\\Long\\uninst.exe";
    sw.isOrphaned = true;  // every button enabled
    UninstallerWindow w;
    w.buildUi();
    WindowTestAccess::showList(w, {sw});
    w.show();
    w.softwareTable()->setCurrentCell(0, 0);
    withDetails(w, [&](QDialog* dialog) {
        // Lets the layout and word wrapping settle before any geometry is measured.
        QApplication::processEvents();
        const QRect screen = dialog->screen()->availableGeometry();
        EXPECT_LE(dialog->width(), screen.width());
        EXPECT_LE(dialog->height(), screen.height());
        // Its title bar and borders too (ctest runs this again on a screen
        // smaller than the dialog, where they decide it).
        const QRect frame = dialog->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << "dialog with frame " << frame.x() << "," << frame.y() << " "
                                            << frame.width() << "x" << frame.height() << " on " << screen.width()
                                            << "x" << screen.height();
        const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        // Seven buttons: the six commands from the previous test plus the closing button.
        ASSERT_EQ(buttons.size(), 7);
        for (QPushButton* b : buttons) {
            // Maps the button's rectangle into dialog coordinates, so containment is checked
            // against dialog->rect().
            const QRect inDialog(b->mapTo(dialog, QPoint(0, 0)), b->size());
            EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
            EXPECT_TRUE(dialog->rect().contains(inDialog)) << b->text().toStdString();
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
        }
        int wrapped = 0;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (QString(label->text()).remove(QChar(0x200B)) == QString::fromStdString(sw.displayName)) {
                EXPECT_GT(label->height(), 2 * label->fontMetrics().height()) << "the name runs over several lines";
                EXPECT_LE(label->width(), dialog->width());
                ++wrapped;
            }
        EXPECT_EQ(wrapped, 2) << "the heading and the form's name";
    });
}
