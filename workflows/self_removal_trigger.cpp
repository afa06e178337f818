// Removing the product itself: find its removal program uninst.exe, confirm,
// start it and exit, so that it can remove the program's folder.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <iterator>
#include <optional>

#include "app/command_text.h"
#include "app/message_box.h"
#include "app/uninstaller_window.h"
#include "engine/path_text.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "workflows/single_uninstall.h"

namespace {

// Where the removal program is and how it is reached: beside this program
// (the program's own folder), or at a path of the machine that the
// product's Uninstall entry names.
struct RemovalProgram {
    QString path;  // native separators
    bool onMachine = false;
};

// The product's UninstallString, read into a buffer of 1,024 units and
// taken up to its first NUL; its type is not looked at. "" on any failure,
// including a value longer than the buffer.
QString productUninstallString() {
    platform::RegHandle key = 0;
    if (platform::regOpenKey(platform::kHkeyCurrentUser, utf8ToWide(kProductUninstallKey), platform::kKeyRead, &key) !=
        platform::kErrorSuccess)
        return {};
    wchar_t buffer[1024] = {};
    std::uint32_t type = 0;
    std::uint32_t bytes = sizeof(buffer);
    const long error = platform::regQueryValue(key, L"UninstallString", &type, buffer, &bytes);
    platform::regCloseKey(key);
    if (error != platform::kErrorSuccess) return {};
    // A string of an odd byte count keeps its lone last byte as one more character.
    const std::size_t units = std::min<std::size_t>((bytes + sizeof(wchar_t) - 1) / sizeof(wchar_t), std::size(buffer));
    return QString::fromStdWString(std::wstring(buffer, units).c_str());
}

std::optional<RemovalProgram> findRemovalProgram() {
    const QString besideProgram = applicationFolder() + "/uninst.exe";
    if (QFileInfo(besideProgram).isFile()) return RemovalProgram{QDir::toNativeSeparators(besideProgram), false};
    const QString recorded = stripMatchingQuotes(productUninstallString().trimmed()).trimmed();
    if (!recorded.isEmpty() && isFile(recorded.toStdWString())) return RemovalProgram{QDir::toNativeSeparators(recorded), true};
    return std::nullopt;
}

bool startDetached(const RemovalProgram& program) {
    if (!program.onMachine) return QProcess::startDetached(program.path, {});
    // The shell starts it without waiting; its handle is not kept.
    return platform::shellExecute(L"open", program.path.toStdWString(), L"", L"", platform::kSwShowNormal, nullptr) ==
           platform::kErrorSuccess;
}

}  // namespace

void UninstallerWindow::uninstallSelf() {
    const QString title = QString::fromUtf8("卸载本程序");
    const std::optional<RemovalProgram> program = findRemovalProgram();
    if (!program) {
        MessageBox::information(this, title,
                                QString::fromUtf8("未找到卸载程序（uninst.exe）。\n\n"
                                                  "如果你是从源码目录或便携包直接运行，直接删除整个程序文件夹即可：\n%1")
                                    .arg(applicationFolder()));
        return;
    }
    const QString effects = QString::fromUtf8(
                                "此操作将：\n• 删除程序文件（%1）\n• 删除开始菜单快捷方式\n• 从“设置 ▸ 应用”中移除\n\n"
                                "卸载完成后本程序会退出，操作不可撤销。")
                                .arg(applicationFolder());
    if (MessageBox::ask(this, QMessageBox::Question, title, QString::fromUtf8("确定要卸载「Talvoran」吗？"), effects, {},
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!startDetached(*program)) {
        MessageBox::critical(this, QString::fromUtf8("卸载失败"),
                             QString::fromUtf8("无法启动卸载程序：\n%1").arg(program->path));
        return;
    }
    // The real exit, as the tray menu's 退出 makes it: asking the application
    // to quit would reach the window as a close, which only hides it to the
    // tray, and the program would stay alive listing itself.
    quitting = true;
    close();
}
