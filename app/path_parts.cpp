/*
 * Splits a path into its root and its folders, each folder keeping the separators after it, so
 * that joining them gives the path back; a backslash and a slash both count as separators.
 */
#include "app/path_parts.h"

bool isPathSeparator(QChar c) { return c == u'\\' || c == u'/'; }

namespace {

// The length of the path's root: "C:\" (3), "\\server\share\" or "\\server\"
// (up to its separator), a leading separator (1); 0 for anything else.
qsizetype rootLength(const QString& path) {
    if (path.size() >= 3 && path[1] == u':' && isPathSeparator(path[2])) return 3;
    if (path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1])) {
        qsizetype at = 2;
        // Takes the server, then the share, each with its separator: "\\srv\sh\x" gives 9, and
        // "\\srv" stops at its end, 5.
        for (int part = 0; part < 2 && at < path.size(); ++part) {
            while (at < path.size() && !isPathSeparator(path[at])) ++at;
            if (at < path.size()) ++at;
        }
        return at;
    }
    return !path.isEmpty() && isPathSeparator(path[0]) ? 1 : 0;
}

}  // namespace

PathParts splitPath(const QString& path) {
    PathParts parts{path.left(rootLength(path)), {}};
    for (qsizetype at = parts.root.size(); at < path.size();) {
        qsizetype end = at;
        while (end < path.size() && !isPathSeparator(path[end])) ++end;
        while (end < path.size() && isPathSeparator(path[end])) ++end;
        // A run of separators stays with the folder before it: "a\\b" gives "a\\" and "b".
        parts.folders << path.mid(at, end - at);
        at = end;
    }
    return parts;
}
