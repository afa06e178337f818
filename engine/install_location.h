// Which folder an installed program lives in: the recorded folder when it
// holds the program, else the folder of its icon's executable or of its
// uninstaller, a sibling folder named like it, or a bounded search of the disk.
#pragma once

#include <string>
#include <vector>

#include "engine/software_info.h"

class EntryFolders;

// The folder to keep as the entry's installLocation, or "". *inferred (when
// given) tells whether the answer is only a guess: a sibling folder named like
// the program, or where the disk search found its executable. With
// heldByOthers, a guess that another entry holds (isAnotherEntrysFolder) is
// passed over.
std::string resolveInstallLocation(const SoftwareInfo& info, bool* inferred = nullptr,
                                   const EntryFolders* heldByOthers = nullptr);

// Whether a folder on a fixed drive directly holds an .exe (looking at no more
// than 5000 entries) or a file whose name contains "uninst".
bool dirHasExe(const std::wstring& folder);
bool dirHasUninstaller(const std::wstring& folder);

// KB1234567, "Security Update ..." and "Update for ...": never searched for on disk.
bool isWindowsUpdateEntry(const SoftwareInfo& info);

// The subfolder of parent whose name best matches the program's keywords, or
// "". A name equal to a keyword scores 100; one that ties (folderNameTiesTo)
// to a keyword of the program's name, or names its publisher as publishers
// compare (comparablePublisher), 50 when it is as long as the keyword or
// longer, 30 when shorter; a folder with an .exe 10 more, with an uninstall
// file 15 more. Any other folder is never chosen: "Pad" does not find
// "Padlock Pro", nor "Contoso Draw 2018" of publisher Contoso "Contoso Draw
// 2024", nor "Contoso Draw" "Contoso Draw 2024".
std::string findSiblingInstallDir(const std::string& parent, const SoftwareInfo& info);
