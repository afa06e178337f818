/*
 * Locates the machine folder, keeps its machine.ini parsed and cached, and maps between
 * drive-letter paths and host paths under <root>/drives. machineRoot resolves the root once,
 * creating the skeleton when machine.ini is missing. useMachine replaces the root, drops the
 * config cache and bumps the generation counter. machineConfig reuses the parsed file until stat
 * shows a change, and userName, processElevated and windowsEnvironment all read through it.
 */
#include "platform/hosted/machine.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/hosted/case_fold.h"
#include "platform/hosted/utf.h"

namespace platform::hosted {
namespace {

// Guards g_root and g_config.
std::mutex g_mutex;
std::optional<fs::path> g_root;
std::atomic<std::uint64_t> g_generation{1};

// The cache is keyed by path plus stat identity; size -1 records that the file was absent when it
// was last read.
struct ConfigCache {
    fs::path file;
    struct timespec mtime {};
    off_t size = -1;
    ino_t inode = 0;
    std::shared_ptr<const IniFile> ini;
};
ConfigCache g_config;

fs::path defaultRoot() {
    // XDG_DATA_HOME counts only when set and non-empty; otherwise HOME is used, or /tmp when HOME
    // is also unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "talvoran" / "machine";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "talvoran" / "machine";
}

void writeIfMissing(const fs::path& file, const std::string& text) {
    std::error_code ec;
    if (fs::exists(file, ec)) return;
    std::ofstream out(file, std::ios::binary);
    out << text;
}

}  // namespace

// Errors go into ec and are not reported; existing files are never overwritten.
void createSkeleton(const fs::path& root, const std::string& user) {
    std::error_code ec;
    fs::create_directories(root / "registry", ec);
    writeIfMissing(root / "machine.ini",
                   "; A hosted Windows machine. See platform/README.md.\n"
                   "[machine]\nuser=" + user + "\ncomputer=TALVORAN-PC\nelevated=false\n\n"
                   "[elevation]\nconsent=grant\n\n"
                   "[drives]\nC=fixed\n\n"
                   "[environment]\n");
    writeIfMissing(root / "registry" / "HKLM.reg", "Windows Registry Editor Version 5.00\r\n\r\n");
    writeIfMissing(root / "registry" / "HKCU.reg", "Windows Registry Editor Version 5.00\r\n\r\n");
    const fs::path c = root / "drives" / "C";
    const fs::path profile = c / "Users" / user;
    for (const fs::path& dir : {
             c / "Windows" / "System32", c / "Program Files" / "Common Files", c / "Program Files (x86)",
             c / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs", c / "$Recycle.Bin",
             c / "Users" / "Public" / "Desktop", c / "Users" / "Public" / "Documents", profile / "Desktop",
             profile / "Documents", profile / "Downloads", profile / "Music", profile / "Pictures",
             profile / "Videos", profile / "AppData" / "Local" / "Temp", profile / "AppData" / "LocalLow",
             profile / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs"})
        fs::create_directories(dir, ec);
}

// The first call picks the root under the lock, and later calls return that same path. The
// skeleton is created only when machine.ini is absent.
fs::path machineRoot() {
    std::lock_guard lock(g_mutex);
    if (!g_root) {
        const char* env = std::getenv("TALVORAN_MACHINE");
        g_root = (env && *env) ? fs::path(env) : defaultRoot();
        std::error_code ec;
        if (!fs::exists(*g_root / "machine.ini", ec)) createSkeleton(*g_root);
    }
    return *g_root;
}

// Does not create a skeleton; the new root is used as given.
void useMachine(const fs::path& root) {
    std::lock_guard lock(g_mutex);
    g_root = root;
    g_config = ConfigCache{};
    g_generation.fetch_add(1);
}

std::uint64_t machineGeneration() { return g_generation.load(); }

std::shared_ptr<const IniFile> machineConfig() {
    // machineRoot takes g_mutex itself, so it must run before the lock here; the mutex is not
    // recursive.
    fs::path file = machineRoot() / "machine.ini";
    std::lock_guard lock(g_mutex);
    struct stat st {};
    bool present = ::stat(file.c_str(), &st) == 0;
    // The cached parse is reused when the file is still absent, or when its size, inode and
    // nanosecond mtime all match. The inode check catches a file replaced by rename.
    if (g_config.ini && g_config.file == file &&
        ((!present && g_config.size == -1) ||
         (present && st.st_size == g_config.size && st.st_ino == g_config.inode &&
          st.st_mtim.tv_sec == g_config.mtime.tv_sec && st.st_mtim.tv_nsec == g_config.mtime.tv_nsec)))
        return g_config.ini;
    std::string text;
    if (present) {
        // A failed open leaves text empty, which parses to an empty IniFile.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    g_config.file = file;
    g_config.size = present ? st.st_size : -1;
    g_config.inode = present ? st.st_ino : 0;
    g_config.mtime = present ? st.st_mtim : timespec{};
    // Callers keep their shared_ptr snapshot even after a later call replaces the cached one.
    g_config.ini = std::make_shared<const IniFile>(IniFile::parse(text));
    return g_config.ini;
}

std::string userName() {
    // An empty user= line also falls back to "User".
    std::string user = machineConfig()->value("machine", "user", "User");
    return user.empty() ? "User" : user;
}

bool processElevated() {
    // Only the exact value "1" counts; otherwise the ini setting decides.
    if (const char* e = std::getenv("TALVORAN_ELEVATED"); e && std::string(e) == "1") return true;
    return machineConfig()->flag("machine", "elevated", false);
}

std::optional<fs::path> hostPath(const std::wstring& windowsPath) {
    const std::wstring& p = windowsPath;
    // Requires a drive letter and colon, so relative paths and "\\server\share" paths give
    // nullopt.
    if (p.size() < 2 || p[1] != L':') return std::nullopt;
    wchar_t letter = foldCase(p[0]);
    if (letter < L'A' || letter > L'Z') return std::nullopt;
    fs::path host = machineRoot() / "drives" / std::string(1, static_cast<char>(letter));
    // A ".." at the drive root is dropped, so "C:\..\x" stays at drive C's x.
    const size_t depthOfRoot = 0;
    std::vector<std::wstring> parts;
    std::wstring part;
    // Running to i == size flushes the last component.
    for (size_t i = 2; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == L'\\' || p[i] == L'/') {
            // As Windows opens a path: a component loses a single trailing
            // dot, and the path's end every trailing dot and blank.
            if (part != L"." && part != L"..") {
                if (i == p.size()) {
                    while (!part.empty() && (part.back() == L'.' || part.back() == L' ')) part.pop_back();
                } else if (part.size() >= 2 && part.back() == L'.' && part[part.size() - 2] != L'.') {
                    part.pop_back();
                }
            }
            if (part == L"..") {
                if (parts.size() > depthOfRoot) parts.pop_back();
            } else if (!part.empty() && part != L".") {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part.push_back(p[i]);
        }
    }
    bool exact = true;  // every component so far exists on the host
    for (const auto& comp : parts) {
        std::string name = narrow(comp);
        if (name.empty()) return std::nullopt;
        std::error_code ec;
        // symlink_status counts a dangling link as existing. Once a component is not found even
        // without case, exact turns false and the rest are appended as written without scanning.
        if (exact && !fs::exists(fs::symlink_status(host / name, ec))) {
            bool found = false;
            // The first case-insensitive match in directory order wins.
            for (fs::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
                std::string candidate = it->path().filename().string();
                if (equalsNoCase(widen(candidate), comp)) {
                    name = candidate;
                    found = true;
                    break;
                }
            }
            exact = found;
        }
        host /= name;
    }
    return host;
}

std::optional<std::wstring> windowsPath(const fs::path& host) {
    // Purely lexical: links are not resolved on either side.
    fs::path drives = (machineRoot() / "drives").lexically_normal();
    fs::path rel = host.lexically_normal().lexically_relative(drives);
    // A host outside the drives folder gives a relative path starting with "..", and the drives
    // folder itself gives "."; both fail the letter test below.
    if (rel.empty()) return std::nullopt;
    auto it = rel.begin();
    std::string letter = it->string();
    // Only an upper-case single-letter folder counts as a drive.
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') return std::nullopt;
    std::wstring out = widen(letter) + L":\\";
    bool first = true;
    // The drive folder itself yields "X:\"; deeper components are joined with backslashes.
    for (++it; it != rel.end(); ++it) {
        std::string comp = it->string();
        if (comp.empty() || comp == ".") continue;
        if (comp == "..") return std::nullopt;
        if (!first) out += L'\\';
        out += widen(comp);
        first = false;
    }
    return out;
}

std::vector<std::pair<std::wstring, std::wstring>> windowsEnvironment() {
    auto config = machineConfig();
    const std::wstring user = widen(userName());
    const std::wstring profile = L"C:\\Users\\" + user;
    std::vector<std::pair<std::wstring, std::wstring>> env = {
        {L"ALLUSERSPROFILE", L"C:\\ProgramData"},
        {L"APPDATA", profile + L"\\AppData\\Roaming"},
        {L"CommonProgramFiles", L"C:\\Program Files\\Common Files"},
        {L"CommonProgramFiles(x86)", L"C:\\Program Files (x86)\\Common Files"},
        {L"CommonProgramW6432", L"C:\\Program Files\\Common Files"},
        {L"COMPUTERNAME", widen(config->value("machine", "computer", "TALVORAN-PC"))},
        {L"ComSpec", L"C:\\Windows\\system32\\cmd.exe"},
        {L"HOMEDRIVE", L"C:"},
        {L"HOMEPATH", L"\\Users\\" + user},
        {L"LOCALAPPDATA", profile + L"\\AppData\\Local"},
        {L"OS", L"Windows_NT"},
        {L"Path", L"C:\\Windows\\system32;C:\\Windows;C:\\Windows\\System32\\Wbem"},
        {L"PATHEXT", L".COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH;.MSC"},
        {L"ProgramData", L"C:\\ProgramData"},
        {L"ProgramFiles", L"C:\\Program Files"},
        {L"ProgramFiles(x86)", L"C:\\Program Files (x86)"},
        {L"ProgramW6432", L"C:\\Program Files"},
        {L"PUBLIC", L"C:\\Users\\Public"},
        {L"SystemDrive", L"C:"},
        {L"SystemRoot", L"C:\\Windows"},
        {L"TEMP", profile + L"\\AppData\\Local\\Temp"},
        {L"TMP", profile + L"\\AppData\\Local\\Temp"},
        {L"USERNAME", user},
        {L"USERPROFILE", profile},
        {L"windir", L"C:\\Windows"},
    };
    // Keys come in map order. A key matching a standard variable without case keeps the standard
    // spelling and takes the new value; other keys are appended.
    for (const auto& [key, value] : config->section("environment")) {
        std::wstring name = widen(key);
        bool replaced = false;
        for (auto& entry : env)
            if (equalsNoCase(entry.first, name)) {
                entry.second = widen(value);
                replaced = true;
            }
        if (!replaced) env.emplace_back(name, widen(value));
    }
    return env;
}

}  // namespace platform::hosted
