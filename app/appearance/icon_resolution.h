// Which file gives a program its icon: the DisplayIcon value, the Windows
// Installer product icon, executables in the install folder, the uninstall
// command's program, a running program's window, and the program's folder
// in the common application data folder, in that order.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include "engine/software_info.h"

struct IconCandidate {
    QString path;
    QString name;
    int penalty = 0;
    int score = 0;
};

QImage resolveIcon(SoftwareInfo* sw, bool allowWindowMatch, bool fast);
QString msiProductIconPath(SoftwareInfo* sw);
QStringList scanExeCandidates(const QString& root, const QString& name, const QString& publisher);
QStringList tokenizeName(const QString& text);
QString findWindowProcessPath(const QStringList& keywords);

// "C:\App\app.exe,-101" -> the file path and the icon index.
struct IconLocation {
    QString path;
    int index = 0;
};
IconLocation splitIconLocation(const QString& text);
