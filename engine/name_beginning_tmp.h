// TEMPORARY until the names branch lands.
#pragma once
#include <string>
#include <vector>
bool folderNameBeginsName(const std::string& folderName, const std::vector<std::string>& names);
bool isSetupProgram(const std::string& path);
