// The platform contract suite on the hosted backend: every test process runs
// on a fresh temporary machine.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/hosted/utf.h"
#include "tests/platform/contract_support.h"
#include "tests/support/fixture_machine.h"

namespace {

// Points at HostedMachineEnvironment's machine between its SetUp and TearDown; every contract
// function below dereferences it unchecked, so they may only run inside tests.
FixtureMachine* g_machine = nullptr;

// The one scratch folder of the run, returned by scratchFolder as is; its first character gives
// the drive that RecycleBinRefuses switches.
const std::wstring kScratch = L"C:\\Users\\User\\AppData\\Local\\Temp\\TalvoranContract";

class HostedMachineEnvironment : public ::testing::Environment {
public:
    // The machine, its system tools and the scratch folder all exist before the pointer is
    // published, so no test sees a machine without its folder.
    void SetUp() override {
        machine_ = std::make_unique<FixtureMachine>();
        machine_->installSystemTools();
        machine_->folder(platform::hosted::narrow(kScratch));
        g_machine = machine_.get();
    }
    void TearDown() override {
        g_machine = nullptr;
        machine_.reset();
    }

private:
    std::unique_ptr<FixtureMachine> machine_;
};

std::string utf8(const std::wstring& w) { return platform::hosted::narrow(w); }

}  // namespace

namespace contract {

bool runningOnWine() { return false; }

std::wstring scratchKey() { return L"Software\\TalvoranContract"; }

std::wstring scratchFolder() { return kScratch; }

void createFile(const std::wstring& windowsPath, const std::string& content) {
    g_machine->file(utf8(windowsPath), content);
}

void createFolder(const std::wstring& windowsPath) { g_machine->folder(utf8(windowsPath)); }

std::wstring waitingProgram(const std::string& exeName, std::wstring* parameters) {
    const std::wstring path = kScratch + L"\\" + platform::hosted::widen(exeName);
    // The shell itself keeps running (a plain "exec sleep" would change the image).
    g_machine->program(utf8(path), "i=0\nwhile [ $i -lt 60 ]; do sleep 1; i=$((i+1)); done\n");
    // Parameters are cleared because the script, sixty one-second sleeps, needs no argument to
    // wait about a minute.
    parameters->clear();
    return path;
}

void setReadOnly(const std::wstring& windowsPath, bool readOnly) {
    namespace fs = std::filesystem;
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Read-only means no write bit for owner, group or others, with the other bits kept; this
    // overload throws filesystem_error when the host file cannot be changed.
    fs::permissions(g_machine->host(utf8(windowsPath)), write,
                    readOnly ? fs::perm_options::remove : fs::perm_options::add);
}

// Reads only the log's last line and ignores the sequence number and description it is given;
// eventType 100 expects "begin", any other "end". Example: last line "end 12 0 ..." asked with 100
// gives answered false, sequenceNumber 12, status 0, returned true.
RestorePointSeen systemRestoreAnswer(std::uint32_t eventType, std::int64_t, const std::wstring&) {
    // restore-points.log: event, sequence number, status, type, description.
    std::ifstream in(g_machine->root() / "restore-points.log");
    std::string line, last;
    while (std::getline(in, line)) last = line;
    RestorePointSeen seen;
    std::istringstream fields(last);
    std::string event;
    // An empty or missing log, or a line whose first fields do not parse, returns with answered
    // and returned false.
    if (!(fields >> event >> seen.sequenceNumber >> seen.status)) return seen;
    seen.answered = event == (eventType == 100 ? "begin" : "end");
    seen.returned = seen.status == 0;
    return seen;
}

// Writes a file holding "MZ" under the scratch folder and exports its host path and this process
// id in two environment variables; the destructor removes both rather than restoring earlier
// values.
ProgramOnMachine::ProgramOnMachine() {
    const std::string program = utf8(kScratch) + "\\Program\\contract.exe";
    g_machine->file(program, "MZ");
    ::setenv("TALVORAN_MODULE", g_machine->host(program).c_str(), 1);
    ::setenv("TALVORAN_MODULE_PID", std::to_string(::getpid()).c_str(), 1);
}

ProgramOnMachine::~ProgramOnMachine() {
    ::unsetenv("TALVORAN_MODULE");
    ::unsetenv("TALVORAN_MODULE_PID");
}

bool recycleBinHolds(const std::wstring& windowsPath) {
    namespace fs = std::filesystem;
    // The name is everything after the last slash or backslash, or the whole path when there is
    // none, since npos + 1 wraps to 0; the first two characters, such as "C:", pick the drive.
    const std::wstring name = windowsPath.substr(windowsPath.find_last_of(L"\\/") + 1);
    const fs::path bin = g_machine->host(utf8(windowsPath.substr(0, 2)) + "\\$Recycle.Bin");
    std::error_code ec;
    // The error_code overload turns a missing bin into an empty loop and a false answer;
    // symlink_status also counts a dangling link as held.
    for (const auto& slot : fs::directory_iterator(bin, ec))
        if (fs::exists(fs::symlink_status(slot.path() / utf8(name)))) return true;
    return false;
}

FileInUse::FileInUse(const std::wstring& windowsPath) { g_machine->setting("faults", "in-use", utf8(windowsPath)); }

FileInUse::~FileInUse() { g_machine->setting("faults", "in-use", ""); }

RecycleBinRefuses::RecycleBinRefuses() { g_machine->setting("recycle-bin", utf8(kScratch.substr(0, 1)), "off"); }

RecycleBinRefuses::~RecycleBinRefuses() { g_machine->setting("recycle-bin", utf8(kScratch.substr(0, 1)), ""); }

// Skips four tabs to the fifth field, giving nullopt when the line has fewer; then \n, \r and \t
// become control characters, any other escaped character stands for itself, and a backslash ending
// the line is kept. Example: the field a\tb becomes a, tab, b.
std::optional<std::wstring> lastRestoreDescription() {
    std::ifstream in(g_machine->root() / "restore-points.log");
    std::string line, last;
    while (std::getline(in, line)) last = line;
    // The fifth tab-separated field, with its escapes undone.
    size_t start = 0;
    for (int tab = 0; tab < 4; ++tab) {
        start = last.find('\t', start);
        if (start == std::string::npos) return std::nullopt;
        ++start;
    }
    std::string text;
    for (size_t i = start; i < last.size(); ++i) {
        if (last[i] != '\\' || i + 1 == last.size()) {
            text += last[i];
            continue;
        }
        const char c = last[++i];
        text += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    return platform::hosted::widen(text);
}

}  // namespace contract

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new HostedMachineEnvironment);
    return RUN_ALL_TESTS();
}
