/*
 * Reads the hosted machine's drives from the [drives] section of its configuration. Each
 * single-letter key becomes a HostedDrive, and its comma-separated value gives the kind first and
 * then flags. Letters are made upper case, a letter given twice keeps its first entry, and the
 * result is sorted by letter.
 */
#include "platform/hosted/drives.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "platform/hosted/machine.h"
#include "platform/types.h"

namespace platform::hosted {
namespace {

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t") + 1);
    // Parts are lower-cased, so "CDROM" and "ReadOnly" match; a part of blanks only becomes empty.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::uint32_t driveType(const std::string& kind) {
    if (kind == "removable") return kDriveRemovable;
    if (kind == "remote" || kind == "network") return kDriveRemote;
    if (kind == "cdrom") return kDriveCdrom;
    if (kind == "ramdisk") return kDriveRamdisk;
    // Any other kind, empty included, reads as fixed.
    return kDriveFixed;
}

}  // namespace

std::vector<HostedDrive> machineDrives() {
    std::vector<HostedDrive> drives;
    for (const auto& [key, value] : machineConfig()->section("drives")) {
        // Keys that are not one letter, such as "CD" or "1", are skipped.
        if (key.size() != 1 || !std::isalpha(static_cast<unsigned char>(key[0]))) continue;
        HostedDrive drive;
        drive.letter = static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(key[0])));
        std::istringstream parts(value);
        bool first = true;
        for (std::string part; std::getline(parts, part, ',');) {
            part = trimmed(part);
            if (first) {
                // The first part is always the kind, even a flag word: "readonly" alone gives a
                // fixed drive that is not read-only.
                drive.type = driveType(part);
                first = false;
            } else if (part == "readonly") {
                drive.readOnly = true;
            } else if (part == "notready") {
                drive.notReady = true;
            } else if (part.rfind("delay=", 0) == 0) {
                // "delay=1500" gives 1500; text that is no number gives 0, and negative values are
                // raised to 0.
                drive.probeDelayMs = std::max(0, std::atoi(part.c_str() + 6));
            }
        }
        // "c" and "C" name the same drive; the entry met first in the section is kept.
        if (std::none_of(drives.begin(), drives.end(), [&](const HostedDrive& d) { return d.letter == drive.letter; }))
            drives.push_back(drive);
    }
    std::sort(drives.begin(), drives.end(), [](const HostedDrive& a, const HostedDrive& b) { return a.letter < b.letter; });
    return drives;
}

}  // namespace platform::hosted
