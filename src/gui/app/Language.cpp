/*
 * Turns the stored language choice into installed translators at start-up and builds the menu that
 * changes it. InstallTranslations reads the setting, LanguageToLoad weighs it against the system's
 * languages, and an empty code stands for English throughout, with no translator loaded. The menu
 * writes the same settings key and touches no translator, so a pick waits for the next
 * InstallTranslations. The settings are opened by default construction, so the application's
 * organization and name must be set before.
 */
#include "gui/app/Language.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTranslator>

namespace brennic::gui {

namespace {

// Both are plain bytes: the code is decoded as Latin-1 and compared with the stored value, the
// name as UTF-8.
struct LanguageEntry {
    const char* code;
    const char* name;  // as its speakers write it; "System" alone is translated
};

constexpr LanguageEntry kMenuEntries[] = {
    {kSystemLanguage, QT_TRANSLATE_NOOP("Language", "System")},
    {"en", "English"},
    {"fr", "Fran\u00e7ais"},
};

// Cuts at the first dash, then at the first underscore: "fr-FR" and "fr_CA" both give "fr", and a
// bare "FR" is only lowered.
QString PrimaryLanguage(const QString& uiLanguage) {
    return uiLanguage.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

}  // namespace

QStringList TranslatedLanguages() {
    return {QStringLiteral("fr")};
}

// A stored "en" is not among the shipped codes, so it gives empty like a code nobody ships. For
// the system choice, {"de-DE", "fr-FR", "en-US"} skips German and gives "fr", while {"en-US",
// "fr-FR"} gives empty at its first entry.
QString LanguageToLoad(const QString& choice, const QStringList& uiLanguages) {
    const QStringList shipped = TranslatedLanguages();
    if (choice != QLatin1String(kSystemLanguage) && !choice.isEmpty())
        return shipped.contains(choice) ? choice : QString();
    // The first language of the list we speak wins; English before it means English.
    for (const QString& ui : uiLanguages) {
        const QString language = PrimaryLanguage(ui);
        if (language == QLatin1String("en")) return {};
        if (shipped.contains(language)) return language;
    }
    return {};
}

// Must run before the main window is made: its menus call tr() once, while they are built, and
// nothing here translates them again.
QString InstallTranslations(QCoreApplication& app) {
    const QString choice =
        QSettings().value(QLatin1String(kLanguageKey), QLatin1String(kSystemLanguage)).toString();
    const QString language = LanguageToLoad(choice, QLocale::system().uiLanguages());
    if (language.isEmpty()) return {};
    auto* ours = new QTranslator(&app);
    if (!ours->load(QStringLiteral(":/i18n/brennicsetup_%1.qm").arg(language))) {
        delete ours;
        return {};
    }
    QCoreApplication::installTranslator(ours);
    // Qt's own texts (the file dialog's buttons) come from Debian's Qt translations when
    // they are installed.
    auto* qt = new QTranslator(&app);
    // Failing here does not change the result: the window is still translated, and only Qt's own
    // texts stay English.
    if (qt->load(QStringLiteral("qtbase_%1").arg(language),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return language;
}

// A stored code that matches no entry leaves every item unchecked.
QMenu* AddLanguageMenu(QMenu* viewMenu, QStatusBar* statusBar) {
    QMenu* menu = viewMenu->addMenu(QCoreApplication::translate("Language", "&Language"));
    menu->setObjectName(QStringLiteral("LanguageMenu"));
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    const QString stored =
        QSettings().value(QLatin1String(kLanguageKey), QLatin1String(kSystemLanguage)).toString();
    for (const LanguageEntry& entry : kMenuEntries) {
        const QString code = QString::fromLatin1(entry.code);
        const bool system = code == QLatin1String(kSystemLanguage);
        QAction* action = menu->addAction(system ? QCoreApplication::translate("Language", entry.name)
                                                 : QString::fromUtf8(entry.name));
        action->setObjectName(QStringLiteral("ID_VIEW_LANGUAGE_%1").arg(code.toUpper()));
        action->setCheckable(true);
        action->setChecked(stored == code);
        action->setStatusTip(
            QCoreApplication::translate("Language", "The window's language, used from the next start"));
        group->addAction(action);
        // The signal is triggered, which setChecked() does not emit, so marking the stored choice
        // above writes nothing. The status bar is held as a plain pointer and must live as long as
        // the menu.
        QObject::connect(action, &QAction::triggered, menu, [code, statusBar] {
            QSettings().setValue(QLatin1String(kLanguageKey), code);
            statusBar->showMessage(QCoreApplication::translate(
                "Language", "The language changes when BrennicSetup is started again."));
        });
    }
    return menu;
}

}  // namespace brennic::gui
