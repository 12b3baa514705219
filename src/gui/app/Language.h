#pragma once

// Which language the window speaks: the user's choice under View > Language, kept in
// QSettings and applied at the next start, or else the system's (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG, as QLocale reads them). English is the source language and needs
// no translator at all.
//
// Adding a language: copy a .ts file under gui/translations, set its language
// attribute, translate every entry, add it to brennic_ts_files in gui/CMakeLists.txt, its
// code to TranslatedLanguages() and an entry to the View > Language menu here. Qt's own
// texts come from Debian's Qt translations when they are installed.

#include <QString>
#include <QStringList>

class QCoreApplication;
class QMenu;
class QStatusBar;

namespace brennic::gui {

inline constexpr const char* kLanguageKey = "View/Language";
// Stored values of the choice; "system" when nothing was chosen.
inline constexpr const char* kSystemLanguage = "system";

// The languages shipped besides English, by their code ("fr").
QStringList TranslatedLanguages();

// The translation to load for a stored choice and the system's UI languages in order of
// preference ("fr-FR", "en-US", ...): a language code, or empty for English.
QString LanguageToLoad(const QString& choice, const QStringList& uiLanguages);

// Loads the window's translation (and Qt's own, where installed) for the stored choice.
// Returns the language loaded, empty for English.
QString InstallTranslations(QCoreApplication& app);

// View > Language: System, English, Français; a pick is stored and said to take effect
// at the next start.
QMenu* AddLanguageMenu(QMenu* viewMenu, QStatusBar* statusBar);

}  // namespace brennic::gui
