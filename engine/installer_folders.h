// The folder of a Windows Installer product: the one its Uninstall entry
// records, program files in it or not, else where Windows Installer's own
// records of its components put its files.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/software_info.h"

// Every installed product's folder, from the records readInstallerProducts
// reads; read once, when a folder is first asked for, for all the products.
// Safe to ask from many threads at once.
class InstallerProductFolders {
public:
    // The common folder of the product's files, leaving out those in the
    // folders programs share (the Windows folder, Common Files, a shared
    // root); "" when the records name no such folder, or when the files lie
    // in no folder of their own.
    std::string folderOf(const std::string& productCode);

private:
    std::once_flag read_;
    std::unordered_map<std::string, std::string> folders_;  // lower-case product code -> folder
};

// For the entry of a Windows Installer product (WindowsInstaller = 1, keyed
// by its product code) that records no InstallLocation (or one that names no
// folder, folderStreamsRead): installLocation becomes the folder its product's
// records name, when they name one, and its size that folder's bytes when it
// reports no EstimatedSize.
void takeInstallerProductFolder(SoftwareInfo& info, InstallerProductFolders& products);

// After every record's details are read: the entry of a Windows Installer
// product (WindowsInstaller = 1) keeps the folder its InstallLocation records,
// read as Windows opens it (folderStreamsRead), program files in it or not,
// with that folder's bytes when it reports no EstimatedSize, when the folder
// exists on a fixed drive, is no shared root (SharedRoots), lies in neither the
// Windows nor a Common Files folder, and is not, nor holds, another entry's
// own folder (its install folder, its icon's or its uninstaller's folder; a
// guessed install folder is nobody's).
void keepRecordedInstallerFolders(std::vector<SoftwareInfo>& list);
