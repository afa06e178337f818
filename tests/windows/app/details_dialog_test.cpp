// The details dialog on a Windows desktop: a 400-character name wraps, the
// dialog keeps within the screen's free area and every button is in it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

#include "app/language_table.h"
#include "app/list_cache.h"
#include "app/uninstaller_window.h"
#include "engine/application_folder.h"
#include "tests/windows/windows_machine.h"

namespace {

// The window scans the registry afresh (a list cache another test left would
// not hold this test's entry) and leaves no cache or start-up log behind.
class WindowsDetailsDialog : public ::testing::Test {
protected:
    void SetUp() override { removeStartFiles(); }
    void TearDown() override { removeStartFiles(); }
    static void removeStartFiles() {
        QFile::remove(listCachePath());
        QFile::remove(applicationFolder() + "/startup.log");
    }
};

}  // namespace

TEST_F(WindowsDetailsDialog, AFourHundredCharacterNameStaysOnTheScreen) {
    loadLanguageTable();
    winmachine::UninstallEntries entries;
    const std::wstring name = L"Talvoran Long " + std::wstring(386, L'N');
    const std::wstring key = entries.add(HKEY_CURRENT_USER, L"LongName");
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, key, L"DisplayName", name));

    UninstallerWindow window;
    window.initAndShow();
    QTableWidget* table = window.softwareTable();
    int row = -1;
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0) && table->item(r, 0)->text() == QString::fromStdWString(name)) row = r;
    ASSERT_GE(row, 0);
    table->setCurrentCell(row, 0);

    // Looks for the dialog until it is shown (30 s at most: Wine on a loaded
    // machine is slow to open it).
    bool seen = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        QDialog* dialog = nullptr;
        for (QDialog* d : window.findChildren<QDialog*>())
            if (d->isVisible() && d->findChild<QPushButton*>("uninstallBtn")) dialog = d;
        if (!dialog && clock.elapsed() < 30000) return;
        poll.stop();
        if (!dialog) {
            // Whatever opened instead must not leave the test waiting on it.
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            ADD_FAILURE() << "no details dialog opened";
            return;
        }
        seen = true;
        const QRect screen = dialog->screen()->availableGeometry();
        EXPECT_LE(dialog->frameGeometry().width(), screen.width());
        EXPECT_LE(dialog->frameGeometry().height(), screen.height());
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            const QRect inDialog(b->mapTo(dialog, QPoint(0, 0)), b->size());
            EXPECT_TRUE(dialog->rect().contains(inDialog)) << b->text().toStdString();
            EXPECT_TRUE(screen.contains(QRect(dialog->mapToGlobal(inDialog.topLeft()), inDialog.size())))
                << b->text().toStdString();
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
        }
        dialog->reject();
    });
    poll.start();
    QMetaObject::invokeMethod(&window, "showDetails", Qt::DirectConnection);
    EXPECT_TRUE(seen);
}
