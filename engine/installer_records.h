// What Windows Installer itself records about the products it installed:
// where each installed product's files lie. A folder Windows Installer holds
// for a product belongs to that product, whatever the Uninstall entries say.
#pragma once

#include <string>
#include <vector>

// One product Windows Installer records as installed, with the folders its files lie in.
struct InstallerProduct {
    std::string productCode;           // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case
    std::vector<std::string> folders;  // each component key path's folder, and InstallLocation (UTF-8, as recorded)
};

// Every product still installed (UserData\<SID>\Products\<packed code> exists, any SID) with the folders
// of its components' file key paths (UserData\<SID>\Components\<packed component>\<packed product> values;
// registry key paths, "NN:" at the start, skipped) and its InstallProperties' InstallLocation.
std::vector<InstallerProduct> readInstallerProducts();

// The packed form of a product code ("" when the text is not a product code), and back.
std::string packedProductCode(const std::string& productCode);
std::string productCodeFromPacked(const std::string& packed);
