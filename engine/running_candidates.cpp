/*
 * Decides whether an installed program is running by deriving possible process names for it and
 * prefix-matching them against running image names. candidateProcessNames gathers names from the
 * display icon's file, the executable's parent folder, brand rows matched on the display name, and
 * the display name's ASCII words. anyCandidateRunning tries these names in that order and stops at
 * the first one isCandidateRunning accepts, and applyRunningTest stores the answer in
 * isRunningTime.
 */
#include "engine/running_candidates.h"

#include <algorithm>

#include "engine/brand_rows.h"
#include "engine/command_line.h"
#include "engine/generic_names.h"
#include "engine/program_hints.h"
#include "engine/path_text.h"
#include "engine/text_conversion.h"

namespace {

// Candidates shorter than this, counted in wide characters, are rejected by isCandidateRunning
// before any comparison, even when they were added as candidates.
constexpr size_t kShortestMatchingCandidate = 4;

// Each row pairs display-name words with the process names to try for them; the table is built
// once, on first call, and passed to brandNames with the lower-cased display name.
const std::vector<BrandRow>& brandProcesses() {
    static const std::vector<BrandRow> rows = {
        {{"微信"}, {"WeChat", "Weixin"}},
        {{"钉钉"}, {"DingTalk", "DingTalkLauncher"}},
        {{"腾讯"}, {"Tencent"}},
        {{"企业微信"}, {"WXWork", "WeCom"}},
        {{"腾讯会议"}, {"wemeet", "WemeetApp"}},
        {{"网易"}, {"netease", "网易云音乐"}},
        {{"网易云音乐"}, {"cloudmusic"}},
        {{"百度"}, {"baidu"}},
        {{"百度网盘"}, {"baidunetdisk", "BaiduNetdisk"}},
        {{"支付宝"}, {"alipay"}},
        {{"淘宝"}, {"taobao"}},
        {{"京东"}, {"jd"}},
        {{"美团"}, {"meituan"}},
        {{"快手"}, {"kuaishou"}},
        {{"抖音"}, {"douyin", "tiktok"}},
        {{"飞书"}, {"feishu", "lark"}},
        {{"哔哩", "b站"}, {"bilibili"}},
        {{"搜狗"}, {"sogou"}},
        {{"酷狗"}, {"kugou"}},
        {{"迅雷"}, {"thunder", "xunlei"}},
        {{"米哈游", "原神"}, {"genshin", "mihoyo"}},
        {{"小红书"}, {"xhs", "redbook"}},
        {{"喜马拉雅"}, {"ximalaya"}},
        {{"知乎"}, {"zhihu"}},
        {{"微博"}, {"weibo"}},
    };
    return rows;
}

// Only ASCII letters, digits, dot and underscore form words; every other byte, including each byte
// of a multibyte UTF-8 character, splits them, so "Foo Bar_2.1 (x64)" gives Foo, Bar_2.1 and x64.
bool isTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

}  // namespace

// Trims whitespace at both ends and drops empty, single-character and exact duplicate names; the
// comparison keeps case, so Foo and foo are both kept.
void addCandidateName(std::vector<std::string>& candidates, const std::string& text) {
    const char* space = " \t\n\v\f\r";
    auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return;
    std::string name = text.substr(first, text.find_last_not_of(space) - first + 1);
    if (name.size() > 1 && std::find(candidates.begin(), candidates.end(), name) == candidates.end())
        candidates.push_back(std::move(name));
}

std::vector<std::string> candidateProcessNames(const SoftwareInfo& info, const std::string& displayIcon,
                                               const std::string& exePath) {
    std::vector<std::string> candidates;
    const std::string iconExe = exePathFromDisplayIcon(displayIcon);
    if (!iconExe.empty()) {
        std::string file = lastComponent(iconExe);
        // The file name without its last extension: app.exe gives app, and a name without a dot
        // stays whole.
        addCandidateName(candidates, file.substr(0, file.rfind('.')));
    }
    if (!exePath.empty()) {
        const std::string folder = parentFolder(exePath);
        if (!folder.empty()) addCandidateName(candidates, lastComponent(folder));
    }
    if (info.displayName.empty()) return candidates;
    for (const auto& process : brandNames(brandProcesses(), asciiLower(info.displayName)))
        addCandidateName(candidates, process);
    const std::string& name = info.displayName;
    for (size_t i = 0; i < name.size();) {
        if (!isTokenChar(name[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < name.size() && isTokenChar(name[end])) ++end;
        addCandidateName(candidates, name.substr(i, end - i));
        i = end;
    }
    return candidates;
}

bool isCandidateRunning(const std::wstring& candidate, const std::vector<std::wstring>& runningNames) {
    if (candidate.size() < kShortestMatchingCandidate) return false;
    // A word any program may be named by is nobody's evidence ("Service" would
    // match services.exe, an uninstaller's folder "uninstall" any Uninstall.exe).
    if (isGenericWord(wideToUtf8(candidate))) return false;
    // Only ASCII letters fold; other characters must match exactly on both sides.
    const std::wstring lowered = asciiLower(candidate);
    auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    // The running name begins with the candidate, ASCII letters compared without case.
    return std::any_of(runningNames.begin(), runningNames.end(), [&](const std::wstring& running) {
        // A running name shorter than the candidate cannot begin with it; a match is a prefix, so
        // Foobar matches foobarhelper.
        if (running.size() < lowered.size() || isEverywhereProcess(running)) return false;
        for (size_t i = 0; i < lowered.size(); ++i)
            if (lower(running[i]) != lowered[i]) return false;
        return true;
    });
}

bool anyCandidateRunning(const SoftwareInfo& info, const std::string& exePath,
                         const std::vector<std::wstring>& runningNames) {
    for (const auto& candidate : candidateProcessNames(info, info.displayIcon, exePath))
        if (isCandidateRunning(utf8ToWide(candidate), runningNames)) return true;
    return false;
}

void applyRunningTest(SoftwareInfo& info, const std::vector<std::wstring>& runningNames) {
    // Without an uninstall string there is no executable, so only icon, brand and word candidates
    // remain.
    const std::string exe = info.uninstallString.empty() ? std::string() : extractExePath(info.uninstallString);
    info.isRunningTime = anyCandidateRunning(info, exe, runningNames);
}
