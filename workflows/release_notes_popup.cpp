/*
 * Shows a modal release-notes dialog at start unless the settings already record the current
 * version as acknowledged. The notes come from the first "## " section of CHANGELOG.md in the
 * program's folder, with built-in notes as the fallback. While the dialog runs, updateBannerHost
 * and updateBannerLayout point at it and its layout, and both are reset to null once runModal
 * returns. Ticking or clearing the check box writes or removes the setting at once, and every
 * decision is logged through popupLog.
 */
#include "workflows/release_notes_popup.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/language_table.h"
#include "app/uninstaller_window.h"
#include "workflows/flow_dialog.h"

namespace {

// Shown when CHANGELOG.md cannot be opened or yields no text.
const char* const kBuiltInNotes =
    "• ① 新增「运行中」分组：真实检测软件进程状态\n"
    "• ② 列表与体积扫描改为多核并行（QtConcurrent），扫描更快不卡顿\n"
    "• ③ 修复单字母搜索在排序模式下失效的问题\n"
    "• ④ 修复中文软件（如微信）被误判为残留\n"
    "• ⑤ 修复带空格路径「打开文件位置」打不开\n"
    "• ⑥ 安装位置自动校正（如 WeChat→Weixin 等过时路径）\n"
    "• ⑦ 系统组件默认隐藏，可在视图菜单切换显示\n"
    "• ⑧ 关闭窗口彻底退出，不再残留进程";

const char* const kPopupStyle =
    "QDialog { background-color:#ffffff; }QLabel { color:#1a1a1a; }QTextEdit { background-color:#ffffff; "
    "color:#1a1a1a; border:1px solid #d0d0d0; border-radius:4px; }QCheckBox { color:#1a1a1a; }"
    "QCheckBox::indicator:unchecked { border:1px solid #999999; background:#ffffff; }QPushButton { "
    "background-color:#3a6df0; color:#ffffff; border:none; border-radius:6px; padding:8px 20px; font-size:13px; }"
    "QPushButton:hover { background-color:#4f7ef5; }";

QString builtInNotes() { return QString::fromUtf8(kBuiltInNotes); }

}  // namespace

QString readChangelog() {
    QFile file(applicationFolder() + "/CHANGELOG.md");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return builtInNotes();
    // Line ends are unified to LF so that splitting on '\n' leaves no CR at the ends of lines.
    const QStringList lines = QString::fromUtf8(file.readAll()).replace("\r\n", "\n").split(u'\n');
    qsizetype heading = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith("## ")) {
            heading = i;
            break;
        }
    }
    if (heading < 0) return builtInNotes();
    QString result;
    // Example: "## 1.2", "- **Fix** `x`", "", "## 1.1" gives "• Fix x": the item becomes "•
    // **Fix** `x`", the blank line adds a newline, the next heading stops the loop, and trimming
    // and removing the marks leave "• Fix x".
    for (qsizetype i = heading + 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // A "---" rule ends the section, just as the next "## " heading does.
        if (line.startsWith("## ") || line.startsWith("---")) break;
        QString t = line.trimmed();
        // Blank lines before the first text are dropped; later ones each add one line break.
        if (t.isEmpty()) {
            if (!result.isEmpty()) result += u'\n';
            continue;
        }
        if (t.startsWith(u'>')) t = t.mid(1).trimmed();
        if (t.startsWith("### ")) t = t.mid(4).trimmed();
        if (t.startsWith(u'#')) t = t.mid(1).trimmed();
        if (t.startsWith("- ")) t = QString::fromUtf8("• ") + t.mid(2);
        result += t + u'\n';
    }
    result = result.trimmed();
    // Every asterisk and backtick goes, including ones that were part of the text rather than
    // Markdown marks.
    result.remove(u'*');
    result.remove(u'`');
    // A section of nothing but blank lines and marks has no notes to show.
    return result.trimmed().isEmpty() ? builtInNotes() : result;
}

void popupLog(const QString& message) {
    appendStartupLog(QDateTime::currentDateTime().toString(Qt::ISODate) + " [updatePopup] " + message);
}

void UninstallerWindow::showChangelogPopup() {
    const QString stored = QSettings("Uninstaller", "uninstaller").value("updatePopup/lastShown").toString();
    // Settings holding the current version label mean the user has acknowledged it; then there is
    // no dialog and no log line.
    if (stored == versionLabel()) return;

    QDialog dialog(this);
    dialog.setWindowTitle(QString::fromUtf8("Talvoran · 更新日志"));
    dialog.setMinimumWidth(480);
    dialog.setStyleSheet(kPopupStyle);
    auto* layout = new QVBoxLayout(&dialog);
    updateBannerHost = &dialog;
    updateBannerLayout = layout;

    auto* heading = new QLabel(QString("Talvoran %1").arg(versionLabel()), &dialog);
    heading->setStyleSheet("font-size:18px; font-weight:bold; color:#1a1a1a;");
    layout->addWidget(heading);
    auto* whatsNew = new QLabel(langText(81).toString(), &dialog);
    whatsNew->setStyleSheet("color:#555555;");
    layout->addWidget(whatsNew);
    auto* notes = new QTextEdit(&dialog);
    notes->setReadOnly(true);
    notes->setPlainText(readChangelog());
    notes->moveCursor(QTextCursor::Start);
    notes->ensureCursorVisible();
    notes->setFixedHeight(230);
    layout->addWidget(notes);
    auto* acknowledge = new QCheckBox(langText(82).toString(), &dialog);
    layout->addWidget(acknowledge);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* gotIt = new QPushButton(langText(83).toString(), &dialog);
    gotIt->setDefault(true);
    row->addWidget(gotIt);
    layout->addLayout(row);

    connect(gotIt, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Qt 6.4 names the change of a check box's state stateChanged.
    connect(acknowledge, &QCheckBox::stateChanged, &dialog, [](int state) {
        QSettings settings("Uninstaller", "uninstaller");
        if (state == Qt::Checked) {
            settings.setValue("updatePopup/lastShown", versionLabel());
            popupLog("checked -> set lastShown=" + versionLabel());
        } else {
            settings.remove("updatePopup/lastShown");
            popupLog("unchecked -> removed lastShown");
        }
        settings.sync();
    });
    // Reached only when the stored value differed, hence the fixed match=no.
    popupLog("read lastShown=" + stored + " expected=" + versionLabel() + " match=no");

    const int rc = runModal(dialog);
    updateBannerHost = nullptr;
    updateBannerLayout = nullptr;
    // The write here repeats what the check box handler has already stored, and adds only the log
    // line.
    if (rc == QDialog::Accepted && acknowledge->isChecked()) {
        QSettings settings("Uninstaller", "uninstaller");
        settings.setValue("updatePopup/lastShown", versionLabel());
        settings.sync();
        popupLog("accepted -> set lastShown=" + versionLabel());
    } else if (rc == QDialog::Accepted) {
        popupLog("accepted -> unchecked, nothing written");
    } else {
        popupLog("rejected rc=" + QString::number(rc));
    }
}
