// The hosted machine's drives as [drives] of machine.ini lists them:
//   C=fixed   D=removable,readonly   E=fixed,delay=1500   F=cdrom,notready
#pragma once

#include <cstdint>
#include <vector>

namespace platform::hosted {

struct HostedDrive {
    wchar_t letter = L'C';        // upper case
    std::uint32_t type = 3;       // a Windows drive type (kDriveFixed, ...)
    bool readOnly = false;        // the volume reports kFileReadOnlyVolume
    bool notReady = false;        // its volume information cannot be read
    int probeDelayMs = 0;         // how long a volume query takes
};

// The listed drives in letter order; unknown kinds read as fixed, unknown
// flags are ignored.
std::vector<HostedDrive> machineDrives();

}  // namespace platform::hosted
