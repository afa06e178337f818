// The Language menu, switching the interface language, and writing the
// window's language-table texts again in the current language.
#include <QActionGroup>
#include <QHeaderView>
#include <QSettings>

#include "app/language_table.h"
#include "app/uninstaller_window.h"

namespace {

QString text(int id) { return langText(id).toString(); }

}  // namespace

void UninstallerWindow::buildLanguageMenu() {
    if (!languageMenu) return;
    const int count = languageCount();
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
    for (const QString& region : regions) {
        const QList<int> members = byRegion.value(region);
        if (members.isEmpty()) continue;
        QMenu* submenu = languageMenu->addMenu(regionDisplayName(region, currentLanguage));
        QString previousFamily;
        for (int i : members) {
            const QString family = languageFamily(i).trimmed().section(' ', 1);
            if (!family.isEmpty() && !previousFamily.isEmpty() && family != previousFamily) submenu->addSeparator();
            addEntry(submenu, i);
            if (!family.isEmpty()) previousFamily = family;
        }
    }
    if (!withoutFamily.isEmpty()) {
        QMenu* others = languageMenu->addMenu(regionDisplayName(QString::fromUtf8("其他"), currentLanguage));
        for (int i : withoutFamily) addEntry(others, i);
    }
}

void UninstallerWindow::setLanguage(int lang) {
    if (lang < 0 || lang >= languageCount()) lang = 1;
    currentLanguage = static_cast<std::int16_t>(lang);
    {
        QSettings settings("Uninstaller", "uninstaller");
        settings.setValue("language", lang);
    }
    if (languageCombo) languageCombo->setCurrentIndex(lang);
    for (size_t i = 0; i < languageActions.size(); ++i)
        if (languageActions[i]) languageActions[i]->setChecked(static_cast<int>(i) == currentLanguage);
    retranslateUI();
}

void UninstallerWindow::retranslateUI() {
    setWindowTitle(text(21) + " " + versionLabel() + " " + windowBuildDate());
    auto setEntry = [](QMenu* menu, int index, int id) {
        const QList<QAction*> entries = menu->actions();
        if (index < entries.size()) entries[index]->setText(text(id));
    };
    if (optionMenu) {
        optionMenu->setTitle(text(0));
        setEntry(optionMenu, 0, 31);
        setEntry(optionMenu, 1, 32);
        setEntry(optionMenu, 2, 33);
    }
    if (selfMenu) selfMenu->setTitle(text(62));
    if (uninstallSelfAction) uninstallSelfAction->setText(text(63));
    if (aboutAction) aboutAction->setText(text(64));
    if (developerMenu) {
        developerMenu->setTitle(text(44));
        setEntry(developerMenu, 1, 46);
        setEntry(developerMenu, 2, 47);
        setEntry(developerMenu, 3, 48);
    }
    if (showSystemComponentsAction) showSystemComponentsAction->setText(text(45));
    if (languageMenu) languageMenu->setTitle(text(61));
    if (viewMenu) viewMenu->setTitle(text(67));
    if (lightThemeAction) lightThemeAction->setText(text(68));
    if (darkThemeAction) darkThemeAction->setText(text(69));
    for (size_t i = 0; i < languageActions.size(); ++i)
        if (languageActions[i]) languageActions[i]->setText(languageDisplayName(static_cast<int>(i), currentLanguage));
    if (languageCombo)
        for (int i = 0; i < languageCount() && i < languageCombo->count(); ++i)
            languageCombo->setItemText(i, languageDisplayName(i, currentLanguage));
    if (scanLabel) scanLabel->setText(text(36));
    if (searchEdit) searchEdit->setPlaceholderText(text(34));
    if (refreshBtn) refreshBtn->setText(text(35));
    if (leftoversOnlyCheck) leftoversOnlyCheck->setText(text(72));
    if (table) table->setHorizontalHeaderLabels({text(37), text(38), text(39), text(40), text(41), text(42), text(66)});
    if (uninstallBtn) uninstallBtn->setText(text(31));
    if (scanBtn) scanBtn->setText(text(32));
    if (detailsBtn) detailsBtn->setText(text(33));
    if (batchUninstallBtn) batchUninstallBtn->setText(text(70));
    if (batchDelBtn) batchDelBtn->setText(text(71));
    filterSoftware();
}
