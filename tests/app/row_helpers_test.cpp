/*
 * Checks the helpers that turn a stored uninstall command into an executable path or a display
 * string, the rule that marks a record as system-critical, and the window's mapping from a table
 * row to its record, including the warning shown when no row resolves. The helper tests loop over
 * case arrays and stream each input into its failure message, so a failing case names itself. The
 * window tests construct an AppFixture before the window, and the row tests call buildUi so the
 * table exists before they use it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMetaObject>
#include <QTimer>

#include "app/command_text.h"
#include "app/message_box.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"

// Only a matching pair of the same quote at both ends is removed, and only one layer of it.
// Mismatched quotes stay, a lone quote leaves nothing, and doubled quotes lose just the outer
// pair.
TEST(CommandText, StripMatchingQuotes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\"C:\\Program Files\\App\\app.exe\"", "C:\\Program Files\\App\\app.exe"},
        {"'abc'", "abc"},
        {"\"abc'", "\"abc'"},
        {"\"", ""},
        {"", ""},
        {"\"\"x\"\"", "\"x\""},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(stripMatchingQuotes(c.in), QString(c.out)) << c.in;
}

// A quoted command yields the text inside the quotes. An unquoted one keeps the spaces inside its
// path up to a recognised extension, matched in any case. Without an extension, the trimmed text
// ends at the first space. An unclosed quote drops only the quote itself.
TEST(CommandText, ExePathFromCommand) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"\"C:\\Program Files\\App\\uninst.exe\" /S", "C:\\Program Files\\App\\uninst.exe"},
        {"C:\\Program Files\\App\\uninst.exe /S /x", "C:\\Program Files\\App\\uninst.exe"},
        {"C:\\Program Files\\App\\UNINST.EXE /S", "C:\\Program Files\\App\\UNINST.EXE"},
        {"notepad.exe", "notepad.exe"},
        {"  rundll32 shell32.dll,x  ", "rundll32"},
        {"\"C:\\No Close\\x.exe /S", "C:\\No Close\\x.exe /S"},
        {"C:\\Tools\\remove.bat arg", "C:\\Tools\\remove.bat"},
    };
    for (const auto& c : cases) EXPECT_EQ(exePathFromCommand(c.in), QString(c.out)) << c.in;
}

// Outer whitespace is trimmed. Quotes go only around a leading token followed by a space or the
// end, and that token's own padding is trimmed. An empty token, a quote glued to its argument,
// later quoted arguments and an unclosed quote all stay as written.
TEST(CommandText, DisplayUninstallCommandDropsOnlyQuotes) {
    struct Case {
        const char* command;
        const char* shown;
    } cases[] = {
        {"  \"C:\\Program Files\\App\\uninst.exe\" /S /D=x  ", "C:\\Program Files\\App\\uninst.exe /S /D=x"},
        {"\" C:\\App\\uninst.exe \"", "C:\\App\\uninst.exe"},
        {"MsiExec.exe /X{1234}", "MsiExec.exe /X{1234}"},
        {"\"C:\\App\\uninst.exe\"/S", "\"C:\\App\\uninst.exe\"/S"},
        {"\"\" /S", "\"\" /S"},
        {"\"C:\\App\\uninst.exe\"", "C:\\App\\uninst.exe"},
        {"\"C:\\App\\uninst.exe", "\"C:\\App\\uninst.exe"},
        {"\"a\" \"b c\" d", "a \"b c\" d"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(displayUninstallCommand(c.command), QString(c.shown)) << c.command;
}

// The system-component flag alone makes a record critical. Otherwise name and publisher decide
// together, in any case and in Chinese too; the cases show that neither a publisher nor a word
// such as Update settles it alone.
TEST(SystemCritical, Rules) {
    struct Case {
        const char* publisher;
        const char* name;
        bool systemComponent;
        bool critical;
    } cases[] = {
        {"Anyone", "Anything", true, true},
        {"Microsoft Corporation", "Microsoft Windows Desktop Runtime (x64)", false, true},
        {"Microsoft Corporation", "Microsoft Edge", false, false},
        {"Microsoft Corporation", "Microsoft Teams", false, false},
        {"Microsoft Corporation", "Windows Software Development Kit", false, true},
        {"Microsoft Corporation", "Microsoft .NET Runtime - 8.0.1", false, true},
        {"Intel Corporation", "Intel(R) Graphics Driver", false, true},
        {"Realtek Semiconductor Corp.", "Realtek High Definition Audio Driver", false, true},
        {"Apple Inc.", "iTunes", false, false},
        {"Apple Inc.", "Apple Software Update", false, true},
        {"NVIDIA Corporation", "NVIDIA Graphics Driver 546.33", false, false},
        {"NVIDIA Corporation", "NVIDIA Windows Driver Package", false, true},
        {"", "Security Update for Example (KB5000001)", false, true},
        {"", "Update Checker", false, false},
        {"Poem Studio", "Poem Security Suite", false, true},
        {"Somebody", "某某设备驱动程序", false, true},
        {"MICROSOFT", "HOTFIX 1", false, true},
        {"Microsoft", "系统更新", false, true},
        {"Contoso", "Microsoft Visual C++ 2015 Redistributable", false, true},
        {"Contoso", "Contoso Update", false, false},
    };
    AppFixture m;
    UninstallerWindow w;
    // A null record gives false and is not dereferenced.
    EXPECT_FALSE(w.isSystemCritical(nullptr));
    for (const auto& c : cases) {
        SoftwareInfo sw;
        sw.publisher = c.publisher;
        sw.displayName = c.name;
        sw.isSystemComponent = c.systemComponent;
        EXPECT_EQ(w.isSystemCritical(&sw), c.critical) << c.publisher << " / " << c.name;
    }
}

TEST(RowLookup, RecordOfARowAndTheNoSelectionWarning) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    QTableWidget* table = w.softwareTable();
    SoftwareInfo record;
    record.displayName = "App";
    table->setRowCount(2);
    auto* item = new QTableWidgetItem("App");
    // Column 0 carries the record's address in Qt::UserRole, and softwareAtRow reads it back, so
    // the record must outlive every lookup.
    item->setData(Qt::UserRole, QVariant::fromValue(&record));
    table->setItem(0, 0, item);

    EXPECT_EQ(w.softwareAtRow(0), &record);
    // Row 1 exists but holds no item, while -1 and 2 fall outside the two rows; all three give
    // null.
    for (int row : {-1, 1, 2}) EXPECT_EQ(w.softwareAtRow(row), nullptr) << row;

    // tick is invoked by name through the meta-object system, with DirectConnection so that it
    // runs at once and can return its bool. The cases show it returns true when the row has no
    // record.
    auto tick = [&](ll row) {
        bool stop = false;
        QMetaObject::invokeMethod(&w, "tick", Qt::DirectConnection, Q_RETURN_ARG(bool, stop), Q_ARG(ll, row));
        return stop;
    };
    // The recorded boxes are static, so entries left by earlier tests are cleared before counting.
    MessageBox::answeredBoxes().clear();
    EXPECT_FALSE(tick(0));
    EXPECT_TRUE(MessageBox::answeredBoxes().isEmpty());
    // The queued answer closes the next box without user input, and that box is recorded with its
    // title, text and icon.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    EXPECT_TRUE(tick(5));
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 1);
    EXPECT_EQ(MessageBox::answeredBoxes()[0].title, QString::fromUtf8("提示"));
    EXPECT_EQ(MessageBox::answeredBoxes()[0].text, QString::fromUtf8("请选择一个应用程序"));
    EXPECT_EQ(MessageBox::answeredBoxes()[0].icon, QMessageBox::Warning);
}

// The no-selection warning as a user meets it: a real box, closed with its button.
TEST(RowLookup, NoSelectionWarningIsARealBox) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    QString shownText;
    // No answer is queued here, so tick opens a real modal box and blocks. The zero-delay timer
    // fires inside that box's event loop, reads the box's text and clicks Ok, which lets tick
    // return.
    QTimer::singleShot(0, &w, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    bool stop = false;
    QMetaObject::invokeMethod(&w, "tick", Qt::DirectConnection, Q_RETURN_ARG(bool, stop), Q_ARG(ll, -1));
    EXPECT_TRUE(stop);
    EXPECT_EQ(shownText, QString::fromUtf8("请选择一个应用程序"));
}
