// The window's start-up on the real registry: the Uninstall entries become
// rows, the start-up log says how many, and the list cache brings them back.
#include <gtest/gtest.h>

#include <QFile>
#include <QTableWidget>

#include "app/language_table.h"
#include "app/uninstaller_window.h"
#include "engine/application_folder.h"
#include "tests/windows/windows_machine.h"

namespace {

QStringList names(const QTableWidget* table) {
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) texts << table->item(row, 0)->text();
    return texts;
}

QString startupLog() {
    QFile log(applicationFolder() + "/startup.log");
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

}  // namespace

TEST(WindowsStartUp, TheListShowsTheMachinesEntries) {
    loadLanguageTable();
    winmachine::UninstallEntries entries;
    const std::wstring user = entries.add(HKEY_CURRENT_USER, L"Window");
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, user, L"DisplayName", L"\u8F6F\u4EF6 Talvoran Window"));
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, user, L"Publisher", L"Talvoran Test"));
    const std::wstring machine = entries.add(HKEY_LOCAL_MACHINE, L"WindowMachine");
    ASSERT_TRUE(winmachine::setString(HKEY_LOCAL_MACHINE, machine, L"DisplayName", L"Talvoran Window Machine"));

    int rows = 0;
    {
        UninstallerWindow window;
        window.initAndShow();
        const QStringList shown = names(window.softwareTable());
        EXPECT_TRUE(shown.contains(QString::fromUtf8("软件 Talvoran Window"))) << shown.join(" | ").toStdString();
        EXPECT_TRUE(shown.contains("Talvoran Window Machine"));
        rows = window.softwareTable()->rowCount();
    }

    const QString text = startupLog();
    EXPECT_TRUE(text.contains(QString("[scan] finished, aborted=0 items=%1").arg(rows))) << text.toStdString();
    EXPECT_TRUE(text.contains("[cache] saved")) << text.toStdString();

    // A second start reads the list cache the first one wrote beside the
    // program, without scanning again.
    UninstallerWindow again;
    again.initAndShow();
    EXPECT_TRUE(names(again.softwareTable()).contains("Talvoran Window Machine"));
    EXPECT_EQ(startupLog().count("[scan] finished"), 1) << startupLog().toStdString();
}
