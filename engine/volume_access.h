// Whether the volume holding a path can be used: asked before the program
// touches a path on a volume that might hang (icons) and to explain a failed
// deletion. Each volume root is probed once per run, for at most 800 ms.
#pragma once

#include <string>

enum AccessStatus : int {
    kAccessible = 0,
    kReadOnlyVolume = 1,
    kNoAccess = 2,
};

// The AccessStatus of path: 0 for paths without a drive letter (2 for network
// paths); for a drive path, the status found by the first probe of its root
// (the text through its first "\" or "/", so "D:\" and "D:/" are probed apart).
int volumeAccessStatus(const std::string& path);

// Forgets every root probed so far, so that each is probed again at its next
// use. The program never calls it (a volume's first answer holds for the run);
// a test that builds a machine of its own starts from an empty cache with it.
void forgetVolumeAccess();

// Probes the volume at root and the path's own attributes on a thread of its
// own; a probe that takes longer than timeLimitMs is abandoned and gives 2.
int probeAccessWithTimeout(const std::wstring& root, const std::wstring& path, int timeLimitMs);
