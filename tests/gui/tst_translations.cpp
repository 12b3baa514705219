// The window in French: the start-up choice of language, a French window's menus, pages
// and messages, the core's texts as the window shows them, the translation file's own
// consistency, and every page at 1024 x 600 without a clipped text.

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include "core/check/NumericText.h"
#include "core/compare/Compare.h"
#include "core/document/FileKind.h"
#include "core/document/FleetWords.h"
#include "gui/app/AboutDialog.h"
#include "gui/app/CompareDialog.h"
#include "gui/app/Language.h"
#include "gui/app/RestoreBackupDialog.h"
#include "gui/pages/PageNumbers.h"
#include "gui/shared/CoreTexts.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

// Compares the whole text, accelerator mark included, so callers ask for "&File" and not "File".
// Null when no menu has that title, which the callers turn into a failure with QVERIFY.
QAction* MenuNamed(CMainFrame& frame, const QString& title) {
    for (QAction* a : frame.menuBar()->actions())
        if (a->text() == title) return a;
    return nullptr;
}

// Joined into the failure message of startsInFrench, so that a missing French menu shows which
// titles were there instead.
QStringList MenuTitles(CMainFrame& frame) {
    QStringList out;
    for (QAction* a : frame.menuBar()->actions()) out << a->text();
    return out;
}

// Searches the page's whole widget tree, not only its direct children. Joining the titles lets one
// comparison check their wording, number and order together.
QString GroupTitles(QWidget* page) {
    QStringList titles;
    for (QGroupBox* g : page->findChildren<QGroupBox*>()) titles << g->title();
    return titles.join(QLatin1Char('|'));
}

// The placeholders (%1, %2, ...) a text holds, in order of number, each once.
QStringList Placeholders(const QString& text) {
    QStringList out;
    // Takes exactly one digit after the percent sign, so "%12" would be captured as "%1", and the
    // count mark "%n" is not captured at all.
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    for (auto it = placeholder.globalMatch(text); it.hasNext();) out << it.next().captured();
    // A translation may reorder or repeat its placeholders. With duplicates dropped and the rest
    // sorted, "%2 of %1" and "%1: %2, %1" both give %1, %2 and compare equal.
    out.removeDuplicates();
    out.sort();
    return out;
}

// The accelerator letter's presence: "&File" has one, "Tom && Jerry" none.
bool HasAccelerator(QString text) {
    // A doubled ampersand is how Qt writes a literal one, so it has to go before the search. The
    // text is taken by value, which leaves the caller's string as it was.
    text.remove(QStringLiteral("&&"));
    return text.contains(QLatin1Char('&'));
}

// One source text with one French form of it. The type is the attribute of the translation element
// and is empty for a finished entry, which the consistency test insists on.
struct TsMessage {
    QString context;
    QString source;
    QString translation;
    QString type;
};

// Walks the file once, front to back, and relies on its order: a context's name comes before its
// messages, and a message's source before its translation. A file that cannot be opened gives an
// empty list, which the caller's size check catches.
std::vector<TsMessage> ReadTs(const QString& path) {
    std::vector<TsMessage> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return out;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        // readElementText leaves the reader on the closing tag, whose name is still "name", so the
        // two tests below do not fire on the same element.
        if (xml.name() == QLatin1String("name")) context = xml.readElementText();
        // The entry starts without a translation. If none follows in the file it stays empty and
        // fails the check for a translated text.
        if (xml.name() == QLatin1String("source")) out.push_back({context, xml.readElementText(), {}, {}});
        if (xml.name() == QLatin1String("translation") && !out.empty()) {
            // A text with a count (%n) has one form per plural; each is checked as a message.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            QString text;
            QStringList forms;
            // Reads up to the closing translation tag, or to the end of a broken file. Text
            // outside a numerusform is gathered as the plain translation; between plural forms
            // that is only white space, and it is dropped because the forms take precedence.
            while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == QLatin1String("translation"))) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    forms << xml.readElementText();
                else if (xml.isCharacters())
                    text += xml.text();
            }
            // Copied before the entry is removed, since each form gets its own entry with the same
            // context and source. A text with two plural forms thus turns one entry into two.
            const TsMessage source = out.back();
            out.pop_back();
            // Without plural forms the plain text is the only form. An empty translation therefore
            // still yields one entry, with an empty text, and does not drop out of the checks.
            if (forms.isEmpty()) forms << text;
            for (const QString& form : forms) out.push_back({source.context, source.source, form, type});
        }
    }
    return out;
}

// The message texts the core can show, as pinned in the golden list, with the test
// folder's "$TMP" standing for a path.
QStringList GoldenCoreMessages() {
    // Reads the list line by line and turns each quoted text back into what the core would hand
    // over. Lines of another shape are skipped, and an unreadable file gives an empty list.
    QStringList out;
    QFile file(QStringLiteral(GOLDEN_MESSAGES));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    // A label without a colon, then a colon, a space and the quoted text. The capture is greedy
    // and runs to the last quote of the line, so escaped quotes inside the message stay part of
    // it.
    static const QRegularExpression line(QStringLiteral("^[^:]+: \"(.*)\"$"));
    for (const QString& l : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch()) continue;
        QString text = m.captured(1);
        // The list keeps a message on one line, so its escapes are undone here. A real path in
        // place of $TMP lets the path pattern of everyCoreMessageHasItsFrench find it:
        // "$TMP/x.txt" becomes "/tmp/brennic-x/x.txt".
        text.replace(QStringLiteral("\\r"), QStringLiteral("\r"))
            .replace(QStringLiteral("\\n"), QStringLiteral("\n"))
            .replace(QStringLiteral("\\\""), QStringLiteral("\""))
            .replace(QStringLiteral("$TMP"), QStringLiteral("/tmp/brennic-x"));
        out << text;
    }
    return out;
}

// Texts that cannot be read whole in the space they were given.
QStringList ClippedTexts(QWidget* root) {
    // Looks at the labels, buttons and group boxes below the given widget and returns one line for
    // each that is too narrow. An empty list means that nothing was found.
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // A widget counts as visible only when its parents are shown too, so the callers show the
        // window or dialog and wait for it before they ask.
        if (!w->isVisible()) continue;
        QString text;
        // Labels that wrap are left out: they can go on to another line, so a small width alone
        // does not cut their text.
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty() && !label->wordWrap())
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
            text = button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty())
            text = group->title();
        if (text.isEmpty()) continue;
        // The minimum size hint serves as the width the text needs. A label 80 pixels wide with a
        // hint of 95 is reported with its text and "(80 < 95)".
        if (w->width() < w->minimumSizeHint().width())
            out << QStringLiteral("%1 (%2 < %3)").arg(text).arg(w->width()).arg(w->minimumSizeHint().width());
    }
    return out;
}

}  // namespace

// The tests share one application object, and with it the settings and the installed translators.
// That is why init and cleanup reset both around each test and each data row.
class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { UseFreshSettings(); }
    // A translator works on the whole application, so one left behind by a French test would turn
    // the next test's texts French. findChildren returns a list of its own, so deleting while
    // looping does not disturb it.
    void cleanup() {
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }

    void languageToLoad_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("uiLanguages");
        // An empty result stands for English, the language of the source texts, which needs no
        // translation file.
        QTest::addColumn<QString>("expected");
        const QString system = QString::fromLatin1(kSystemLanguage);
        QTest::newRow("system French") << system << QStringList{"fr-FR", "en-US"} << "fr";
        QTest::newRow("system Canadian French") << system << QStringList{"fr-CA"} << "fr";
        // The first language that can be served decides. English comes first here and wins,
        // although French is also in the list.
        QTest::newRow("system English first") << system << QStringList{"en-GB", "fr-FR"} << "";
        // German is passed over because it is not shipped, and the search goes on to the next
        // language of the list.
        QTest::newRow("system German, then French") << system << QStringList{"de-DE", "fr"} << "fr";
        QTest::newRow("system German only") << system << QStringList{"de-DE", "de"} << "";
        QTest::newRow("system C locale") << system << QStringList{"C"} << "";
        QTest::newRow("system, nothing") << system << QStringList{} << "";
        // With no stored choice the system's languages decide, as with the system choice itself.
        // The row also covers the spelling with an underscore.
        QTest::newRow("nothing stored") << QString() << QStringList{"fr_FR"} << "fr";
        QTest::newRow("English over French system") << "en" << QStringList{"fr-FR"} << "";
        QTest::newRow("French over English system") << "fr" << QStringList{"en-US"} << "fr";
        // A stored language that is not shipped gives English. It does not fall back to the
        // system's languages, which would have given French here.
        QTest::newRow("a language not shipped") << "de" << QStringList{"fr-FR"} << "";
    }
    void languageToLoad() {
        QFETCH(QString, choice);
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, expected);
        QCOMPARE(LanguageToLoad(choice, uiLanguages), expected);
    }

    // View > Language stores the pick for the next start and says so; the window
    // itself keeps its language until then.
    void languageMenuStoresThePick() {
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        auto* french = frame.findChild<QAction*>(QStringLiteral("ID_VIEW_LANGUAGE_FR"));
        auto* system = frame.findChild<QAction*>(QStringLiteral("ID_VIEW_LANGUAGE_SYSTEM"));
        QVERIFY(french && system);
        // The settings are fresh, so no language is stored and the entry for the system's language
        // has to carry the tick.
        QVERIFY(system->isChecked());
        QCOMPARE(french->text(), QStringLiteral("Fran\u00e7ais"));
        french->trigger();
        QCOMPARE(QSettings().value(QLatin1String(kLanguageKey)).toString(), QStringLiteral("fr"));
        QVERIFY(french->isChecked() && !system->isChecked());
        QCOMPARE(frame.statusBar()->currentMessage(),
                 QStringLiteral("The language changes when BrennicSetup is started again."));
        // The English title is still found after the pick, which shows that the running window was
        // not translated.
        QVERIFY(MenuNamed(frame, QStringLiteral("&File")));
        frame.findChild<QAction*>(QStringLiteral("ID_VIEW_LANGUAGE_EN"))->trigger();
        QCOMPARE(QSettings().value(QLatin1String(kLanguageKey)).toString(), QStringLiteral("en"));
        // Picking English has to install nothing at all, even if the system is French: the result
        // is empty and no translator hangs on the application.
        QCOMPARE(InstallTranslations(*qApp), QString());
        QVERIFY(qApp->findChildren<QTranslator*>().isEmpty());
    }

    // A start with French chosen: menus, page captions and messages are French, the
    // pick shows in the menu.
    void startsInFrench() {
        // The order matters: the choice is stored first, then read by InstallTranslations, and
        // only then is the window built, since a window that is already open keeps its language.
        QSettings().setValue(QLatin1String(kLanguageKey), QStringLiteral("fr"));
        QCOMPARE(InstallTranslations(*qApp), QStringLiteral("fr"));
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        QVERIFY2(MenuNamed(frame, QStringLiteral("&Fichier")),
                 qPrintable(MenuTitles(frame).join(QLatin1Char('|'))));
        QVERIFY(MenuNamed(frame, QStringLiteral("Affic&hage")));
        QVERIFY(frame.findChild<QAction*>(QStringLiteral("ID_VIEW_LANGUAGE_FR"))->isChecked());
        QCOMPARE(frame.findChild<QAction*>(QStringLiteral("ID_FILE_NEW"))->text(),
                 QStringLiteral("&Nouveau"));
        QCOMPARE(frame.StatusText(), QStringLiteral("Prêt"));
        QCOMPARE(frame.findChild<QAction*>(QStringLiteral("ID_32773"))->text(), QStringLiteral("Série"));
        QCOMPARE(frame.windowTitle(), QStringLiteral("Sans titre - BrennicSetup"));

        frame.SwitchView(kSystemPage);
        CPageView* system = frame.ActivePage();
        QCOMPARE(GroupTitles(system), QStringLiteral("SYSTÈME|PC COM"));
        QCOMPARE(system->ControlAs<QAbstractButton>(1582)->text(),
                 QStringLiteral("Configuration par défaut"));
        // Logger keys and units stay as the logger writes them.
        QStringList labels;
        // All labels go into one list, so the checks below do not depend on where the page places
        // them. One of the three expected texts is translated, the other two are not.
        for (QLabel* l : system->findChildren<QLabel*>()) labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("MeasInterval")));
        QVERIFY(labels.contains(QStringLiteral("Micrologiciel")));
        QVERIFY(labels.contains(QStringLiteral("sec")));

        // A message of the core, translated where the window shows it.
        QVERIFY(!frame.OpenFile(QStringLiteral("/nonexistent/brennic/x.txt")));
        // The messages are recorded in boxes. Exactly one is expected here, so that back() below
        // is the one from the failed open.
        QCOMPARE(s.boxes->size(), size_t(1));
        QCOMPARE(s.boxes->back().caption, QStringLiteral("Message d'erreur"));
        // Only the beginning is compared, up to the colon. The reason that follows it is not
        // pinned here.
        QVERIFY2(s.boxes->back().text.startsWith(
                     QStringLiteral("impossible d'ouvrir /nonexistent/brennic/x.txt : ")),
                 qPrintable(s.boxes->back().text));
        // A field check while typing: the system name takes letters and digits only.
        auto* name = system->ControlAs<QLineEdit>(1526);
        name->clear();
        // The "a" is accepted and the "-" brings up the message. The field is left with "a" alone,
        // as the last line checks.
        QTest::keyClicks(name, QStringLiteral("a-"));
        QCOMPARE(s.boxes->back().text,
                 QStringLiteral("Caractère non autorisé.\r\nUtilisez uniquement les lettres "
                                "a..z, A..Z, les chiffres 0..9 ou « _ »."));
        QCOMPARE(name->text(), QStringLiteral("a"));
    }

    // Every text the core can show has its French, and what varies in it (paths,
    // numbers, program names) comes through unchanged.
    void everyCoreMessageHasItsFrench() {
        QSettings().setValue(QLatin1String(kLanguageKey), QStringLiteral("fr"));
        QCOMPARE(InstallTranslations(*qApp), QStringLiteral("fr"));
        QStringList messages = GoldenCoreMessages();
        // Guards the loop below: with a missing or nearly empty list it would pass without having
        // checked anything.
        QVERIFY(messages.size() > 40);
        for (NumericKind kind :
             {NumericKind::Int, NumericKind::Unsigned, NumericKind::Byte, NumericKind::Float})
            messages << QString::fromUtf8(NumericPrompt(kind));
        // Three kinds of value: a path, a whole number and the program name in brackets. A path
        // has to end in a letter, digit or underscore, so from "No such device: /dev/ttyUSB1." the
        // match is "/dev/ttyUSB1" without the full stop.
        static const QRegularExpression kept(QStringLiteral("(/[\\w./-]+\\w|\\b\\d+\\b|\\(minicom\\))"));
        static const QRegularExpression words(QStringLiteral("[A-Za-z]"));
        for (const QString& english : messages) {
            const QString french = CoreText(english);
            if (!english.contains(words)) {  // the secret mask: nothing to translate
                QCOMPARE(french, english);
                continue;
            }
            QVERIFY2(french != english, qPrintable(QStringLiteral("no French for: ") + english));
            // Besides being a check of its own, this keeps the index into frenchLines in range: a
            // difference in line count ends the test here, before the loop over the lines.
            QCOMPARE(french.count(QLatin1Char('\n')), english.count(QLatin1Char('\n')));
            const QStringList englishLines = english.split(QLatin1Char('\n'));
            const QStringList frenchLines = french.split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < englishLines.size(); ++i) {
                // Each line is translated, not only the first.
                if (englishLines[i].trimmed().isEmpty()) continue;
                QVERIFY2(frenchLines[i] != englishLines[i],
                         qPrintable(QStringLiteral("line left English: ") + englishLines[i]));
            }
            for (auto it = kept.globalMatch(english); it.hasNext();) {
                const QString value = it.next().captured();
                // Only the presence of the value is checked. Its place in the French sentence may
                // differ from the English one.
                QVERIFY2(french.contains(value),
                         qPrintable(QStringLiteral("%1 lost in: %2").arg(value, french)));
            }
        }
        // The names of the filters are translated, while the patterns in brackets and the ";;"
        // between the filters have to survive, as the file dialog parses them.
        QCOMPARE(FileFilterText(kConfigurationFileFilter),
                 QStringLiteral("Fichiers de configuration (*.txt);;Instantanés (*.json)"));
        // The comparison's words, and what no form covers stays as it is.
        QCOMPARE(CoreText(std::string("(changed)")), QStringLiteral("(modifié)"));
        QCOMPARE(CoreText(std::string("Name River7\r\nSerial1 9600")),
                 QStringLiteral("Name River7\r\nSerial1 9600"));
        // Two lines, each with its own form, and in the second a device and a list of ports. The
        // fixed words are translated around them and the device names come through as they are.
        QCOMPARE(
            CoreText(std::string("Communication Error. Check PC baud rate setting, please.\nNo such device: "
                                 "/dev/ttyUSB1. Serial ports on this computer: /dev/ttyS0, /dev/ttyUSB0.")),
            QStringLiteral(
                "Erreur de communication. Vérifiez la vitesse du port du PC.\nPériphérique "
                "introuvable : /dev/ttyUSB1. Ports série de cet ordinateur : /dev/ttyS0, /dev/ttyUSB0."));
        // A list of holders of which the first has a program name and the second has none, so both
        // forms of an entry are translated within one sentence.
        QCOMPARE(CoreText(std::string("/dev/ttyUSB0 is held by process 7 (minicom), process 9.")),
                 QStringLiteral("/dev/ttyUSB0 est occupé par le processus 7 (minicom), le processus 9."));
        // The words of a search and of a fleet run, composed in the core.
        FleetResult held;
        held.outcome.kind = TransferOutcome::Kind::PortInUse;
        held.notSent = true;
        FleetResult unacknowledged;
        // Two lines, each ended by "\r\n", which the core counts and words as two lines not
        // acknowledged.
        unacknowledged.outcome.unacknowledged = "Name=x\r\nIP=y\r\n";
        FoundPort found;
        found.state = FoundPort::State::Found;
        found.baud = 9600;
        // Each pair holds the English the core composes right now and the French expected for it.
        // A change of the core's wording therefore shows up here as a missing translation.
        const std::pair<std::string, QString> fleetWords[] = {
            {FleetOutcomeText(held, Wording::Plain), QStringLiteral("non envoyé : port occupé")},
            {FleetOutcomeText(unacknowledged, Wording::Plain), QStringLiteral("2 lignes non acquittées")},
            {FoundPortText(found, Wording::Plain), QStringLiteral("trouvé à 9600 bps")},
            {FoundPortText(FoundPort{}, Wording::Plain, true), QStringLiteral("arrêté")},
        };
        for (const auto& [english, french] : fleetWords) QCOMPARE(CoreText(english), french);
    }

    // Without a translator the core's texts come back exactly as the core wrote them.
    void coreTextsStayEnglishWithoutATranslator() {
        // This relies on cleanup having removed the translators of the tests before it.
        for (const QString& english : GoldenCoreMessages()) QCOMPARE(CoreText(english), english);
        QCOMPARE(FileFilterText(kConfigurationFileFilter), QString::fromLatin1(kConfigurationFileFilter));
    }

    // The French file itself: every entry translated, accelerators and placeholders kept,
    // a menu's key hint (after a tab) unchanged.
    void translationFileKeepsAcceleratorsAndPlaceholders() {
        const std::vector<TsMessage> messages = ReadTs(QStringLiteral(FRENCH_TS));
        // An unreadable file gives an empty list, and the loop below would then pass without a
        // single check.
        QVERIFY(messages.size() > 100);
        for (const TsMessage& m : messages) {
            const QString where = m.context + QStringLiteral(": ") + m.source;
            // Any type fails, so entries marked unfinished, vanished or obsolete are refused even
            // if they hold a text.
            QVERIFY2(m.type.isEmpty() && !m.translation.isEmpty(), qPrintable(where));
            QVERIFY2(HasAccelerator(m.source) == HasAccelerator(m.translation), qPrintable(where));
            QVERIFY2(Placeholders(m.source) == Placeholders(m.translation), qPrintable(where));
            // Compares everything after the first tab: "&Save\tCtrl+S" gives "Ctrl+S". Both sides
            // are empty for a text without a tab.
            QCOMPARE(m.translation.section(QLatin1Char('\t'), 1), m.source.section(QLatin1Char('\t'), 1));
            // A space at the end, or at the start as checked next, has to be on both sides or on
            // neither. A text joined to another would otherwise run into it or leave a gap.
            QCOMPARE(m.translation.endsWith(QLatin1Char(' ')), m.source.endsWith(QLatin1Char(' ')));
            QCOMPARE(m.translation.startsWith(QLatin1Char(' ')), m.source.startsWith(QLatin1Char(' ')));
        }
    }

    // Every page at the window's first size: no sideways scrolling, no text squeezed
    // below what it needs, the toolbar whole. The grabs are kept for a look.
    void everyPageFitsAt1024x600_data() {
        AddLanguageRows();
    }
    void everyPageFitsAt1024x600() {
        QFETCH(QString, language);
        // The row with an empty language is the English run: nothing is stored and no translator
        // is installed.
        if (!language.isEmpty()) {
            QSettings().setValue(QLatin1String(kLanguageKey), language);
            QCOMPARE(InstallTranslations(*qApp), language);
        }
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        frame.SetAdvancedPages(true);
        frame.resize(1024, 600);
        frame.show();
        // Sizes and visibility mean something only once the window is on the screen and laid out,
        // so everything below waits for this.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QString dir =
            QStringLiteral(SCREENSHOT_DIR "/%1").arg(language.isEmpty() ? QStringLiteral("en") : language);
        QDir().mkpath(dir);
        auto* toolBar = frame.findChild<QToolBar*>(QStringLiteral("MainToolBar"));
        // A toolbar that is too narrow moves its last buttons into an extension menu and hides
        // them. One hidden button is thus enough to show that the width does not suffice.
        for (QAction* a : toolBar->actions())
            if (!a->isSeparator()) QVERIFY2(toolBar->widgetForAction(a)->isVisible(), qPrintable(a->text()));
        for (int page = 1; page <= kPageCount; ++page) {
            frame.SwitchView(page);
            // Lets the event loop run for a moment, so that the page's layout is done before it is
            // grabbed and measured.
            QTest::qWait(30);
            QVERIFY(frame.grab().save(
                QStringLiteral("%1/page%2.png").arg(dir).arg(page, 2, 10, QLatin1Char('0'))));
            // A scroll area puts its widget inside a viewport, so the page's parent is the
            // viewport and the parent of that is the scroll area. The cast gives null if the
            // nesting ever changes, and the next line reports it.
            auto* scroll = qobject_cast<QScrollArea*>(frame.ActivePage()->parentWidget()->parentWidget());
            QVERIFY(scroll);
            QVERIFY2(!scroll->horizontalScrollBar()->isVisible(), qPrintable(QString::number(page)));
            const QStringList clipped = ClippedTexts(frame.ActivePage());
            QVERIFY2(clipped.isEmpty(),
                     qPrintable(QStringLiteral("page %1: %2").arg(page).arg(clipped.join(", "))));
        }
        // The menus, opened one by one, and View's Language menu.
        QList<QMenu*> menus;
        // An entry of the menu bar without a menu adds a null here, which the QVERIFY at the start
        // of the loop catches.
        for (QAction* a : frame.menuBar()->actions()) menus << a->menu();
        menus << frame.findChild<QMenu*>(QStringLiteral("LanguageMenu"));
        for (qsizetype i = 0; i < menus.size(); ++i) {
            QMenu* menu = menus[i];
            QVERIFY(menu);
            // popup returns at once, while exec would wait until the menu is closed and the test
            // would not get any further.
            menu->popup(frame.mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QVERIFY(menu->grab().save(QStringLiteral("%1/menu%2.png").arg(dir).arg(i + 1)));
            menu->hide();
        }
        // The dialogs, as large as a small laptop screen lets them be.
        AboutDialog about(&frame);
        // A copy of the window's store with two values changed, so that the comparison dialog has
        // differences to list.
        ConfigurationStore other = s.Store();
        other.System.Name = L"River7";
        other.Modem.ModemPIN = L"1234";
        CompareDialog compare(CompareConfigurations(s.Store(), false, other, true), QStringLiteral("A"),
                              QStringLiteral("B"), CompareDialog::Purpose::ReviewSend, &frame);
        TestFolder backups;
        // The folder is new and empty, so this dialog is measured in the state where it has no
        // backup to offer.
        RestoreBackupDialog restore(backups.Path().toStdString(), &frame);
        // The dialogs have the window as their parent but live on the stack. They are declared
        // after the application, so they are destroyed first and the window does not delete them a
        // second time.
        for (auto [dialog, name] : {std::pair<QDialog*, const char*>{&about, "about"},
                                    {&compare, "compare"},
                                    {&restore, "restore"}}) {
            // Only the upper limit is set: a dialog of 1200 x 700 is cut to 1000 x 560, while a
            // smaller one keeps its size.
            dialog->resize(std::min(dialog->width(), 1000), std::min(dialog->height(), 560));
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QVERIFY(dialog->grab().save(QStringLiteral("%1/%2.png").arg(dir, QString::fromLatin1(name))));
            const QStringList clipped = ClippedTexts(dialog);
            QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(name, clipped.join(", "))));
            dialog->hide();
        }
    }
};

// Supplies a main function with a QApplication and runs the slots. The moc file has to be included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
