// The Language menu, switching the interface language, and writing the
// window's language-table texts again in the current language.
#include <QAbstractItemView>
#include <QActionGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>

#include "app/language_table.h"
#include "app/uninstaller_window.h"

// Each language gets one checkable action in a single exclusive group, either in a flat list or in
// region submenus. Each action is stored in languageActions under its language number, so that
// setLanguage and retranslateUI can later check it and rename it.
void UninstallerWindow::buildLanguageMenu() {
    if (!languageMenu) return;
    const int count = languageCount();
    // Sized before any entry is added, because addEntry stores each action at its language's
    // index. A negative count gives an empty list.
    languageActions.assign(static_cast<size_t>(std::max(0, count)), nullptr);
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    const QStringList regions = languageRegions();

    auto addEntry = [&](QMenu* menu, int i) {
        QAction* action = menu->addAction(languageDisplayName(i, currentLanguage));
        action->setCheckable(true);
        action->setChecked(i == currentLanguage);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { setLanguage(i); });
        languageActions[static_cast<size_t>(i)] = action;
    };

    // Without regions, the menu lists every language flat, in index order.
    if (regions.isEmpty()) {
        for (int i = 0; i < count; ++i) addEntry(languageMenu, i);
        return;
    }

    // A family label reads "<region word> <family name>".
    QMap<QString, QList<int>> byRegion;
    QList<int> withoutFamily;
    for (int i = 0; i < count; ++i) {
        const QString label = languageFamily(i).trimmed();
        if (label.isEmpty())
            withoutFamily.append(i);
        else
            byRegion[label.section(' ', 0, 0)].append(i);
    }
    // Submenus follow the order of languageRegions(), not the map's sorted order. A listed region
    // with no languages gets no submenu. A language whose region word is not in the list appears
    // in none.
    for (const QString& region : regions) {
        const QList<int> members = byRegion.value(region);
        if (members.isEmpty()) continue;
        QMenu* submenu = languageMenu->addMenu(regionDisplayName(region, currentLanguage));
        QString previousFamily;
        for (int i : members) {
            const QString family = languageFamily(i).trimmed().section(' ', 1);
            // A separator goes in wherever the family changes between consecutive languages. A
            // language without a family neither adds a separator nor resets the family it is
            // compared to.
            if (!family.isEmpty() && !previousFamily.isEmpty() && family != previousFamily) submenu->addSeparator();
            addEntry(submenu, i);
            if (!family.isEmpty()) previousFamily = family;
        }
    }
    if (!withoutFamily.isEmpty()) {
        // Languages with an empty family label are gathered last, under "其他".
        QMenu* others = languageMenu->addMenu(regionDisplayName(QString::fromUtf8("其他"), currentLanguage));
        for (int i : withoutFamily) addEntry(others, i);
    }
}

void UninstallerWindow::setLanguage(int lang) {
    // An out-of-range number falls back to language 1.
    if (lang < 0 || lang >= languageCount()) lang = 1;
    currentLanguage = static_cast<std::int16_t>(lang);
    {
        QSettings settings("Uninstaller", "uninstaller");
        settings.setValue("language", lang);
    }
    if (languageCombo) languageCombo->setCurrentIndex(lang);
    // Every action's check is set by hand, because the change may come from the combo box rather
    // than from the menu.
    for (size_t i = 0; i < languageActions.size(); ++i)
        if (languageActions[i]) languageActions[i]->setChecked(static_cast<int>(i) == currentLanguage);
    retranslateUI();
}

void UninstallerWindow::retranslateUI() {
    setWindowTitle(langString(21) + " " + versionLabel() + " " + windowBuildDate());
    // Menu entries are found by position, so these indexes must match the order in which the menus
    // were filled. A position past the end is skipped.
    auto setEntry = [](QMenu* menu, int index, int id) {
        const QList<QAction*> entries = menu->actions();
        if (index < entries.size()) entries[index]->setText(langString(id));
    };
    if (optionMenu) {
        optionMenu->setTitle(langString(0));
        setEntry(optionMenu, 0, 31);
        setEntry(optionMenu, 1, 32);
        setEntry(optionMenu, 2, 33);
    }
    if (selfMenu) selfMenu->setTitle(langString(62));
    if (uninstallSelfAction) uninstallSelfAction->setText(langString(63));
    if (aboutAction) aboutAction->setText(langString(64));
    if (developerMenu) {
        developerMenu->setTitle(langString(44));
        setEntry(developerMenu, 1, 46);
        setEntry(developerMenu, 2, 47);
        setEntry(developerMenu, 3, 48);
    }
    if (showSystemComponentsAction) showSystemComponentsAction->setText(langString(45));
    if (languageMenu) languageMenu->setTitle(langString(61));
    if (viewMenu) viewMenu->setTitle(langString(67));
    if (lightThemeAction) lightThemeAction->setText(langString(68));
    if (darkThemeAction) darkThemeAction->setText(langString(69));
    for (size_t i = 0; i < languageActions.size(); ++i)
        if (languageActions[i]) languageActions[i]->setText(languageDisplayName(static_cast<int>(i), currentLanguage));
    if (languageCombo) {
        for (int i = 0; i < languageCount() && i < languageCombo->count(); ++i)
            languageCombo->setItemText(i, languageDisplayName(i, currentLanguage));
        // The popup shows the longest name whole beside its scroll bar.
        QAbstractItemView* list = languageCombo->view();
        // The popup's minimum width is its widest item, plus the scroll bar's width, plus its
        // frame on both sides.
        list->setMinimumWidth(list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width() +
                              2 * list->frameWidth());
    }
    if (scanLabel) scanLabel->setText(langString(36));
    if (searchEdit) searchEdit->setPlaceholderText(langString(34));
    if (refreshBtn) refreshBtn->setText(langString(35));
    if (leftoversOnlyCheck) leftoversOnlyCheck->setText(langString(72));
    // The header labels must stay in the table's column order.
    if (table) table->setHorizontalHeaderLabels({langString(37), langString(38), langString(39), langString(40), langString(41), langString(42), langString(66)});
    if (uninstallBtn) uninstallBtn->setText(langString(31));
    if (scanBtn) scanBtn->setText(langString(32));
    if (detailsBtn) detailsBtn->setText(langString(33));
    if (batchUninstallBtn) batchUninstallBtn->setText(langString(70));
    if (batchDelBtn) batchDelBtn->setText(langString(71));
    filterSoftware();
}
