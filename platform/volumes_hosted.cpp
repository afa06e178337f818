/*
 * Answers the drive and volume queries from the hosted machine's drive list, each drive giving its
 * letter, type and volume state. Roots are parsed as "X:", "X:\" or "X:/" in either letter case.
 * The volume query can be slowed or made to fail per drive, as real hardware would.
 */
#include "platform/volumes.h"

#include <chrono>
#include <optional>
#include <thread>

#include "platform/hosted/drives.h"
#include "platform/types.h"

namespace platform {
namespace {

// The drive named by "X:", "X:\" or "X:/"; requireSeparator asks for one of the last two.
std::optional<hosted::HostedDrive> driveOfRoot(const std::wstring& root, bool requireSeparator) {
    const bool bare = root.size() == 2;
    const bool withSeparator = root.size() == 3 && (root[2] == L'\\' || root[2] == L'/');
    // A root shorter than two units matches neither form, so the test returns before root[1] is
    // read.
    if (!(withSeparator || (bare && !requireSeparator)) || root[1] != L':') return std::nullopt;
    wchar_t letter = root[0];
    if (letter >= L'a' && letter <= L'z') letter = static_cast<wchar_t>(letter - 32);
    for (const auto& drive : hosted::machineDrives())
        if (drive.letter == letter) return drive;
    return std::nullopt;
}

}  // namespace

std::uint32_t getLogicalDrives() {
    std::uint32_t mask = 0;
    for (const auto& drive : hosted::machineDrives())
        if (drive.letter >= L'A' && drive.letter <= L'Z') mask |= 1u << (drive.letter - L'A');
    return mask;
}

std::uint32_t getLogicalDriveStrings(std::uint32_t bufferUnits, wchar_t* buffer) {
    std::wstring list;
    for (const auto& drive : hosted::machineDrives()) {
        list += drive.letter;
        list += L":\\";
        list += L'\0';
    }
    // Each root takes four units with its NUL; two drives make a list of 8 that needs 9 units, and
    // a fit answers 8.
    const auto needed = static_cast<std::uint32_t>(list.size() + 1);
    if (!buffer || bufferUnits < needed) return needed;
    list.copy(buffer, list.size());
    buffer[list.size()] = L'\0';
    return static_cast<std::uint32_t>(list.size());
}

std::uint32_t getDriveType(const std::wstring& root) {
    auto drive = driveOfRoot(root, false);
    return drive ? drive->type : kDriveNoRootDir;
}

long getVolumeFileSystemFlags(const std::wstring& root, std::uint32_t* flags) {
    if (root.size() < 3 || root[1] != L':') return kErrorInvalidName;
    auto drive = driveOfRoot(root, true);
    if (!drive) return kErrorPathNotFound;
    // A slow or hung volume: the query blocks as a real one would.
    if (drive->probeDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(drive->probeDelayMs));
    // Checked after the delay, so a drive without its medium still blocks first.
    if (drive->notReady) return kErrorNotReady;
    // Case-sensitive search, case-preserved names, Unicode names, ACLs.
    std::uint32_t volumeFlags = 0x1 | 0x2 | 0x4 | 0x8;
    if (drive->readOnly) volumeFlags |= kFileReadOnlyVolume;
    if (flags) *flags = volumeFlags;
    return kErrorSuccess;
}

}  // namespace platform
