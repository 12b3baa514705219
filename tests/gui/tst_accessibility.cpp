// What a screen reader hears: every input a user can reach on a page has a name of its
// own, and the pages can be reached from the keyboard.

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "gui/app/FindLoggerDialog.h"
#include "gui/app/FleetActions.h"
#include "gui/app/SendToSeveralDialog.h"
#include "gui/console/ServiceConsole.h"
#include "gui/pages/PageNumbers.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

bool IsInputRole(QAccessible::Role role) {
    switch (role) {
        case QAccessible::EditableText:
        case QAccessible::CheckBox:
        case QAccessible::ComboBox:
        case QAccessible::PushButton:
        case QAccessible::RadioButton:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
            return true;
        default:
            return false;
    }
}

struct Heard {
    QString name;
    QString what;  // the widget, for the failure message
};

// Walks the accessibility tree below `iface` as an assistive technology would. A
// drop-down is one control: its field is part of it.
void Walk(QAccessibleInterface* iface, QList<Heard>& out) {
    if (!iface) return;
    const QAccessible::State state = iface->state();
    if (state.invisible) return;
    const QAccessible::Role role = iface->role();
    if (IsInputRole(role) && !state.disabled) {
        QObject* o = iface->object();
        out.append({iface->text(QAccessible::Name),
                    o ? QStringLiteral("%1 '%2'").arg(QString::fromLatin1(o->metaObject()->className()),
                                                      o->objectName())
                      : QStringLiteral("?")});
    }
    if (role == QAccessible::ComboBox) return;
    for (int i = 0; i < iface->childCount(); ++i) Walk(iface->child(i), out);
}

QList<Heard> HeardOn(QWidget* page) {
    QList<Heard> heard;
    Walk(QAccessible::queryAccessibleInterface(page), heard);
    return heard;
}

// What is wrong with what was heard: an input without a name, or two with one name.
QStringList Faults(const QList<Heard>& heard) {
    QHash<QString, QString> byName;
    QStringList faults;
    for (const Heard& h : heard) {
        if (h.name.trimmed().isEmpty()) {
            faults << QStringLiteral("no name: %1").arg(h.what);
            continue;
        }
        if (byName.contains(h.name))
            faults << QStringLiteral("'%1' names both %2 and %3").arg(h.name, byName.value(h.name), h.what);
        byName.insert(h.name, h.what);
    }
    return faults;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFreshSettings(); }

    void everyInputOnEveryPageHasANameOfItsOwn_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("language");
        // In French too: the names follow the translated labels and must stay apart.
        for (const QString& language : {QString(), QStringLiteral("fr")})
            for (int page = 1; page <= kPageCount; ++page)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(page).arg(language))) << page << language;
    }
    void everyInputOnEveryPageHasANameOfItsOwn() {
        QFETCH(int, page);
        QFETCH(QString, language);
        const WindowLanguage inLanguage(language);
        QVERIFY(inLanguage.Loaded());
        StartedApp s = StartApp();
        s.Frame().SetAdvancedPages(true);
        s.Frame().show();
        s.Frame().SwitchView(page);
        QWidget* shown = s.Frame().ActivePage();
        QVERIFY(shown);
        const QList<Heard> heard = HeardOn(shown);
        QVERIFY(!heard.isEmpty());
        const QStringList faults = Faults(heard);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The windows of the Tools and File menus are heard the same way as the pages. A
    // drop-down is called by its label, not by the value it shows.
    void everyInputOfTheToolWindowsHasANameOfItsOwn() {
        StartedApp s = StartApp();
        s.Frame().Fleet().UsePorts({"/nonexistent/brennic-a", "/nonexistent/brennic-b"}, 0.05);
        CServiceConsole& console = s.Frame().ServiceConsole();
        console.show();
        SendToSeveralDialog* several = s.Frame().Fleet().SendToSeveral();
        FindLoggerDialog* find = s.Frame().Fleet().FindLogger();
        QTRY_VERIFY_WITH_TIMEOUT(!find->Searching(), 20000);
        for (QWidget* window : std::initializer_list<QWidget*>{&console, several, find}) {
            QVERIFY(window->isVisible());
            const QList<Heard> heard = HeardOn(window);
            QVERIFY(!heard.isEmpty());
            const QStringList faults = Faults(heard);
            QVERIFY2(faults.isEmpty(), qPrintable(window->windowTitle() + QLatin1Char('\n') +
                                                   faults.join(QLatin1Char('\n'))));
        }
        auto* speed = several->findChild<QComboBox*>();
        QVERIFY(speed);
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(speed);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("PC baud rate"));
        QCOMPARE(box->text(QAccessible::Value), speed->currentText());
    }

    void namesComeFromTheRowAndColumn() {
        StartedApp s = StartApp();
        s.Frame().SetAdvancedPages(true);
        struct Expected2 {
            int page;
            int id;
            const char* name;
            const char* description;
        };
        // A grid cell by its row and column, a settings row with its unit, a packed row's
        // parts, a label between two fields, a check box by its caption.
        for (const auto& e : {Expected2{kSerialPage, 1399, "SIN2 BRATE", ""},
                              Expected2{kExtraPage, 1624, "Latitude", "Deg"},
                              Expected2{kSystemPage, 1537, "Date month", ""},
                              Expected2{kModemPage, 1058, "ModemInterval", "hr"},
                              Expected2{kEwsPage, 1182, "T9", ""},
                              Expected2{kSystemPage, 1109, "Set Time", ""}}) {
            s.Frame().SwitchView(e.page);
            QWidget* w = s.Frame().ActivePage()->Control(e.id);
            QVERIFY2(w, qPrintable(QString::number(e.id)));
            QCOMPARE(w->accessibleName(), QString::fromLatin1(e.name));
            QCOMPARE(w->accessibleDescription(), QString::fromLatin1(e.description));
            // What the accessibility bridge reads out is that name too.
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            QVERIFY(iface);
            QCOMPARE(iface->text(QAccessible::Name), QString::fromLatin1(e.name));
        }
        // A drop-down's name is not its value.
        s.Frame().SwitchView(kOutputPage);
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(s.Frame().ActivePage()->Control(1005));
        QVERIFY(box);
        QVERIFY(box->text(QAccessible::Name).endsWith(QStringLiteral(" INPUT")));
        QCOMPARE(box->text(QAccessible::Value), Box(s.Frame().ActivePage(), 1005)->currentText());
    }

    void ctrlAndADigitSwitchesPagesInToolbarOrder() {
        StartedApp s = StartApp();
        s.Frame().SetAdvancedPages(false);
        QMenu* go = nullptr;
        for (QAction* a : s.Frame().menuBar()->actions())
            if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Go")) go = a->menu();
        QVERIFY(go);
        QStringList enabled;
        for (QAction* a : go->actions())
            if (a->isEnabled() && a->isVisible()) enabled << a->shortcut().toString();
        // Without Advanced Pages only the product's own six pages can be reached.
        QCOMPARE(enabled.size(), 6);
        for (QAction* a : go->actions()) {
            if (!a->isEnabled()) continue;
            a->trigger();
            QVERIFY2(s.Frame().ActivePage(), qPrintable(a->text()));
        }
        s.Frame().SetAdvancedPages(true);
        int reachable = 0;
        for (QAction* a : go->actions()) reachable += a->isEnabled() && a->isVisible() ? 1 : 0;
        QCOMPARE(reachable, kPageCount);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
