// Where the program looks for a program's files, and what it can say about a
// path there: a file that was never looked at is not known to be gone.
#pragma once

#include <string>

// Whether the program looks at this path: it lies on a drive, named by its
// letter, whose type is fixed. A network path, a path on a removable, CD,
// RAM or unknown drive, and a path that names no drive are not looked at.
bool isLookedAt(const std::string& path);

enum class Presence { Present, Absent, Unknown };

// Present when the path's attributes can be read; Absent only when the file
// system says it is not there (file or path not found); Unknown when the path
// is not looked at (isLookedAt) or cannot be examined for any other reason
// (access denied, a device not ready, a name Windows refuses).
Presence presenceOf(const std::string& path);
