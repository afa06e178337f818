// The table's context menu and the row actions: the program's place in
// Explorer, its uninstall command on the clipboard, its Uninstall key in the
// Registry Editor, and showing or hiding system components.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>

#include "app/appearance/windows_files.h"
#include "app/command_text.h"
#include "app/language_table.h"
#include "app/message_box.h"
#include "app/registry_value.h"
#include "app/uninstaller_window.h"
#include "engine/path_text.h"
#include "platform/environment.h"
#include "platform/process_termination.h"
#include "platform/shell.h"

namespace {

// The registry editor opens at the key named by this value.
const char* const kRegeditSettingsKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";

bool isAbsoluteWindowsPath(const QString& path) {
    const bool drivePath = path.size() >= 3 && path[0].isLetter() && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    return drivePath || path.startsWith("\\\\") || path.startsWith("//");
}

// The folder that holds path, as Explorer is asked to open it: parentFolder,
// with a drive's root given its separator ("C:\Apps" for "C:\Apps\app.exe",
// "C:\" for "C:\app.exe"): a bare "C:" names the current folder of drive C.
QString folderToOpen(const QString& path) {
    QString parent = QString::fromStdString(parentFolder(path.toStdString()));
    if (parent.size() == 2 && parent[1] == ':') parent += '\\';
    return parent;
}

QString withTrailingBackslash(QString folder) {
    if (!folder.endsWith('\\')) folder += '\\';
    return folder;
}

QString windowsFolder() {
    const QString folder = QString::fromStdWString(platform::windowsDirectory());
    return folder.isEmpty() ? QString("C:\\Windows") : folder;
}

// The Registry Editor's program: the system folder's, else the Windows
// folder's (current Windows keeps its only copy there); "" when neither
// exists. Only a file that is there is handed to the shell.
std::wstring registryEditorPath() {
    const std::wstring inSystemFolder = systemToolPath(L"regedit.exe");
    if (isFile(inSystemFolder)) return inSystemFolder;
    const std::wstring inWindowsFolder = (withTrailingBackslash(windowsFolder()) + "regedit.exe").toStdWString();
    return isFile(inWindowsFolder) ? inWindowsFolder : std::wstring();
}

}  // namespace

bool UninstallerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (table && watched == table->viewport() && event->type() == QEvent::ContextMenu) {
        showRowContextMenu(static_cast<QContextMenuEvent*>(event)->pos());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void UninstallerWindow::showRowContextMenu(const QPoint& pos) {
    QTableWidgetItem* item = table->itemAt(pos);
    if (!item) return;
    const int row = item->row();
    if (!softwareAtRow(row)) return;

    struct Entry {
        QString text;
        const char* slot;
    };
    const Entry entries[] = {
        {langString(31), "uninstallSelected"},     {langString(32), "scanResiduals"},
        {langString(33), "showDetails"},           {langString(57), "openFileLocation"},
        {{}, nullptr},                       {langString(47), "copyUninstallCommand"},
        {langString(77), "locateInRegistry"},      {langString(78), "deleteRegistryEntry"},
        {langString(79), "forceDeleteEntry"},      {{}, nullptr},
        {QString::fromUtf8("导出选中软件…"), "exportSelectedSoftware"},
    };
    QMenu menu(this);
    for (const Entry& entry : entries) {
        if (!entry.slot) {
            menu.addSeparator();
            continue;
        }
        const char* slot = entry.slot;
        // The export works on the selection: the clicked row is always among it.
        const bool keepRowSelected = qstrcmp(slot, "exportSelectedSoftware") == 0;
        QAction* action = menu.addAction(entry.text);
        connect(action, &QAction::triggered, this, [this, row, slot, keepRowSelected] {
            runRowCommand(row, slot, keepRowSelected);
        });
    }
    menu.exec(table->viewport()->mapToGlobal(pos));
}

void UninstallerWindow::openFileLocation() {
    const int row = table ? table->currentRow() : -1;
    if (tick(row)) return;
    SoftwareInfo* info = softwareAtRow(row);

    const QString exe = exePathFromCommand(QString::fromStdString(uninstallCommandFor(*info)));
    const bool exeUsable = !exe.isEmpty() && exe.contains('\\') && !exe.contains("msiexec", Qt::CaseInsensitive);
    const QString folder = stripMatchingQuotes(QString::fromStdString(info->installLocation)).trimmed();

    QString target;
    bool selectFile = false;
    if (exeUsable && windowsPathExists(exe)) {
        target = exe;
        selectFile = true;
    } else if (!folder.isEmpty() && windowsIsFolder(folder)) {
        target = folder;
    } else if (exeUsable && isAbsoluteWindowsPath(exe)) {
        // The uninstaller is gone; its folder may still be there.
        target = folderToOpen(exe);
    }

    auto fail = [this] { MessageBox::warning(this, langString(15), langString(59), QMessageBox::Ok); };
    if (target.isEmpty() || !windowsPathExists(target)) {
        fail();
        return;
    }
    QString path = target;
    path.replace('/', '\\').remove('"');
    const QString arguments = QString(selectFile ? "/select,\"%1\"" : "/e,\"%1\"").arg(path);
    const QString explorer = withTrailingBackslash(windowsFolder()) + "explorer.exe";
    if (platform::shellExecute(L"open", explorer.toStdWString(), arguments.toStdWString(), L"",
                               platform::kSwShowNormal, nullptr) != platform::kErrorSuccess)
        fail();
}

void UninstallerWindow::copyUninstallCommand() {
    const int row = table ? table->currentRow() : -1;
    if (tick(row)) return;
    SoftwareInfo* info = softwareAtRow(row);

    const QString command = QString::fromStdString(uninstallCommandFor(*info));
    if (command.isEmpty()) {
        // Nothing to copy: what the user had on the clipboard stays there.
        MessageBox::warning(this, langString(8), langString(55), QMessageBox::Ok);
        return;
    }
    QGuiApplication::clipboard()->setText(command, QClipboard::Clipboard);
    MessageBox::information(this, langString(51), langString(52), QMessageBox::Ok);
}

void UninstallerWindow::locateInRegistry() {
    const int row = table ? table->currentRow() : -1;
    if (tick(row)) return;
    SoftwareInfo* info = softwareAtRow(row);
    if (!info) return;

    const QString key = QString(info->hive == platform::kHkeyLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER") +
                        "\\" + QString::fromStdString(info->regPath);

    // A running Registry Editor would only come to the front where it is: end it
    // so that the new one opens at the key.
    platform::endProcessesByImageName(L"regedit.exe");
    writeRegistryValue(kRegeditSettingsKey, "LastKey", key);

    // The editor asks for administrator rights: the shell's "open" shows the
    // consent prompt, which the user may refuse.
    const std::wstring editor = registryEditorPath();
    const long result = editor.empty() ? platform::kErrorFileNotFound
                                       : platform::shellExecute(L"open", editor, L"", L"", platform::kSwShowNormal, nullptr);
    if (result == platform::kErrorCancelled)
        MessageBox::warning(this, langString(15), QString::fromUtf8("注册表编辑器未能打开：管理员权限的请求被拒绝。"),
                            QMessageBox::Ok);
    else if (result != platform::kErrorSuccess)
        MessageBox::warning(this, langString(15), QString::fromUtf8("注册表编辑器未能打开（错误 %1）。").arg(result),
                            QMessageBox::Ok);
}

void UninstallerWindow::toggleShowSystemComponents() {
    if (!listLocked()) showSystemComponents = !showSystemComponents;
    if (showSystemComponentsAction) showSystemComponentsAction->setChecked(showSystemComponents);
    if (listLocked()) return;
    rebuildVisibleGroups();
    loadSoftwareList();
}
