// The list cache beside the executable: the last completed live scan, with a
// digest that proves this program wrote the items and nobody changed them.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>

// The file's path: the application folder + "/uninstaller_cache.json".
QString listCachePath();

// SHA-256 over the compact JSON of the items and the integrity key, as 64
// lower-case hexadecimal digits.
QByteArray cacheDigest(const QJsonArray& items);

// The integrity key: the setting "cacheIntegrityKey", whose default is the
// product's own key.
QByteArray cacheIntegrityKey();
