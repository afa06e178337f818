#include "removal/self_removal.h"

#include <optional>
#include <string>

#include "engine/system_tool_path.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/types.h"
#include "removal/product_folder.h"

namespace {

// The main program is given this long to end once it has been told to.
constexpr std::uint32_t kEndProgramTimeoutMs = 5000;

}  // namespace

int runSelfRemoval() {
    // 1. The install folder, and whether it may be removed at all.
    std::wstring folder = recordedInstallFolder();
    if (folder.empty()) folder = ownFolder();
    const std::optional<std::wstring> product = removableProductFolder(folder);

    // 2. The main program, where it runs from the product's folder. A program
    // of the same name anywhere else belongs to someone else.
    if (product) platform::endProcessesInFolder(*product, L"uninstaller.exe", kEndProgramTimeoutMs);

    // 3. The Start-menu shortcut.
    std::wstring startMenu;
    if (platform::getFolderPath(platform::kCsidlStartMenu, &startMenu) == 0)
        platform::deleteFile(startMenu + L"\\Programs\\Talvoran.lnk");

    // 4. The Uninstall entry: the key alone, so a key with subkeys stays.
    platform::regDeleteKey(platform::kHkeyCurrentUser, kProductUninstallKey);

    // 5. The folder, this program's own file included, once this process has ended.
    if (product)
        platform::removeFolderAfterProcessEnds(*product, platform::currentProcessId(),
                                               systemToolPath(L"WindowsPowerShell\\v1.0\\powershell.exe"),
                                               systemToolPath(L"cmd.exe"));

    // 6. Done, whatever could be removed.
    platform::messageBox(L"已卸载「Talvoran」。", L"卸载完成", platform::kMbOk | platform::kMbIconInformation);
    return 0;
}
