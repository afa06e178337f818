#include "engine/registry_deletion.h"

#include "engine/system_tool_path.h"
#include "engine/text_conversion.h"
#include "platform/process_handles.h"
#include "platform/registry.h"
#include "platform/shell.h"

namespace {

// Whether the subkey names a key below the hive. A subkey that is empty (or
// became empty in conversion) or holds only separators would name the hive
// itself, and a tree deletion would empty the whole hive.
bool namesKeyBelowHive(const std::wstring& subKey) {
    return subKey.find_first_not_of(L'\\') != std::wstring::npos;
}

}  // namespace

bool deleteRegistryKey(platform::RegHandle hive, const std::string& subKey) {
    if (subKey.empty()) return false;
    const std::wstring wide = utf8ToWide(subKey);
    if (!namesKeyBelowHive(wide)) return false;
    long r = platform::regDeleteTree(hive, wide);
    if (r == platform::kErrorSuccess) return true;
    if (r == platform::kErrorAccessDenied && hive == platform::kHkeyLocalMachine)
        return deleteRegistryKeyElevated(hive, subKey);
    return false;
}

bool deleteRegistryKeyElevated(platform::RegHandle hive, const std::string& subKey) {
    const std::wstring wideSubKey = utf8ToWide(subKey);
    if (!namesKeyBelowHive(wideSubKey)) return false;
    std::wstring keyText = (hive == platform::kHkeyLocalMachine ? L"HKLM\\" : L"HKCU\\") + wideSubKey;
    // A quote would end the key's argument early and let the rest of the
    // name become further arguments of reg.exe.
    if (keyText.find(L'"') != std::wstring::npos) return false;
    // Backslashes before the closing quote are doubled, or reg.exe would
    // read the last one as escaping the quote.
    size_t trailing = keyText.size() - keyText.find_last_not_of(L'\\') - 1;
    keyText.append(trailing, L'\\');
    const std::wstring parameters = L"delete \"" + keyText + L"\" /f";

    platform::ProcessHandle process = 0;
    if (platform::shellExecute(L"runas", systemToolPath(L"reg.exe"), parameters, L"", platform::kSwHide, &process) !=
            platform::kErrorSuccess ||
        !process)
        return false;
    while (platform::msgWaitForProcess(process, platform::kInfinite) == platform::kWaitInput)
        platform::dispatchPendingMessages();
    std::uint32_t exitCode = 0;
    if (!platform::getExitCodeProcess(process, &exitCode)) exitCode = 0;
    platform::closeProcessHandle(process);
    return exitCode == 0;
}
