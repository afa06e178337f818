// The update check: the manifest version.json fetched over HTTPS from the
// update server, and its version compared with the program's own.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// The numbers of a version text: blanks trimmed, one leading v or V dropped,
// split at dots (empty parts dropped), a part that is no whole number gives 0.
QList<int> parseVersion(const QString& text);
// True when latest is a higher version than this program's 0.1.0.
bool isNewerVersion(const QString& latest);
// https://<updateHost setting>/version.json; an empty URL when the setting is
// not a plain host name with an optional port.
QUrl updateManifestUrl();
// Whether the banner may offer this download address: https with a host only.
bool isDownloadUrl(const QUrl& url);
