// A temporary hosted machine for one test: a few lines say what it holds.
//
//   FixtureMachine m;
//   m.registry(R"([HKEY_LOCAL_MACHINE\SOFTWARE\...\Uninstall\App]
//   "DisplayName"="App")");
//   m.file("C:\\Program Files\\App\\app.exe");
//
// The machine becomes the process's current one (and TALVORAN_MACHINE names it
// for child processes); TALVORAN_APP_DIR names a fresh application folder.
// Everything is removed when the fixture goes out of scope.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class FixtureMachine {
public:
    explicit FixtureMachine(const std::string& userName = "User");
    ~FixtureMachine();
    FixtureMachine(const FixtureMachine&) = delete;
    FixtureMachine& operator=(const FixtureMachine&) = delete;

    // Adds keys and values in the registry editor's export format (the header
    // line is optional); sections name their hive in full.
    FixtureMachine& registry(const std::string& regText);
    // Creates a file (and its folders) at a Windows path.
    FixtureMachine& file(const std::string& windowsPath, const std::string& content = {});
    FixtureMachine& folder(const std::string& windowsPath);
    // Creates an executable shell script at a Windows path: the hosted stand-in
    // for a program (an uninstaller, msiexec.exe). The body follows "#!/bin/sh".
    FixtureMachine& program(const std::string& windowsPath, const std::string& shellScript);
    // Installs the machine's own system programs (Windows\System32\reg.exe).
    FixtureMachine& installSystemTools();
    // Records a product as Windows Installer does, under the key
    // HKLM\...\Installer\UserData\<sid>: Products\<packed code>\InstallProperties with its
    // InstallLocation (none when empty), and for each key path a component of
    // its own whose value, named after the packed product code, holds the key
    // path (a file, a folder ending in "\", or a registry key such as "02:\...").
    FixtureMachine& installerProduct(const std::string& productCode, const std::vector<std::string>& keyPaths,
                                     const std::string& installLocation = {}, const std::string& sid = "S-1-5-18");
    // Starts a program at a Windows path (a copy of the host's sleep, made with
    // its folders), which runs until stopPrograms() or the fixture's end.
    FixtureMachine& runningProgram(const std::string& windowsPath);
    // Ends every program runningProgram started, and waits for each.
    void stopPrograms();
    // The title bars' settings as Windows keeps them, under HKEY_CURRENT_USER\Control Panel\Desktop\WindowMetrics:
    // the caption font (a LOGFONTW: its face, its characters' height in pixels, its weight) and the size of the
    // caption buttons in pixels (kept in twips).
    FixtureMachine& titleBars(const std::string& fontFace, int fontHeight, int fontWeight, int buttonWidth,
                              int buttonHeight);
    // Sets one machine.ini value.
    FixtureMachine& setting(const std::string& section, const std::string& key, const std::string& value);

    std::filesystem::path root() const { return root_; }
    std::filesystem::path appFolder() const { return root_.parent_path() / "app"; }
    // The host path of a Windows path on this machine (the path need not exist).
    std::filesystem::path host(const std::string& windowsPath) const;
    // The whole content of a host file ("" when it is missing): what a
    // fixture program wrote, a log of the machine.
    static std::string readHostFile(const std::filesystem::path& hostPath);
    // Text as the inside of a string value of the registry editor's format
    // (backslashes and double quotes escaped).
    static std::string regEscaped(const std::string& text);

private:
    std::filesystem::path base_;
    std::filesystem::path root_;
    std::vector<pid_t> programs_;
    int components_ = 0;  // components recorded so far: each gets a code of its own
};
