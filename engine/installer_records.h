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
    std::vector<std::string> names{};  // its InstallProperties' DisplayName and Publisher, those it records
};

// Every product still installed (UserData\<SID>\Products\<packed code> exists, any SID) with the folders
// of its components' file key paths (UserData\<SID>\Components\<packed component>\<packed product> values;
// registry key paths, "NN:" at the start, skipped), its InstallProperties' InstallLocation, and the
// DisplayName and Publisher it records there.
std::vector<InstallerProduct> readInstallerProducts();

// The packed form of a product code ("" when the text is not a product code), and back.
std::string packedProductCode(const std::string& productCode);
std::string productCodeFromPacked(const std::string& packed);
