// Hosted machines whose programs have real uninstallers (shell scripts that
// remove their folder and delete their Uninstall entry through the machine's
// reg.exe), and a window over them, for the uninstall flows' tests. Each
// uninstaller first writes "run <key>" into the machine's restore-point
// journal, so that the journal shows where the runs fall between the opening
// and the closing of a restore point.
#pragma once

#include <QMetaObject>
#include <QTableWidget>
#include <string>

#include "app/message_box.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/support/qt_files.h"

inline const std::string kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

class UninstallMachine : public AppFixture {
public:
    UninstallMachine() {
        installSystemTools();
        MessageBox::clearAnswers();
    }
    ~UninstallMachine() { MessageBox::clearAnswers(); }

    static std::string folderOf(const std::string& key) { return "C:\\Users\\User\\AppData\\Local\\Programs\\" + key; }

    // A program of the current user: its folder with app.exe and an
    // uninstaller that removes the folder and the entry, then runs `more`.
    // `values` are further registry lines of the entry.
    UninstallMachine& userProgram(const std::string& key, const std::string& name, const std::string& more = "",
                                  const std::string& values = "") {
        const std::string folder = folderOf(key);
        file(folder + "\\app.exe", "MZ");
        program(folder + "\\uninst.exe", "echo 'run " + key + "' >> \"$TALVORAN_MACHINE/restore-points.log\"\n"
                                           "rm -rf \"$TALVORAN_MACHINE/drives/C/Users/User/AppData/Local/Programs/" + key +
                                             "\"\n\"$TALVORAN_MACHINE/drives/C/Windows/System32/reg.exe\" delete 'HKCU\\" +
                                             kUninstallKey + key + "' /f >/dev/null\n" + more + "\nexit 0\n");
        registry("[HKEY_CURRENT_USER\\" + kUninstallKey + key + "]\n\"DisplayName\"=\"" + name +
                 "\"\n\"UninstallString\"=\"\\\"" + escaped(folder) + "\\\\uninst.exe\\\" /S\"\n\"InstallLocation\"=\"" +
                 escaped(folder) + "\"\n" + values);
        return *this;
    }

    // A Windows Installer product under HKEY_LOCAL_MACHINE, removed by the
    // machine's msiexec.exe, which ends with the code written in msi-exit
    // (or in msi-exit-<product code>; 0 when missing) and deletes the entry when that code means success.
    UninstallMachine& msiProduct(const std::string& guid, const std::string& name) {
        program("C:\\Windows\\System32\\msiexec.exe",
                "echo \"$@\" >> \"$TALVORAN_MACHINE/msiexec-args\"\n"
                "echo \"run $2\" >> \"$TALVORAN_MACHINE/restore-points.log\"\n"
                "code=$(cat \"$TALVORAN_MACHINE/msi-exit-$2\" 2>/dev/null || cat \"$TALVORAN_MACHINE/msi-exit\" 2>/dev/null || echo 0)\n"
                "case $code in 0|3010) \"$TALVORAN_MACHINE/drives/C/Windows/System32/reg.exe\" delete "
                "'HKLM\\" + kUninstallKey + "'\"$2\" /f >/dev/null;; esac\n"
                "echo \"$code\" > \"$TALVORAN_EXIT_CODE\"\nexit 0\n");
        registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + guid +
                 "]\n\"DisplayName\"=\"" + name + "\"\n\"UninstallString\"=\"MsiExec.exe /I" + guid +
                 "\"\n\"WindowsInstaller\"=dword:00000001\n");
        return *this;
    }

    void setMsiExitCode(int code, const QString& guid = {}) {
        writeFile(machinePath(guid.isEmpty() ? "msi-exit" : "msi-exit-" + guid), QByteArray::number(code));
    }
    // The lines of the hosted System Restore's journal.
    QStringList restoreJournal() const {
        return QString::fromUtf8(readFile(machinePath("restore-points.log"))).split('\n', Qt::SkipEmptyParts);
    }
    QString machinePath(const QString& name) const { return QString::fromStdString(root().string()) + "/" + name; }
    bool exists(const std::string& windowsPath) const { return std::filesystem::exists(host(windowsPath)); }

    // Text as a string value of the registry editor's format writes it.
    static std::string escaped(const std::string& s) { return FixtureMachine::regEscaped(s); }
};

// Drives the window as the user does; private slots are reached by name.
struct UninstallWindow {
    UninstallerWindow w;

    UninstallWindow() {
        w.buildUi();
        rebuild();
    }
    void rebuild() {
        QMetaObject::invokeMethod(&w, "built_list", Qt::DirectConnection, Q_ARG(bool, false));
        invoke("loadSoftwareList");
    }
    void invoke(const char* slot) { QMetaObject::invokeMethod(&w, slot, Qt::DirectConnection); }
    QTableWidget* table() const { return w.softwareTable(); }

    int rowOf(const QString& name) const {
        for (int row = 0; row < table()->rowCount(); ++row)
            if (table()->item(row, 0) && table()->item(row, 0)->text() == name) return row;
        return -1;
    }
    bool lists(const QString& name) const {
        for (const SoftwareInfo& sw : w.records())
            if (QString::fromStdString(sw.displayName) == name) return true;
        return false;
    }
    // Makes the program's row current (and the only one selected).
    void pick(const QString& name) {
        const int row = rowOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        table()->setCurrentCell(row, 0);
        table()->selectRow(row);
    }
    // The names of the selected rows, top to bottom, and of the current row ("" for none).
    QStringList selectedNames() const {
        QStringList names;
        for (int row = 0; row < table()->rowCount(); ++row)
            if (table()->selectionModel()->isRowSelected(row, QModelIndex())) names << table()->item(row, 0)->text();
        return names;
    }
    QString currentName() const { return table()->currentRow() < 0 ? QString() : table()->item(table()->currentRow(), 0)->text(); }
    void select(const QStringList& names) {
        table()->clearSelection();
        for (const QString& name : names) {
            const int row = rowOf(name);
            ASSERT_GE(row, 0) << name.toStdString();
            table()->selectionModel()->select(table()->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
};

// The boxes the flow showed, as "title|text".
inline QStringList shownBoxes() {
    QStringList boxes;
    for (const MessageBox::Shown& box : MessageBox::answeredBoxes()) boxes << box.title + "|" + box.text;
    return boxes;
}

inline void answer(std::initializer_list<MessageBox::Button> answers) {
    for (MessageBox::Button b : answers) MessageBox::setNextAnswer(b);
}
