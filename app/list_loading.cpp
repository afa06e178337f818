// Filling the window's list: from the list cache at start-up, else by a live
// scan whose details are read in parallel behind a progress dialog.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentMap>

#include "app/language_table.h"
#include "app/plain_text.h"
#include "app/uninstaller_window.h"

void UninstallerWindow::built_list(bool allowCache) {
    // Every replacement of the list comes through here. While a command holds
    // records the replacement waits for it to end; while the list is being
    // replaced already, a second replacement is not started under it.
    if (listHeld()) {
        listRebuildDue = true;
        return;
    }
    if (listLocked()) return;
    // The records are replaced and then written by the pool threads while the
    // local event loop turns: nothing else may touch them meanwhile.
    ListLock lock(this);
    retireListForIconLoaders();

    if (allowCache && loadCache()) {
        zeroSharedFolderSizes(softwareList);
        totalSize = ByteSize();
        for (const SoftwareInfo& s : softwareList) totalSize += s.size;
        return;
    }

    softwareList = scanInstalledSoftware();
    itemCount = static_cast<int>(softwareList.size());
    totalSize = ByteSize(0);
    if (itemCount == 0) {
        saveCache();
        return;
    }

    QProgressDialog dialog(langText(2).toString(), langText(3).toString(), 0, itemCount, this);
    usePlainTextLabel(dialog);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(1000);

    QFutureWatcher<void> watcher;
    QEventLoop loop;
    int progress = 0;
    bool aborted = false;
    connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    connect(&watcher, &QFutureWatcher<void>::progressValueChanged, &dialog, [&](int value) {
        progress = value;
        dialog.setValue(value);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        if (progress < itemCount) {
            aborted = true;
            appendStartupLog(QString("[scan] cancel clicked at %1/%2, aborting").arg(progress).arg(itemCount));
            requestScanCancel();
        } else {
            appendStartupLog("[scan] canceled ignored (already 100%)");
        }
    });

    clearScanCancel();
    const std::vector<std::wstring> names = runningProcessNames();
    // Windows Installer's records are read once, by the first product that
    // records no folder of its own.
    InstallerProductFolders installerFolders;
    watcher.setFuture(QtConcurrent::map(softwareList, [names, &installerFolders](SoftwareInfo& record) {
        loadDetails(record, names);
        takeInstallerProductFolder(record, installerFolders);
    }));
    // The map is never cancelled: every record gets its details, also after Cancel.
    if (!watcher.isFinished()) loop.exec();
    watcher.waitForFinished();
    // Every record has its details now, even when the map ended before its
    // progress reports were delivered: closing the dialog is no cancel.
    progress = itemCount;

    // Only now is every entry's folder known: an Installer product's recorded
    // folder that holds no other's stays its own, a guess that is another's goes.
    keepRecordedInstallerFolders(softwareList);
    dropInferredFoldersOfOthers(softwareList, names);
    zeroSharedFolderSizes(softwareList);
    for (const SoftwareInfo& s : softwareList) totalSize += s.size;
    dialog.close();
    appendStartupLog(QString("[scan] finished, aborted=%1 items=%2").arg(aborted ? 1 : 0).arg(softwareList.size()));
    if (!aborted) saveCache();
}
