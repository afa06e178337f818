// What the contract suite needs of its backend beyond the platform interface.
#pragma once

#include <string>

// Writes `bytes` to a file named `name` (ASCII) in a folder that the backend under
// test reads (on the hosted backend, C:\contract on the test's machine; on
// Windows, the user's temporary folder) and returns the file's Windows path.
std::wstring contractTempFile(const std::string& name, const std::string& bytes);

// Whether the suite runs on Wine rather than Windows, for the few cases where
// Wine itself behaves otherwise; always false on the hosted backend.
bool runningUnderWine();
