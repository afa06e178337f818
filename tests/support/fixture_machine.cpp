/*
 * Builds a throwaway machine in a fresh temporary folder for one test, and fills it through
 * chained calls that each return the fixture. Registry content is gathered as export-format text
 * and appended to the hive files under root_/registry. Files and programs are written at the host
 * paths that host() maps Windows paths to, and setting() rewrites root_/machine.ini. Programs
 * started by runningProgram are kept in programs_, so stopPrograms and the destructor can end them
 * before the temporary folder is deleted.
 */
#include "tests/support/fixture_machine.h"

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>
#include <map>
#include <sstream>

#include "engine/installer_records.h"
#include "platform/hosted/hive.h"
#include "platform/hosted/ini.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/system_tools.h"
#include "platform/hosted/utf.h"

namespace fs = std::filesystem;

extern char** environ;

FixtureMachine::FixtureMachine(const std::string& userName) {
    // mkdtemp replaces the trailing XXXXXX in place, so templ must be a writable buffer; base_
    // becomes a newly created folder with a unique name.
    std::string templ = (fs::temp_directory_path() / "talvoran-test-XXXXXX").string();
    base_ = ::mkdtemp(templ.data());
    // root_ and appFolder() both sit inside base_, so removing base_ at the end removes the
    // machine and the application folder together.
    root_ = base_ / "machine";
    platform::hosted::createSkeleton(root_, userName);
    fs::create_directories(appFolder());
    ::setenv("TALVORAN_MACHINE", root_.c_str(), 1);
    ::setenv("TALVORAN_APP_DIR", appFolder().c_str(), 1);
    platform::hosted::useMachine(root_);
}

FixtureMachine::~FixtureMachine() {
    // Programs are killed and reaped first, so none is still running from a file inside base_ when
    // that folder is removed.
    stopPrograms();
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(base_, ec);
}

// Each kept line goes to the hive file of the latest section header, HKLM.reg or HKCU.reg, and
// lines before any header are dropped. For example, "[HKEY_CURRENT_USER\X]" followed by
// "\"A\"=\"1\"" both end up in HKCU.reg.
FixtureMachine& FixtureMachine::registry(const std::string& regText) {
    std::istringstream in(regText);
    std::string line, target;
    std::map<std::string, std::string> additions;
    while (std::getline(in, line)) {
        // A trailing '\r' is stripped here and every kept line is written back with "\r\n", so
        // input with "\n" or "\r\n" endings ends up the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("Windows Registry Editor", 0) == 0) continue;
        if (line.rfind("[HKEY_LOCAL_MACHINE", 0) == 0) target = "HKLM.reg";
        if (line.rfind("[HKEY_CURRENT_USER", 0) == 0) target = "HKCU.reg";
        if (!target.empty()) additions[target] += line + "\r\n";
    }
    for (const auto& [file, text] : additions) {
        // Opening for append keeps earlier content, and the leading blank line separates the new
        // sections from it, so repeated calls add to the same hive files.
        std::ofstream out(root_ / "registry" / file, std::ios::binary | std::ios::app);
        out << "\r\n" << text;
    }
    return *this;
}

// The path is widened to the wide form hostPath takes, and its result is dereferenced, so
// windowsPath must be one that hostPath can map.
fs::path FixtureMachine::host(const std::string& windowsPath) const {
    return *platform::hosted::hostPath(platform::hosted::widen(windowsPath));
}

std::string FixtureMachine::readHostFile(const fs::path& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

FixtureMachine& FixtureMachine::file(const std::string& windowsPath, const std::string& content) {
    fs::path p = host(windowsPath);
    fs::create_directories(p.parent_path());
    // Binary mode overwrites any existing file and writes content byte for byte; empty content
    // leaves an empty file.
    std::ofstream(p, std::ios::binary) << content;
    return *this;
}

FixtureMachine& FixtureMachine::program(const std::string& windowsPath, const std::string& shellScript) {
    file(windowsPath, "#!/bin/sh\n" + shellScript + "\n");
    // The owner gets read, write and execute and the group gets read and execute, so the shebang
    // script can be run directly.
    fs::permissions(host(windowsPath), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    return *this;
}

FixtureMachine& FixtureMachine::installSystemTools() {
    platform::hosted::installSystemTool(root_, "reg.exe", TALVORAN_HOSTED_REG);
    return *this;
}

FixtureMachine& FixtureMachine::folder(const std::string& windowsPath) {
    fs::create_directories(host(windowsPath));
    return *this;
}

FixtureMachine& FixtureMachine::installerProduct(const std::string& productCode,
                                                 const std::vector<std::string>& keyPaths,
                                                 const std::string& installLocation, const std::string& sid) {
    const std::string userData =
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\" + sid;
    // The packed code names the product key and also the value inside every component key that
    // holds a key path.
    const std::string packed = packedProductCode(productCode);
    std::string text = userData + "\\Products\\" + packed + "\\InstallProperties]\n";
    if (!installLocation.empty()) text += "\"InstallLocation\"=\"" + regEscaped(installLocation) + "\"\n";
    for (const auto& keyPath : keyPaths) {
        char component[33];
        // The counter lasts for the fixture's whole life, so components of different products
        // still get distinct codes; the first is 31 zeros followed by 1.
        std::snprintf(component, sizeof component, "%032X", ++components_);
        text += "\n" + userData + "\\Components\\" + component + "]\n\"" + packed + "\"=\"" + regEscaped(keyPath) +
                "\"\n";
    }
    // The text uses "\n" endings; registry() turns them into "\r\n" and files every section in
    // HKLM.reg.
    return registry(text);
}

FixtureMachine& FixtureMachine::runningProgram(const std::string& windowsPath) {
    const fs::path program = host(windowsPath);
    fs::create_directories(program.parent_path());
    // A copy that is running already cannot be replaced, nor need it be.
    std::error_code busy;
    fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing, busy);
    std::string path = program.string(), seconds = "600";
    // argv[0] is the copy's own host path, and 600 seconds keeps it alive for the length of a
    // test.
    char* argv[] = {path.data(), seconds.data(), nullptr};
    pid_t pid = 0;
    // Only a successful spawn is recorded, so stopPrograms signals only processes this fixture
    // started.
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0) programs_.push_back(pid);
    return *this;
}

void FixtureMachine::stopPrograms() {
    // waitpid reaps each killed child, so it has really ended, and is not left as a zombie, before
    // the call returns.
    for (pid_t pid : programs_) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    programs_.clear();
}

FixtureMachine& FixtureMachine::titleBars(const std::string& fontFace, int fontHeight, int fontWeight,
                                          int buttonWidth, int buttonHeight) {
    // Height is at byte 0 and weight at byte 16; the face starts at byte 28 with two bytes per
    // character. It is cut to 31 characters, so the last character slot stays zero.
    std::vector<unsigned> font(92, 0);  // LOGFONTW: 16-bit characters, little-endian
    for (int i = 0; i < 4; ++i) {
        // The height is stored negated: fontHeight 12 becomes -12, which gives the bytes F4 FF FF
        // FF.
        font[static_cast<size_t>(i)] = (static_cast<unsigned>(-fontHeight) >> (8 * i)) & 0xFF;
        font[static_cast<size_t>(16 + i)] = (static_cast<unsigned>(fontWeight) >> (8 * i)) & 0xFF;
    }
    for (size_t i = 0; i < fontFace.size() && i < 31; ++i) font[28 + 2 * i] = static_cast<unsigned char>(fontFace[i]);
    std::ostringstream text;
    text << "[HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics]\n\"CaptionFont\"=hex:" << std::hex;
    // Each byte is printed as two hex digits, with a leading 0 below 16, separated by commas:
    // "f4,ff,ff,ff,...".
    for (size_t i = 0; i < font.size(); ++i) text << (i ? "," : "") << (font[i] < 16 ? "0" : "") << font[i];
    // Button sizes are stored negated and scaled by 15, so buttonWidth 18 is written as "-270".
    text << std::dec << "\n\"CaptionWidth\"=\"" << -15 * buttonWidth << "\"\n\"CaptionHeight\"=\"" << -15 * buttonHeight
         << "\"\n";
    return registry(text.str());
}

FixtureMachine& FixtureMachine::setting(const std::string& section, const std::string& key, const std::string& value) {
    // machine.ini is small: rewrite it with the value put into its section.
    fs::path ini = root_ / "machine.ini";
    std::ifstream in(ini);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    in.close();
    std::string header = "[" + section + "]";
    // The header must match a whole line exactly. If the file is missing, lines stays empty and
    // the section is appended as a new one.
    auto it = std::find(lines.begin(), lines.end(), header);
    if (it == lines.end()) {
        lines.push_back(header);
        it = lines.end() - 1;
    }
    // A section ends at the next line that starts with '[', or at the end of the file.
    auto end = std::find_if(it + 1, lines.end(), [](const std::string& l) { return !l.empty() && l[0] == '['; });
    // Keys match on the prefix "key=", so key "Name" does not match a line "NameX=1".
    auto existing = std::find_if(it + 1, end, [&](const std::string& l) { return l.rfind(key + "=", 0) == 0; });
    if (existing != end)
        *existing = key + "=" + value;
    else
        lines.insert(it + 1, key + "=" + value);
    std::ofstream out(ini);
    for (const auto& l : lines) out << l << "\n";
    return *this;
}

std::string FixtureMachine::regEscaped(const std::string& text) {
    std::string out;
    // For example, C:\App "x" becomes C:\\App \"x\".
    for (char c : text) out += c == '\\' || c == '"' ? std::string(1, '\\') + c : std::string(1, c);
    return out;
}
