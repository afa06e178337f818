// The details dialog of one program: its icon, name and version, every value
// recorded for it, and buttons that run the row commands on it.
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/appearance/icon_cache.h"
#include "app/command_text.h"
#include "app/language_table.h"
#include "app/message_box.h"
#include "app/plain_text.h"
#include "app/uninstaller_window.h"

namespace {

QLineEdit* readOnlyLine(const QString& value, QWidget* parent) {
    auto* edit = new QLineEdit(value, parent);
    edit->setReadOnly(true);
    return edit;
}

QString typeText(const SoftwareInfo& sw) {
    if (sw.isWindowsInstaller) return "Windows Installer (MSI)";
    return QString::fromUtf8(sw.isSystemComponent ? "系统组件" : "普通程序");
}

}  // namespace

void UninstallerWindow::showDetails() {
    const int row = table ? table->currentRow() : -1;
    SoftwareInfo* sw = softwareAtRow(row);
    if (!sw) {
        MessageBox::warning(this, langString(8), langString(9), QMessageBox::Ok);
        return;
    }
    auto str = [](const std::string& value) { return QString::fromStdString(value); };

    QDialog dialog(this);
    dialog.setWindowTitle(langString(60));
    dialog.resize(600, 580);
    auto* layout = new QVBoxLayout(&dialog);

    auto* heading = new QHBoxLayout;
    auto* iconLabel = new QLabel(&dialog);
    QPixmap icon = iconForSoftware(sw).pixmap(QSize(48, 48), QIcon::Normal, QIcon::Off);
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_FileIcon).pixmap(QSize(48, 48));
    iconLabel->setPixmap(icon);
    heading->addWidget(iconLabel);
    auto* titles = new QVBoxLayout;
    QLabel* nameLabel = plainTextLabel(str(sw->displayName), &dialog);
    nameLabel->setStyleSheet("font-size:16px; font-weight:bold;");
    titles->addWidget(nameLabel);
    QLabel* versionLabel = plainTextLabel(langString(38) + ": " + str(sw->displayVersion), &dialog);
    versionLabel->setStyleSheet("color:#9da3ad;");
    titles->addWidget(versionLabel);
    heading->addLayout(titles);
    heading->addStretch();
    layout->addLayout(heading);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(langString(37), plainTextLabel(str(sw->displayName), &dialog));
    form->addRow(langString(38), plainTextLabel(str(sw->displayVersion), &dialog));
    form->addRow(langString(41), plainTextLabel(str(sw->publisher), &dialog));
    form->addRow(langString(39), plainTextLabel(str(sw->installDate), &dialog));
    form->addRow(langString(40), plainTextLabel(QString::fromStdString(sw->size.toString()), &dialog));
    form->addRow(QString::fromUtf8("类型"), plainTextLabel(typeText(*sw), &dialog));
    form->addRow(langString(66), plainTextLabel(sw->isOrphaned ? langString(73) + QString::fromUtf8("（卸载程序不存在）") : langString(75), &dialog));
    form->addRow(langString(42), readOnlyLine(stripMatchingQuotes(str(sw->installLocation)), &dialog));
    form->addRow(QString::fromUtf8("注册表位置"), readOnlyLine(str(sw->orgPath), &dialog));
    auto* command = new QTextEdit(&dialog);
    command->setAcceptRichText(false);
    command->setPlainText(displayUninstallCommand(str(sw->uninstallString)));
    command->setReadOnly(true);
    command->setMaximumHeight(64);
    form->addRow(QString::fromUtf8("卸载命令"), command);
    if (!sw->helpLink.empty()) form->addRow(langString(28), readOnlyLine(str(sw->helpLink), &dialog));
    if (!sw->urlInfoAbout.empty()) form->addRow(langString(29), readOnlyLine(str(sw->urlInfoAbout), &dialog));
    layout->addLayout(form);

    auto* section = new QLabel(QString::fromUtf8("功能"), &dialog);
    section->setStyleSheet("font-weight:bold;");
    layout->addWidget(section);

    // Every command but opening the location closes the dialog first; the
    // command then acts on this row, made the table's current cell.
    struct Command {
        int textId;
        const char* slot;
        bool destructive;
        int gridRow, gridColumn, columnSpan;
    };
    const Command commands[] = {
        {57, "openFileLocation", false, 0, 0, 1},     {31, "uninstallSelected", true, 0, 1, 1},
        {32, "scanResiduals", false, 1, 0, 1},        {47, "copyUninstallCommand", false, 1, 1, 1},
        {78, "deleteRegistryEntry", true, 2, 0, 2},   {79, "forceDeleteEntry", true, 3, 0, 2},
    };
    auto* grid = new QGridLayout;
    for (const Command& c : commands) {
        auto* button = new QPushButton(langString(c.textId), &dialog);
        if (c.destructive) button->setObjectName("uninstallBtn");
        const char* slot = c.slot;
        const bool closes = qstrcmp(slot, "openFileLocation") != 0;
        connect(button, &QPushButton::clicked, this, [this, &dialog, row, slot, closes] {
            if (closes) dialog.accept();
            runRowCommand(row, slot);
        });
        if (qstrcmp(slot, "scanResiduals") == 0 && !sw->isOrphaned) {
            button->setEnabled(false);
            button->setToolTip(QString::fromUtf8("仅“残留项”（已卸载但仍有遗留文件）可扫描残留"));
        }
        grid->addWidget(button, c.gridRow, c.gridColumn, 1, c.columnSpan);
    }
    layout->addLayout(grid);

    auto* closingRow = new QHBoxLayout;
    closingRow->addStretch();
    auto* cancel = new QPushButton(langString(3), &dialog);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::accept);
    closingRow->addWidget(cancel);
    layout->addLayout(closingRow);

    // The record may be gone once a command has rebuilt the list: not read after this.
    dialog.exec();
}
