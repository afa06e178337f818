// A window on a hosted machine for the tests of the commands that delete
// things: the list comes from a live scan, rows are chosen by name, message
// boxes and the flows' own dialogs are answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QTextEdit>
#include <filesystem>
#include <functional>
#include <set>

#include "app/message_box.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"
#include "tests/support/machine_tree.h"
#include "tests/support/qt_files.h"
#include "workflows/flow_dialog.h"

inline const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline const std::string kRoaming = "C:\\Users\\User\\AppData\\Roaming";
inline QString u(const char* s) { return QString::fromUtf8(s); }

class FlowTest : public ::testing::Test {
protected:
    FlowTest() { m.setting("drives", "D", "fixed"); }
    ~FlowTest() override {
        setDialogShownHook({});
        MessageBox::clearAnswers();
    }

    // An Uninstall entry under HKEY_CURRENT_USER (or HKEY_LOCAL_MACHINE) with
    // the values given as registry-export lines.
    void entry(const std::string& key, const std::string& values, bool machine = false) {
        m.registry("[" + std::string(machine ? "HKEY_LOCAL_MACHINE\\" : "HKEY_CURRENT_USER\\") + kUninstallKey + key +
                   "]\n" + values + "\n");
    }

    void scan() {
        if (!built) w.buildUi();
        built = true;
        WindowTestAccess::rescan(w);
    }

    int rowOf(const std::string& name) {
        for (int row = 0; row < w.softwareTable()->rowCount(); ++row)
            if (SoftwareInfo* sw = w.softwareAtRow(row); sw && sw->displayName == name) return row;
        ADD_FAILURE() << "no row for " << name;
        // The command then warns of the missing selection: answered, not waited for.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        return -1;
    }
    const SoftwareInfo* record(const std::string& name) {
        for (const SoftwareInfo& sw : w.records())
            if (sw.displayName == name) return &sw;
        return nullptr;
    }
    void makeCurrent(const std::string& name) { w.softwareTable()->setCurrentCell(rowOf(name), 0); }
    void selectRows(std::initializer_list<const char*> names) {
        w.softwareTable()->clearSelection();
        for (const char* name : names) {
            const QModelIndex index = w.softwareTable()->model()->index(rowOf(name), 0);
            w.softwareTable()->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    void run(const char* slot) { QMetaObject::invokeMethod(&w, slot, Qt::DirectConnection); }

    // Answers the next message boxes in turn.
    static void answer(std::initializer_list<QMessageBox::StandardButton> answers) {
        for (auto a : answers) MessageBox::setNextAnswer(a);
    }
    static const QList<MessageBox::Shown>& boxes() { return MessageBox::answeredBoxes(); }

    // Every file, folder and link of the machine's drives, the Recycle Bins
    // aside, that does not lie in one of the given Windows paths.
    std::set<std::string> treeOutside(const std::vector<std::string>& windowsPaths) {
        return machineTreeOutside(m, windowsPaths);
    }
    bool exists(const std::string& windowsPath) {
        return std::filesystem::exists(std::filesystem::symlink_status(m.host(windowsPath)));
    }
    // How many items the machine's Recycle Bins hold.
    int recycledCount() {
        int count = 0;
        for (const char* drive : {"C", "D"}) {
            const auto bin = m.root() / "drives" / drive / "$Recycle.Bin";
            if (std::filesystem::is_directory(bin))
                for (const auto& slot : std::filesystem::directory_iterator(bin)) count += slot.is_directory() ? 1 : 0;
        }
        return count;
    }
    QString startupLog() { return QString::fromUtf8(readFile(m.appPath("startup.log"))); }
    int rebuilds() { return static_cast<int>(startupLog().count("[scan] finished")); }
    QStringList detectionDetails() {
        QStringList details;
        for (const QByteArray& line : readFile(m.appPath("detection.log")).split('\n'))
            if (!line.trimmed().isEmpty()) details << QJsonDocument::fromJson(line.trimmed()).object()["detail"].toString();
        return details;
    }

    AppFixture m;
    UninstallerWindow w;
    bool built = false;
};

// What a history record says, for comparisons.
struct HistoryLine {
    QString op, name;
    bool success;
    QString detail;
    bool operator==(const HistoryLine&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const HistoryLine& h) {
    return os << h.op.toStdString() << "|" << h.name.toStdString() << "|" << h.success << "|" << h.detail.toStdString();
}
inline std::vector<HistoryLine> history() {
    std::vector<HistoryLine> lines;
    for (const QJsonObject& r : AppFixture::historyRecords())
        lines.push_back({r["op"].toString(), r["name"].toString(), r["success"].toBool(), r["detail"].toString()});
    return lines;
}
