// The size ranking dialog: the largest visible programs, charted; a click
// jumps to the program's row.
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/appearance/size_rank_widget.h"
#include "app/uninstaller_window.h"

namespace {
constexpr int kMostBars = 15;
}

void UninstallerWindow::showSizeRanking() {
    std::vector<SoftwareInfo*> visible;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->isRowHidden(row)) continue;
        if (SoftwareInfo* sw = softwareAtRow(row)) visible.push_back(sw);
    }
    std::sort(visible.begin(), visible.end(),
              [](const SoftwareInfo* a, const SoftwareInfo* b) { return a->size.value > b->size.value; });
    const int count = std::min<int>(kMostBars, static_cast<int>(visible.size()));
    QList<SizeRankEntry> entries;
    for (int i = 0; i < count; ++i) {
        SoftwareInfo* sw = visible[i];
        entries.append({QString::fromStdString(sw->displayName), sw->size.value, QString::fromStdString(sw->size.toString()),
                        sw});
    }

    QDialog dialog(this);
    dialog.setWindowTitle(QString::fromUtf8("磁盘占用排行 Top %1").arg(count));
    dialog.resize(620, SizeRankWidget::kRowHeight * count + 120);
    auto* layout = new QVBoxLayout(&dialog);
    auto* hint = new QLabel(QString::fromUtf8("按“估算安装大小”排序，点击条目可跳转到列表对应行。"), &dialog);
    hint->setTextFormat(Qt::PlainText);
    // A muted grey that still reads, from the theme.
    hint->setObjectName("sizeRankHint");
    layout->addWidget(hint);
    // The entries carry copies of what they draw; a record is only compared by
    // address, and only while the list it came from is still the window's.
    const quint64 generation = listGeneration;
    layout->addWidget(new SizeRankWidget(
        entries,
        [this, &dialog, generation](SoftwareInfo* software) {
            if (generation == listGeneration) jumpToSoftwareRow(software);
            dialog.accept();
        },
        &dialog));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QString::fromUtf8("关闭"), &dialog);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    dialog.exec();
}

void UninstallerWindow::jumpToSoftwareRow(SoftwareInfo* software) {
    if (!software || !table) return;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (softwareAtRow(row) != software) continue;
        table->setCurrentCell(row, 0);
        table->scrollToItem(table->item(row, 0), QAbstractItemView::PositionAtCenter);
        table->setFocus();
        return;
    }
}
