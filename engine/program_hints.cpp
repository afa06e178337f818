/*
 * Gathers hints about an Uninstall entry's program. It yields the folder of its uninstaller, the
 * executable its DisplayIcon names, and lower-cased keywords taken from the display name, a brand
 * table and the publisher.
 */
#include "engine/program_hints.h"

#include <algorithm>

#include "engine/ascii_case.h"
#include "engine/brand_rows.h"
#include "engine/command_line.h"
#include "engine/path_text.h"

namespace {

const std::vector<BrandRow>& brandKeywords() {
    static const std::vector<BrandRow> rows = {
        {{"微信"}, {"wechat", "weixin"}},
        {{"钉钉"}, {"dingtalk", "ding"}},
        {{"腾讯"}, {"tencent"}},
        {{"qq"}, {"qq"}},
        {{"网盘"}, {"baidunetdisk", "cloud"}},
        {{"wps"}, {"wps"}},
        {{"vscode", "visual studio code"}, {"code", "vscode"}},
    };
    return rows;
}

}  // namespace

std::string installDirFromUninstallString(const std::string& uninstallString) {
    if (uninstallString.empty()) return {};
    const std::string exe = extractExePath(uninstallString);
    // A path with no separator has no folder for parentFolder to give, so it yields "".
    if (exe.empty() || !pathExists(exe) || exe.find_first_of("\\/") == std::string::npos) return {};
    std::string folder = parentFolder(exe);
    const std::string lowered = asciiLower(folder);
    // A folder such as C:\Windows\System32 lower-cases to text holding "windows\system", so it
    // gives "" rather than naming the system folder as the install folder.
    if (lowered.find("windows\\system") != std::string::npos || lowered.find("windows\\syswow") != std::string::npos)
        return {};
    return folder;
}

std::string exePathFromDisplayIcon(const std::string& displayIcon) {
    const std::string t = displayIconFile(displayIcon);
    auto pos = t.find(".exe");
    if (pos == std::string::npos) pos = t.find(".EXE");
    // Cuts at the first ".exe" or ".EXE" and keeps its four characters, so a t of
    // "C:\App\Tool.EXE,0" gives "C:\App\Tool.EXE". A mixed case such as ".Exe" is not found.
    return pos == std::string::npos ? std::string() : t.substr(0, pos + 4);
}

void addKeyword(std::vector<std::string>& keywords, const std::string& text) {
    if (text.size() < 2) return;
    std::string word = asciiLower(text);
    // Drops everything from the first "(", so "Tool (x64)" becomes "tool ", and the loop below
    // trims that to "tool".
    word = word.substr(0, word.find('('));
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.pop_back();
    // Words shorter than two characters after trimming are skipped. A duplicate is kept once, at
    // its first place.
    if (word.size() > 1 && std::find(keywords.begin(), keywords.end(), word) == keywords.end())
        keywords.push_back(word);
}

std::vector<std::string> vendorKeywords(const SoftwareInfo& info, const std::string& publisher) {
    std::vector<std::string> keywords;
    addKeyword(keywords, info.displayName);
    // Keywords are ordered as the display name first, then the brand folder names, then the
    // publisher.
    for (const auto& keyword : brandNames(brandKeywords(), asciiLower(info.displayName))) addKeyword(keywords, keyword);
    addKeyword(keywords, publisher);
    return keywords;
}
