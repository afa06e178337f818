// The folder of a Windows Installer product whose Uninstall entry records
// none: where Windows Installer's own records of its components put its files.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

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
// by its product code) that records no InstallLocation: installLocation
// becomes the folder its product's records name, when they name one, and its
// size that folder's bytes when it reports no EstimatedSize.
void takeInstallerProductFolder(SoftwareInfo& info, InstallerProductFolders& products);
