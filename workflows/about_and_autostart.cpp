// Start with Windows (the per-user Run value), the About box and the debug
// information for developers.
#include <QCoreApplication>
#include <QtGlobal>
#include <array>

#include "app/language_table.h"
#include "app/message_box.h"
#include "app/registry_value.h"
#include "app/uninstaller_window.h"

#ifndef TALVORAN_BUILD_TYPE
#define TALVORAN_BUILD_TYPE ""
#endif

namespace {

const QString kRunKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const QString kRunValue = "Talvoran";

#define TALVORAN_STRINGIFY_(x) #x
#define TALVORAN_STRINGIFY(x) TALVORAN_STRINGIFY_(x)

// The compiler that built this file, from its own predefined macros.
QString compilerDescription() {
#if defined(__clang__)
    QString name = "Clang " __clang_version__;
#elif defined(__GNUC__)
    QString name = "GCC " TALVORAN_STRINGIFY(__GNUC__) "." TALVORAN_STRINGIFY(__GNUC_MINOR__) "." TALVORAN_STRINGIFY(
        __GNUC_PATCHLEVEL__);
#elif defined(_MSC_VER)
    QString name = "MSVC " TALVORAN_STRINGIFY(_MSC_FULL_VER);
#else
    QString name = "unknown compiler";
#endif
#if defined(__MINGW64__)
    name += " (MinGW-w64)";
#endif
    return name.trimmed();
}

// The build configuration the program was built in (Release, Debug, ...).
QString buildType() {
    const QString type = TALVORAN_BUILD_TYPE;
    return type.isEmpty() ? QString("none") : type;
}

}  // namespace

bool UninstallerWindow::isAutoStartEnabled() {
    return !readRegistryValue(kRunKey, kRunValue).toString().isEmpty();
}

void UninstallerWindow::setAutoStart(bool on) {
    if (on) {
        const QString program = QCoreApplication::applicationFilePath();
        if (program.isEmpty()) return;
        writeRegistryValue(kRunKey, kRunValue, "\"" + program + "\"");
    } else {
        removeRegistryValue(kRunKey, kRunValue);
    }
    // The check mark and the record follow what the registry holds now, so a
    // write it refused shows unchecked and is recorded as a failure.
    const bool enabled = isAutoStartEnabled();
    if (autoStartAction) autoStartAction->setChecked(enabled);
    appendHistory("开机自启动", "(设置)", enabled == on, on ? "已开启" : "已关闭");
}

void UninstallerWindow::showAbout() {
    const QString title = langText(64).toString() + " Talvoran";
    const QString text = QString("Talvoran\n版本 %1\n\n一款用于查看、卸载与清理 Windows 已安装软件及残留项的工具。\n"
                                 "基于 Qt 6，使用 C++20 编写。")
                             .arg(versionLabel());
    MessageBox::about(this, title, text);
}

void UninstallerWindow::showDevInfo() {
    sorting();
    std::array<qsizetype, 5> counts{};
    for (const auto& [group, records] : groups)
        if (group >= 0 && group < static_cast<int>(counts.size())) counts[static_cast<size_t>(group)] = records.size();
    const QString text = langText(54).toString().arg(
        QString::fromLatin1(qVersion()), compilerDescription(), buildType(),
        QString::number(softwareList.size()), QString::number(counts[0]), QString::number(counts[1]),
        QString::number(counts[2]), QString::number(counts[3]), QString::number(counts[4]));
    MessageBox::information(this, langText(53).toString(), text, QMessageBox::Ok);
}
