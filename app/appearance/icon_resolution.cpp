/*
 * Finds the image to show for an installed program by trying sources in a fixed order and stopping
 * at the first visible image. resolveIcon tries the registry display icon, the Windows Installer
 * product icon derived from the product code in regPath, and executables in the install folder. It
 * then tries the uninstall command's executable, optionally a process whose visible window title
 * names the program, and finally folders named after publisher and program under the common
 * application-data folder. In fast mode the install folder is searched only at its top level and
 * the search ends after the uninstall command. Every file lookup goes through loadIconCached, and
 * iconDebugLog traces each step.
 */
#include "app/appearance/icon_resolution.h"

#include <QRegularExpression>
#include <algorithm>

#include "app/appearance/icon_cache.h"
#include "app/appearance/windows_files.h"
#include "app/command_text.h"
#include "engine/engine.h"
#include "platform/desktop.h"
#include "platform/environment.h"

namespace {

const char* hitOrMiss(const QImage& image) { return image.isNull() ? "miss" : "HIT"; }

// Returns the trimmed text before the first '(': "Foo (x64)" gives "Foo", and text without '('
// comes back whole and trimmed.
QString textBeforeParenthesis(const QString& text) { return text.section('(', 0, 0).trimmed(); }

// A folder name built from registry text must stay one path component.
bool isSingleComponent(const QString& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('\\') && !name.contains('/') &&
           !name.contains(':');
}

// Fast mode takes only the executables directly inside the folder; full mode scans below it and
// ranks by name and publisher. Helper-looking executables are then dropped, and those named after
// the program move to the front.
QImage tryInstallFolder(SoftwareInfo* sw, const QString& name, bool fast) {
    const QString folder = stripMatchingQuotes(QString::fromStdString(sw->installLocation)).trimmed();
    QStringList candidates;
    if (fast) {
        if (!folder.isEmpty() && windowsIsFolder(folder)) candidates = executablesIn(folder);
    } else {
        candidates = scanExeCandidates(folder, name, QString::fromStdString(sw->publisher).trimmed());
    }
    if (candidates.isEmpty()) return {};
    iconDebugLog(QString::fromUtf8("step2 '%1' installLoc='%2' 候选=%3 mode=%4")
                     .arg(name, folder, QString::number(candidates.size()), fast ? "fast" : "full"));
    QStringList kept;
    for (const QString& candidate : candidates) {
        const QString base = windowsBaseName(candidate);
        bool auxiliary = false;
        // These are substring tests ignoring case, so a base name such as "AutoUpdater" is skipped
        // because it contains "update".
        for (const char* word : {"unins", "update", "setup", "crash", "report", "repair"})
            auxiliary = auxiliary || base.contains(word, Qt::CaseInsensitive);
        if (auxiliary)
            iconDebugLog(QString::fromUtf8("step2 '%1' 跳过辅助程序 '%2'").arg(name, candidate));
        else
            kept << candidate;
    }
    // This comparator only separates executables whose base name contains the program name from
    // those that don't, so the earlier ranking survives within each group. For "Foo", [a.exe,
    // Foo.exe] becomes [Foo.exe, a.exe]. An empty name is contained everywhere, so nothing moves.
    std::stable_sort(kept.begin(), kept.end(), [&](const QString& a, const QString& b) {
        return windowsBaseName(a).contains(name, Qt::CaseInsensitive) &&
               !windowsBaseName(b).contains(name, Qt::CaseInsensitive);
    });
    for (const QString& candidate : kept) {
        // Index 0 asks for the file's first icon.
        const QImage image = loadIconCached(candidate, 0);
        iconDebugLog(QString::fromUtf8("step2 '%1' 尝试 '%2' -> %3").arg(name, candidate, hitOrMiss(image)));
        if (!image.isNull()) return image;
    }
    return {};
}

// An executable whose lower-case base name contains "unins" or equals "msiexec" is skipped, and so
// is one that doesn't exist.
QImage tryUninstallCommand(SoftwareInfo* sw, const QString& name) {
    const QString exe = exePathFromCommand(QString::fromStdString(uninstallCommandFor(*sw)));
    if (exe.isEmpty()) return {};
    const QString base = windowsBaseName(exe).toLower();
    if (base.contains("unins") || base == "msiexec") {
        iconDebugLog(QString::fromUtf8("step3 '%1' 跳过卸载器 '%2'").arg(name, exe));
        return {};
    }
    if (!windowsPathExists(exe)) {
        iconDebugLog(QString::fromUtf8("step3 '%1' '%2' 文件不存在").arg(name, exe));
        return {};
    }
    const QImage image = loadIconCached(exe, 0);
    iconDebugLog(QString("step3 '%1' '%2' -> %3").arg(name, exe, hitOrMiss(image)));
    return image;
}

QImage tryRunningWindow(const QString& name) {
    // The display name is always a keyword; names matching the listed spellings get all three
    // spellings added, so a window title using any one of them matches.
    QStringList keywords{name};
    if (name.contains(QString::fromUtf8("微信"), Qt::CaseInsensitive) || name.contains("WeChat", Qt::CaseInsensitive) ||
        name.contains("Weixin", Qt::CaseInsensitive))
        keywords << QString::fromUtf8("微信") << "Weixin" << "WeChat";
    const QString path = findWindowProcessPath(keywords);
    const bool exists = !path.isEmpty() && windowsPathExists(path);
    iconDebugLog(QString::fromUtf8("step4 '%1' 窗口匹配='%2' 存在=%3").arg(name, path, exists ? "Y" : "N"));
    return exists ? loadIconCached(path, 0) : QImage();
}

// Builds the folder path from the publisher and program name, each cut at its first parenthesis,
// plus listed alternative spellings. Every pair is tried in order, and within each folder the
// remaining executables are tried until one gives an image.
QImage tryProgramData(SoftwareInfo* sw, const QString& name) {
    const QString publisher = QString::fromStdString(sw->publisher).trimmed();
    if (publisher.isEmpty() || name.isEmpty()) return {};
    const QString pub = textBeforeParenthesis(publisher);
    const QString nm = textBeforeParenthesis(name);
    QStringList publisherWords{pub};
    if (pub.contains(QString::fromUtf8("腾讯"), Qt::CaseInsensitive)) publisherWords << "Tencent";
    QStringList nameWords{nm};
    if (nm.contains(QString::fromUtf8("微信"), Qt::CaseInsensitive) || nm.contains("WeChat", Qt::CaseInsensitive))
        nameWords << "WeChat" << QString::fromUtf8("微信");
    QString common = QString::fromStdWString(platform::commonAppDataFolder()).replace('\\', '/');
    if (!common.endsWith('/')) common += '/';
    for (const QString& p : publisherWords) {
        for (const QString& n : nameWords) {
            // Registry text becomes path components, so a part that is empty, a dot or two dots,
            // or contains a separator or colon, is never joined.
            if (!isSingleComponent(p) || !isSingleComponent(n)) continue;
            const QString dir = common + p + "/" + n;
            // The publisher folder's volume status is checked before the program folder itself is
            // examined.
            if (windowsVolumeStatus(common + p) != 0 || !windowsIsFolder(dir)) continue;
            const QStringList exes = executablesIn(dir);
            QStringList kept;
            for (const QString& exe : exes) {
                const QString base = windowsBaseName(exe).toLower();
                bool auxiliary = false;
                // This list is longer than the install-folder one: "helper" and "launcher" are
                // dropped here as well.
                for (const char* word : {"update", "unins", "setup", "crash", "report", "repair", "helper", "launcher"})
                    auxiliary = auxiliary || base.contains(word);
                if (auxiliary)
                    iconDebugLog(QString::fromUtf8("step5 '%1' 跳过辅助程序 '%2'").arg(name, exe));
                else
                    kept << exe;
            }
            iconDebugLog(QString::fromUtf8("step5 '%1' dir='%2' exe总数=%3 过滤后=%4")
                             .arg(name, dir, QString::number(exes.size()), QString::number(kept.size())));
            for (const QString& exe : kept) {
                const QImage image = loadIconCached(exe, 0);
                iconDebugLog(QString::fromUtf8("step5 '%1' 尝试 '%2' -> %3").arg(name, exe, hitOrMiss(image)));
                if (!image.isNull()) return image;
            }
        }
    }
    return {};
}

}  // namespace

IconLocation splitIconLocation(const QString& text) {
    const std::string value = text.toStdString();
    return {QString::fromStdString(displayIconFile(value)), displayIconIndex(value)};
}

QImage resolveIcon(SoftwareInfo* sw, bool allowWindowMatch, bool fast) {
    if (!sw) return {};
    const QString name = QString::fromStdString(sw->displayName);

    // The display icon text is split into a file and an icon index before lookup.
    if (!sw->displayIcon.empty()) {
        const IconLocation icon = splitIconLocation(QString::fromStdString(sw->displayIcon).trimmed());
        const QImage image = loadIconCached(icon.path, icon.index);
        iconDebugLog(QString("step1 '%1' displayIcon='%2' -> %3").arg(name, icon.path, hitOrMiss(image)));
        if (!image.isNull()) return image;
    }
    // The product-icon lookup needs the registry path, because msiProductIconPath takes the
    // product code from its last component.
    if (!sw->regPath.empty()) {
        const QString productIcon = msiProductIconPath(sw);
        if (!productIcon.isEmpty()) {
            const IconLocation icon = splitIconLocation(productIcon);
            const QImage image = loadIconCached(icon.path, icon.index);
            iconDebugLog(QString("msi 1b name='%1' pi='%2' -> imgNull=%3").arg(name, icon.path, image.isNull() ? "Y" : "N"));
            if (!image.isNull()) return image;
        }
    }
    if (QImage image = tryInstallFolder(sw, name, fast); !image.isNull()) return image;
    if (QImage image = tryUninstallCommand(sw, name); !image.isNull()) return image;
    // Window matching runs only when asked for and only in thorough mode, and fast mode ends here
    // before the program-data folders.
    if (allowWindowMatch && !fast)
        if (QImage image = tryRunningWindow(name); !image.isNull()) return image;
    if (fast) return {};
    return tryProgramData(sw, name);
}

// Reads the last component of regPath as a braced product code and packs it into the form used as
// the key under Classes\Installer\Products, then reads ProductIcon there. When that is empty, it
// falls back to the per-user file under %APPDATA%.
QString msiProductIconPath(SoftwareInfo* sw) {
    if (!sw || sw->regPath.empty()) return {};
    const QString regPath = QString::fromStdString(sw->regPath);
    const qsizetype slash = std::max(regPath.lastIndexOf('\\'), regPath.lastIndexOf('/'));
    const QString last = regPath.mid(slash + 1);
    if (last.size() <= 1 || !last.startsWith('{') || !last.endsWith('}')) return {};
    // With dashes removed, a code must have exactly 32 characters; any other length returns empty.
    const QString code = last.mid(1, last.size() - 2).remove('-');
    if (code.size() != 32) return {};
    QString packed;
    // The first three groups are reversed whole and each later pair of characters is swapped, so a
    // code starting 12345678-ABCD-EF01-2345 packs to 87654321DCBA10FE3254.
    for (int i = 7; i >= 0; --i) packed += code[i];
    for (int i = 11; i >= 8; --i) packed += code[i];
    for (int i = 15; i >= 12; --i) packed += code[i];
    for (int i = 16; i < 32; i += 2) packed += QString(code[i + 1]) + code[i];

    const QString raw = QString::fromStdString(readRegString(
        platform::kHkeyLocalMachine, "SOFTWARE\\Classes\\Installer\\Products\\" + packed.toStdString(), "ProductIcon"));
    iconDebugLog(QString("msi regPath='%1' sq='%2' raw='%3'").arg(regPath, packed, raw));
    // Doubled backslashes in the stored value are collapsed into single ones.
    if (!raw.isEmpty()) return QString(raw).replace("\\\\", "\\").trimmed();

    const QString appData = QString::fromStdWString(platform::expandEnvironmentStrings(L"%APPDATA%").value_or(L""));
    // An unset variable is returned unexpanded, so a result equal to "%APPDATA%" means there is no
    // folder to try.
    if (!appData.isEmpty() && appData != "%APPDATA%") {
        const QString file = appData + "\\Microsoft\\Installer\\" + last + "\\ProductIcon";
        if (windowsPathExists(file)) {
            iconDebugLog(QString("msi per-user fallback '%1'").arg(file));
            return file;
        }
    }
    iconDebugLog(QString("msi miss regPath='%1'").arg(regPath));
    return {};
}

// Returns the lower-cased text before any parenthesis, followed by each ASCII letter-or-digit run
// of two or more characters; "Foo Bar 2 (x64)" gives ["foo bar 2", "foo", "bar"].
QStringList tokenizeName(const QString& text) {
    const QString base = textBeforeParenthesis(text).toLower();
    QStringList tokens{base};
    static const QRegularExpression word("[a-z0-9]+");
    for (auto it = word.globalMatch(base); it.hasNext();) {
        const QString match = it.next().captured();
        if (match.size() > 1) tokens << match;
    }
    return tokens;
}

// Walks the root depth first with an explicit stack, collecting .exe files and descending only
// from folders at depth 0 and 1. Each executable is scored by how its base name matches the name
// and publisher tokens, and the paths are returned best first.
QStringList scanExeCandidates(const QString& root, const QString& name, const QString& publisher) {
    if (root.isEmpty() || windowsVolumeStatus(root) != 0 || !windowsIsFolder(root)) return {};
    std::vector<IconCandidate> candidates;
    std::vector<std::pair<QString, int>> stack{{root, 0}};
    while (!stack.empty()) {
        auto [folder, depth] = stack.back();
        stack.pop_back();
        if (depth > 2 || !windowsIsFolder(folder)) continue;
        const QString prefix = folder.endsWith('/') || folder.endsWith('\\') ? folder : folder + "/";
        for (const FolderEntry& entry : folderEntries(folder)) {
            const QString path = prefix + entry.name;
            if (entry.isFolder) {
                if (depth < 2) stack.emplace_back(path, depth + 1);
            } else if (entry.name.endsWith(".exe", Qt::CaseInsensitive)) {
                const QString rel = path.mid(root.size()).replace('\\', '/');
                const int slashes = static_cast<int>(rel.count('/'));
                // Only executables whose path after the root has at most two slashes are kept;
                // with root "C:/App", "C:/App/bin/x.exe" leaves "/bin/x.exe" and is kept.
                if (slashes <= 2) candidates.push_back({path, entry.name, slashes, 0});
            }
        }
    }
    const QStringList nameTokens = tokenizeName(name);
    const QStringList publisherTokens = tokenizeName(publisher);
    for (IconCandidate& c : candidates) {
        const QString base = windowsBaseName(c.name).toLower();
        for (const QString& token : nameTokens)
            if (!token.isEmpty()) c.score += base == token ? 200 : base.contains(token) ? 100 : 0;
        for (const QString& token : publisherTokens)
            if (!token.isEmpty()) c.score += base == token ? 150 : base.contains(token) ? 50 : 0;
        c.score -= c.penalty;
    }
    // std::sort is not stable, so candidates with equal scores come out in no fixed order.
    std::sort(candidates.begin(), candidates.end(),
              [](const IconCandidate& a, const IconCandidate& b) { return a.score > b.score; });
    QStringList paths;
    for (const IconCandidate& c : candidates) paths << c.path;
    return paths;
}

// Takes the first visible top-level window with a title that contains any keyword, ignoring case,
// and returns its process image path. A match whose process id is 0 ends the search empty, and so
// does a failed path lookup.
QString findWindowProcessPath(const QStringList& keywords) {
    if (keywords.isEmpty()) return {};
    for (const platform::TopLevelWindow& window : platform::topLevelWindows()) {
        if (!window.visible || window.title.empty()) continue;
        const QString title = QString::fromStdWString(window.title);
        for (const QString& keyword : keywords) {
            if (keyword.isEmpty() || !title.contains(keyword, Qt::CaseInsensitive)) continue;
            if (window.processId == 0) return {};
            return QString::fromStdWString(platform::processImagePath(window.processId).value_or(L""));
        }
    }
    return {};
}
