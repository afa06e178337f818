// The details dialog of one program: its icon, name and version, every value
// recorded for it, and buttons that run the row commands on it.
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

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

// A run of this many characters without a blank may be broken anywhere.
constexpr int kLongWord = 30;

// The text with a zero-width space between the characters of every long run
// without blanks (a path, a name made of one word), so that a label can wrap
// it: a label breaks lines only where the text allows it.
QString breakable(const QString& text) {
    QString out;
    for (qsizetype start = 0, end = 0; start < text.size(); start = end) {
        const bool blank = text[start].isSpace();
        while (end < text.size() && text[end].isSpace() == blank) ++end;
        const QStringView run = QStringView(text).mid(start, end - start);
        if (blank || run.size() < kLongWord) {
            out += run;
            continue;
        }
        for (qsizetype i = 0; i < run.size(); ++i) {
            out += run[i];
            if (i + 1 < run.size() && !run[i].isHighSurrogate()) out += QChar(0x200B);
        }
    }
    return out;
}

// A value that wraps to the dialog's width instead of widening it.
QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    QLabel* label = plainTextLabel(breakable(text), parent);
    label->setWordWrap(true);
    return label;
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
    // Never wider or taller, title bar and borders included, than the screen
    // leaves to windows, so that every button stays in reach: long values
    // wrap instead of widening it. The native window, made here, knows its frame.
    const QRect available = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    dialog.winId();
    const QMargins frame = dialog.windowHandle() ? dialog.windowHandle()->frameMargins() : QMargins();
    const QSize room = available.size().shrunkBy(frame);
    dialog.setMaximumSize(room);
    dialog.resize(std::min(600, room.width()), std::min(580, room.height()));
    auto* layout = new QVBoxLayout(&dialog);
    // The heading and the values scroll when long values need more height
    // than the screen has; the buttons below them stay in view.
    auto* values = new QWidget;
    auto* valuesLayout = new QVBoxLayout(values);
    valuesLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(&dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);

    auto* heading = new QHBoxLayout;
    auto* iconLabel = new QLabel(&dialog);
    QPixmap icon = iconForSoftware(sw).pixmap(QSize(48, 48), QIcon::Normal, QIcon::Off);
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_FileIcon).pixmap(QSize(48, 48));
    iconLabel->setPixmap(icon);
    heading->addWidget(iconLabel);
    auto* titles = new QVBoxLayout;
    QLabel* nameLabel = wrappedLabel(str(sw->displayName), &dialog);
    nameLabel->setStyleSheet("font-size:16px; font-weight:bold;");
    titles->addWidget(nameLabel);
    QLabel* versionLabel = wrappedLabel(langString(38) + ": " + str(sw->displayVersion), &dialog);
    versionLabel->setStyleSheet("color:#9da3ad;");
    titles->addWidget(versionLabel);
    heading->addLayout(titles, 1);
    valuesLayout->addLayout(heading);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(langString(37), wrappedLabel(str(sw->displayName), &dialog));
    form->addRow(langString(38), wrappedLabel(str(sw->displayVersion), &dialog));
    form->addRow(langString(41), wrappedLabel(str(sw->publisher), &dialog));
    form->addRow(langString(39), wrappedLabel(str(sw->installDate), &dialog));
    form->addRow(langString(40), wrappedLabel(QString::fromStdString(sw->size.toString()), &dialog));
    form->addRow(QString::fromUtf8("类型"), wrappedLabel(typeText(*sw), &dialog));
    form->addRow(langString(66), wrappedLabel(sw->isOrphaned ? langString(73) + QString::fromUtf8("（卸载程序不存在）") : langString(75), &dialog));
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
    valuesLayout->addLayout(form);
    valuesLayout->addStretch();
    scroll->setWidget(values);
    layout->addWidget(scroll, 1);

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

    // Centred on the window, and with its title bar and borders inside the
    // free area (Qt's own placement counts only one side of the frame).
    layout->activate();
    QRect placed(QPoint(), dialog.size().grownBy(frame));
    placed.moveCenter(frameGeometry().center());
    placed.moveRight(std::min(placed.right(), available.right()));
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    placed.moveLeft(std::max(placed.left(), available.left()));
    placed.moveTop(std::max(placed.top(), available.top()));
    dialog.move(placed.topLeft());

    // The record may be gone once a command has rebuilt the list: not read after this.
    dialog.exec();
}
