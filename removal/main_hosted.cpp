// uninst on the hosted machine. Started without arguments it removes the
// product, as on Windows. One more form puts it into a hosted machine:
//
//   uninst --install <machine folder>
//
// writes uninst.exe, a script that runs this program on that machine, into
// the folder named by the machine's Talvoran Uninstall key (InstallLocation).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/hosted/machine.h"
#include "platform/hosted/system_tools.h"
#include "platform/hosted/utf.h"
#include "removal/product_folder.h"
#include "removal/self_removal.h"

namespace {

int install(const std::string& machineFolder) {
    namespace hosted = platform::hosted;
    hosted::useMachine(machineFolder);
    const std::wstring folder = recordedInstallFolder();
    const auto host = folder.empty() ? std::nullopt : hosted::hostPath(folder + L"\\uninst.exe");
    if (!host) {
        std::fprintf(stderr, "uninst: %s has no HKEY_CURRENT_USER\\%s with an InstallLocation on a drive\n",
                     machineFolder.c_str(), hosted::narrow(kProductUninstallKey).c_str());
        return 1;
    }
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = '\0';
    if (!hosted::installProgram(machineFolder, *host, self)) {
        std::fprintf(stderr, "uninst: cannot write %s\n", host->c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--install") return install(argv[2]);
    return runSelfRemoval();
}
