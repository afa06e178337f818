// Single Windows registry values that the program reads or writes outside its
// settings store (the light/dark app setting, later the Run value and the
// registry editor's last key), addressed as Windows names them:
// "HKEY_CURRENT_USER\Software\...". They go through the platform registry,
// so they reach the same registry on every backend.
#pragma once

#include <QString>
#include <QVariant>

// A REG_SZ/REG_EXPAND_SZ value as a string, a REG_DWORD as an int, a REG_QWORD
// as a qlonglong; defaultValue when the key or value is missing or of another type.
QVariant readRegistryValue(const QString& keyPath, const QString& name, const QVariant& defaultValue = {});

// Writes a string as REG_SZ and an integer as REG_DWORD, creating the key; false on failure.
bool writeRegistryValue(const QString& keyPath, const QString& name, const QVariant& value);

// Removes a value; true when it is gone afterwards.
bool removeRegistryValue(const QString& keyPath, const QString& name);
