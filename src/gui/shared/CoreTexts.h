#pragma once

// The core speaks English and knows nothing of Qt, so the texts it hands the window
// (message boxes, field checks, comparison values) are translated here, where they are
// shown. A text is read line by line; each line is either one of the core's fixed texts
// or one of its composed forms, whose variable parts (paths, numbers, program names)
// are kept and, where they are texts of their own, translated in turn. Anything else
// (a command line the logger did not acknowledge, a system error text) stays as it is.

#include <QString>
#include <QStringList>
#include <string>

namespace brennic::gui {

inline constexpr const char* kCoreTextContext = "CoreText";

QString CoreText(const QString& text);
QString CoreText(const std::string& text);
QString CoreText(const char* text);

// The file dialogs' filter list ("SetupFiles (*.txt);;Snapshots (*.json)"), each name
// translated and each pattern kept.
QString FileFilterText(const char* filters);

// A page's name as the toolbar shows it ("Serial"), also the core's name of the page a
// record is edited on.
QString PageCaption(const std::string& englishName);

// Every form the translation knows, fixed texts and composed ones with %1, %2, ...
QStringList CoreTextForms();

}  // namespace brennic::gui
