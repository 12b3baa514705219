// The pages without a toolbar command of their own: analog and digital inputs with their
// sensor lists, the early-warning rules, the extra settings, and View > Advanced Pages
// that reaches them.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/model/SensorChoices.h"
#include "gui/pages/EwsView.h"
#include "gui/pages/PageNumbers.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

QCheckBox* CheckOf(CPageView* page, int id) {
    return page->ControlAs<QCheckBox>(id);
}
QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Channels count from 0, one below the number on the page: {0, 1, 8, 9} marks AIN1, AIN2, AIN9 and
// AIN10 for an analog sensor, {0, 3} marks DIN1 and DIN4 for a digital one.
SensorEntry Sensor(const wchar_t* kind, const wchar_t* name, std::initializer_list<int> channels) {
    SensorEntry e;
    e.Kind = kind;
    e.Name = name;
    for (int c : channels) e.Channels[static_cast<size_t>(c)] = 1;
    return e;
}

// A library as sensor.ini would give it: the pages read it at every set-up.
void UseLibrary(ConfigurationStore& st) {
    st.SensorLibrary = {};
    st.SensorLibrary[0] = Sensor(L"analog", L"PT100", {0, 1, 8, 9});
    st.SensorLibrary[0].Vect = 1;
    st.SensorLibrary[0].Polarity = L"unipolar";
    // Sensors and the range box name ranges differently: picking this 635mV sensor puts 625 in the
    // box, while the 625mV of LEVEL below matches nothing there and leaves the box alone.
    st.SensorLibrary[0].Range = L"635mV";
    st.SensorLibrary[0].Ratio = 1;
    st.SensorLibrary[1] = Sensor(L"digital", L"RAIN", {0, 3});
    st.SensorLibrary[1].Mode = L"COUNT";
    st.SensorLibrary[2] = Sensor(L"analog", L"LEVEL", {1, 2, 8});
    st.SensorLibrary[2].Polarity = L"";
    st.SensorLibrary[2].Range = L"625mV";
}

// The set-up of every page as New and Open run it, then the page to look at.
StartedApp WithPageShown(int page, const std::function<void(ConfigurationStore&)>& prepare = {}) {
    // The library goes into the store before the set-up, which builds the sensor lists from it.
    // `prepare` runs after it under the same lock, so a test can add to the library or replace it.
    StartedApp s = StartApp();
    {
        auto lock = s.Doc().LockStore();
        UseLibrary(s.Store());
        if (prepare) prepare(s.Store());
    }
    s.Frame().InitialUpdateAllPages();
    // Runs the queued switch to the serial page now. Left in the queue, it would come after the
    // SwitchView below and take the test's page away.
    QCoreApplication::processEvents();
    s.Frame().SetAdvancedPages(true);
    s.Frame().SwitchView(page);
    return s;
}

// Toolbar actions are named after their command number, 32777 giving "ID_32777". The callers use
// the result at once, and findChild gives null for an unknown name, so the number has to be a real
// command.
QAction* ToolbarButton(CMainFrame& frame, int commandId) {
    return frame.findChild<QAction*>(QStringLiteral("ID_%1").arg(commandId));
}

}  // namespace

// A typical test here sets the store, shows a page, works its controls and then switches to the
// serial page. Leaving a page is what writes its controls to the store, so the store is read after
// that switch.
class AdvancedPagesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function. Advanced Pages is a remembered setting that
    // WithPageShown turns on, so without fresh settings a test would start in the state the one
    // before it left.
    void init() { UseFreshSettings(); }

    // Three runs of the app over the same settings: the first turns the pages on, the second
    // starts with them on and turns them off, the third starts with them off. The blocks end one
    // run before the next begins.
    void advancedPagesAreOffUntilChosenAndRemembered() {
        const int hidden[] = {32771, 32772, 32777, 32781};  // Analog, Digital, EWS, Extra
        {
            StartedApp s = StartApp();
            QAction* item = s.Frame().findChild<QAction*>(QStringLiteral("ID_VIEW_ADVANCED_PAGES"));
            QVERIFY(item && item->isCheckable() && !item->isChecked());
            for (int id : hidden) QVERIFY(!ToolbarButton(s.Frame(), id)->isEnabled());
            item->trigger();
            for (int id : hidden) QVERIFY(ToolbarButton(s.Frame(), id)->isEnabled());
            ToolbarButton(s.Frame(), 32777)->trigger();
            QCOMPARE(s.Frame().ActivePage()->PageNumber(), kEwsPage);
        }
        {
            StartedApp s = StartApp();  // the next run
            for (int id : hidden) QVERIFY(ToolbarButton(s.Frame(), id)->isEnabled());
            // The switch-off has to happen on a page that it takes away. On the serial page, where
            // the window starts, the check of the way back would pass without anything having
            // moved.
            s.Frame().SwitchView(kExtraPage);
            // Turned off on a page without a command: back to where the window starts.
            s.Frame().SetAdvancedPages(false);
            QCOMPARE(s.Frame().ActivePage()->PageNumber(), kSerialPage);
            for (int id : hidden) QVERIFY(!ToolbarButton(s.Frame(), id)->isEnabled());
        }
        StartedApp s = StartApp();
        QVERIFY(!ToolbarButton(s.Frame(), 32771)->isEnabled());
    }

    void theWindowStartsOnTheSerialPageAfterTheAnalogPage() {
        StartedApp s = StartApp();
        QCOMPARE(s.Frame().ActivePage()->PageNumber(), kSerialPage);
        QVERIFY(s.boxes->empty());
    }

    // ---- analog and digital ----

    void sensorListsByKindAndChannelOnceEach() {
        StartedApp s =
            WithPageShown(kAnalogPage, [](ConfigurationStore& st) { st.Analog[2].Sensor = L"typed"; });
        for (int i = 0; i < 2; ++i) {  // New twice: the lists are rebuilt, not added to
            s.Frame().FileNew();
            {
                auto lock = s.Doc().LockStore();
                UseLibrary(s.Store());
                s.Store().Analog[2].Sensor = L"typed";
            }
            s.Frame().InitialUpdateAllPages();
            QCoreApplication::processEvents();
        }
        CPageView* analog = s.Frame().Page(kAnalogPage);
        // By now the set-up has run at least three times. A list that was added to would hold
        // PT100 several times over.
        QCOMPARE(Items(Box(analog, 1073)), QStringList{"PT100"});             // AIN1
        QCOMPARE(Items(Box(analog, 1077)), (QStringList{"PT100", "LEVEL"}));  // AIN2
        QCOMPARE(Items(Box(analog, 1081)), QStringList{"LEVEL"});             // AIN3: PT100 not allowed
        QCOMPARE(Box(analog, 1081)->currentText(), QStringLiteral("typed"));  // the field keeps its text
        QCOMPARE(Items(Box(analog, 1062)), (QStringList{"PT100", "LEVEL"}));  // AIN9
        // Channel 3 is marked only by RAIN, which is digital, so the list of AIN4 stays empty.
        // DIN2 below is the reverse: channel 1 belongs to PT100 and LEVEL, both analog.
        QCOMPARE(Items(Box(analog, 1085)), QStringList{});                    // AIN4
        CPageView* digital = s.Frame().Page(kDigitalPage);
        QCOMPARE(Items(Box(digital, 1225)), QStringList{"RAIN"});  // DIN1
        QCOMPARE(Items(Box(digital, 1021)), QStringList{"RAIN"});  // DIN4
        QCOMPARE(Items(Box(digital, 1231)), QStringList{});        // DIN2
    }

    void analogSensorReactions() {
        StartedApp s = WithPageShown(kAnalogPage, [](ConfigurationStore& st) {
            st.Analog[8].Range = L"2500";
            st.Analog[8].Polarity = L"xx";
        });
        CPageView* page = s.Frame().ActivePage();
        // AIN9: a unipolar sensor of the 635mV range with ratio.
        Pick(Box(page, 1062), QStringLiteral("PT100"));
        QVERIFY(CheckOf(page, 1102)->isChecked());
        QVERIFY(CheckOf(page, 1113)->isChecked());
        QCOMPARE(Box(page, 1104)->currentText(), QStringLiteral("UNIP"));
        QCOMPARE(Box(page, 1106)->currentText(), QStringLiteral("625"));
        // Then one without polarity whose range the list does not offer (625mV).
        Pick(Box(page, 1062), QStringLiteral("LEVEL"));
        // LEVEL sets neither Ratio nor Vect, so the tick that PT100 brought has to go again: a
        // pick replaces the settings of the sensor before it. An empty polarity counts as BIP,
        // where "unipolar" gave UNIP.
        QVERIFY(!CheckOf(page, 1113)->isChecked());
        QCOMPARE(Box(page, 1104)->currentText(), QStringLiteral("BIP"));
        QCOMPARE(Box(page, 1106)->currentText(), QStringLiteral("625"));  // unchanged
        // AIN2: MEASURE of this row only, VECT by the sensor.
        Pick(Box(page, 1077), QStringLiteral("PT100"));
        QVERIFY(CheckOf(page, 1074)->isChecked());
        QVERIFY(CheckOf(page, 1075)->isChecked());
        // In the first three rows the ids run in steps of four: the sensors are 1073, 1077 and
        // 1081, their MEASURE boxes 1070, 1074 and 1078. A pick in AIN2 must not tick AIN1 or
        // AIN3.
        QVERIFY(!CheckOf(page, 1070)->isChecked());
        QVERIFY(!CheckOf(page, 1078)->isChecked());
        CheckOf(page, 1074)->setChecked(false);
        // The store takes the controls at the save, not at the pick.
        QCOMPARE(s.Store().Analog[8].Range, std::wstring(L"2500"));
        s.Frame().SwitchView(kSerialPage);
        QCOMPARE(s.Store().Analog[8].Range, std::wstring(L"625"));
        QCOMPARE(s.Store().Analog[8].Polarity, std::wstring(L"BIP"));
        QCOMPARE(s.Store().Analog[8].Sensor, std::wstring(L"LEVEL"));
        QCOMPARE(s.Store().Analog[1].Measure, 0);
        QCOMPARE(s.Store().Analog[1].Vect, 1);
    }

    void digitalSensorReaction() {
        StartedApp s = WithPageShown(kDigitalPage);
        CPageView* page = s.Frame().ActivePage();
        Pick(Box(page, 1021), QStringLiteral("RAIN"));  // DIN4
        QVERIFY(CheckOf(page, 1236)->isChecked());
        QCOMPARE(Box(page, 1022)->currentText(), QStringLiteral("COUNT"));
        s.Frame().SwitchView(kSerialPage);
        QCOMPARE(s.Store().Digital[3].Mode, std::wstring(L"COUNT"));
        QCOMPARE(s.Store().Digital[3].Measure, 1);
    }

    void analogAndDigitalUnderTheProfile() {
        StartedApp s = WithPageShown(kAnalogPage);
        CPageView* analog = s.Frame().ActivePage();
        // isHidden() asks whether the control itself was hidden. isVisible() would also be false
        // when the window around it is not shown, and so would prove nothing. Hidden controls
        // still work: another test picks sensors in 1062 all the same.
        for (int id : {1070, 1073, 1071, 1102, 1104, 1106, 1113, 1062, 1088, 1063, 1187, 1112, 1595, 1108})
            QVERIFY2(analog->Control(id)->isHidden(), qPrintable(QString::number(id)));
        for (int id : {1072, 1058, 1120, 1067, 1572, 1581})
            QVERIFY2(!analog->Control(id)->isHidden(), qPrintable(QString::number(id)));
        s.Frame().SwitchView(kDigitalPage);
        CPageView* digital = s.Frame().ActivePage();
        for (int id : {1220, 1256, 1225, 1243, 1062, 1596})
            QVERIFY2(digital->Control(id)->isHidden(), qPrintable(QString::number(id)));
        for (int id : {1224, 1058}) QVERIFY(!digital->Control(id)->isHidden());
    }

    // ---- early warning ----

    void onlyMoreAndLessWarn() {
        StartedApp s = WithPageShown(kEwsPage);
        CPageView* page = s.Frame().ActivePage();
        struct Case {
            const char* type;
            bool warns;
        } cases[] = {{"MORE", true},     {"LESS", true},  {"MORE10M", false},
                     {"LESS24H", false}, {"NONE", false}, {"DOOR", false}};
        for (const auto& c : cases) {
            s.boxes->clear();
            Pick(Box(page, kEwsRows[4].type), QString::fromLatin1(c.type));
            QCOMPARE(s.boxes->size(), size_t{c.warns ? 1u : 0u});
            if (c.warns) {
                QCOMPARE(s.boxes->front().caption, QStringLiteral("Warning Message"));
                QCOMPARE(s.boxes->front().text, QStringLiteral("This type of warning can produce many SMS "
                                                               "messages.\nEvaluate other warning types."));
                QCOMPARE(s.boxes->front().icon, BoxIcon::Error);
            }
            // The warning only informs: the picked type stays. The last case leaves DOOR in the
            // row, which is what the store is checked for below.
            QCOMPARE(Box(page, kEwsRows[4].type)->currentText(), QString::fromLatin1(c.type));
        }
        // Typed, not picked: no box.
        s.boxes->clear();
        Box(page, kEwsRows[5].type)->setEditText(QStringLiteral("MORE"));
        QVERIFY(s.boxes->empty());
        s.Frame().SwitchView(kSerialPage);
        QCOMPARE(s.Store().Warning[4].Type, std::wstring(L"DOOR"));
        QCOMPARE(s.Store().Warning[5].Type, std::wstring(L"MORE"));
    }

    void ruleFieldsAreCheckedWhileTyping() {
        StartedApp s = WithPageShown(kEwsPage);
        CPageView* page = s.Frame().ActivePage();
        // `typed` goes in key by key, `left` is what the field keeps and `messages` what the boxes
        // said, in order. For "1441" the field takes 144, then refuses the last 1 because 1441 is
        // above 1440. For "1,5" only the comma is refused, the 5 still goes in, and 15 is left.
        struct Case {
            int id;
            const char* typed;
            const char* left;
            QStringList messages;
        } cases[] = {
            {1543, "1441", "144", {"Range 0..1440 allowed"}},  // MODEMINT of EWS12
            {kEwsRows[0].measInterval, "3601", "360", {"Range 0..3600 allowed"}},
            {kEwsRows[15].logInterval, "9x", "9", {"Not allowed character.\r\nUse only numbers 0..9."}},
            {kEwsRows[2].alarm, "1e-3", "1e-3", {}},
            {kEwsRows[2].alarm,
             "1,5",
             "15",
             {"Not allowed character.\r\nUse only numbers 0..9, sign and exponent."}},
            {kEwsRows[7].units, "[mm]", "[mm]", {}},
            {kEwsRows[7].units, "abcdefgh", "abcdefg", {"Input too long.\r\nMaximum 7 characters allowed."}},
        };
        for (const auto& c : cases) {
            // The field is emptied before the boxes, so a message that the emptying might raise is
            // not counted. Two cases share one alarm field and need it empty.
            EditOf(page, c.id)->clear();
            s.boxes->clear();
            QTest::keyClicks(EditOf(page, c.id), QString::fromLatin1(c.typed));
            QCOMPARE(EditOf(page, c.id)->text(), QString::fromLatin1(c.left));
            QCOMPARE(s.Texts(), c.messages);
        }
        CheckOf(page, 1003)->setChecked(true);  // T3 of EWS1
        s.Frame().SwitchView(kSerialPage);
        QCOMPARE(s.Store().Warning[0].Recipients[2], 1);
        QCOMPARE(s.Store().Warning[0].Recipients[1], 0);
        QCOMPARE(s.Store().Warning[11].ModemInterval, std::wstring(L"144"));
    }

    // ---- extra ----

    void extraIsNotReloadedByARefresh() {
        StartedApp s = WithPageShown(kSerialPage, [](ConfigurationStore& st) {
            st.Extra.DataFormat2 = L"JSON";
            st.Extra.NetworkType = L"5G";
        });
        CPageView* extra = s.Frame().Page(kExtraPage);
        QCOMPARE(Box(extra, 1647)->currentText(), QStringLiteral("JSON"));
        QCOMPARE(Box(extra, 1112)->currentText(), QStringLiteral("5G"));
        QCOMPARE(EditOf(extra, 1632)->echoMode(), QLineEdit::Password);
        {
            auto lock = s.Doc().LockStore();
            s.Store().Extra.Latitude = L"49.5 ";  // as a retrieve would set it
        }
        s.Frame().OnTransferEnded();
        // Still empty, though the store already has a latitude: the end of a transfer must not
        // load this page again.
        QCOMPARE(EditOf(extra, 1624)->text(), QString());
        s.Frame().SwitchView(kExtraPage);  // shown: loaded like any page
        QCOMPARE(EditOf(extra, 1624)->text(), QStringLiteral("49.5 "));
        EditOf(extra, 1633)->setText(QStringLiteral("06660"));
        s.Frame().SwitchView(kSerialPage);
        // Kept as text: a number would lose the leading zero and come back as 6660.
        QCOMPARE(s.Store().Extra.WmoId, std::wstring(L"06660"));
    }

    // Rules and SMS numbers edited on their page reach the logger with Send.
    void editedRulesAndNumbersAreSent() {
#ifndef SIM_PATH
        QSKIP("the logger simulator is not built");
#else
        TestFolder dir;
        const QString transcript = dir.FilePath(QStringLiteral("wire.jsonl"));
        RunningSim sim(
            {QStringLiteral("--interval"), QStringLiteral("0"), QStringLiteral("--transcript"), transcript});
        const QString device = sim.Device();
        QVERIFY(sim.Device().startsWith(QLatin1Char('/')));
        StartOptions options;
        options.port = device;
        StartedApp s = StartApp(options);
        s.Doc().SetTimeScale(0.25);  // the link's waits shortened
        s.Frame().SetAdvancedPages(true);
        s.Frame().SwitchView(kEwsPage);
        CPageView* page = s.Frame().ActivePage();
        Box(page, kEwsRows[2].input)->setEditText(QStringLiteral("O7"));
        Box(page, kEwsRows[2].type)->setEditText(QStringLiteral("WL2"));
        EditOf(page, kEwsRows[2].alarm)->setText(QStringLiteral("1.25"));
        CheckOf(page, kEwsRows[2].recipients[1])->setChecked(true);
        EditOf(page, kSmsNumberIds[1])->setText(QStringLiteral("+4312345"));
        // The page is not left before the click, so the edits are still only in the controls and
        // the send itself has to take them in.
        page->ControlAs<QPushButton>(1511)->click();
        // The bits are 0 once no transfer is running. The macro keeps the event loop going while
        // it waits, and the transcript is read only after that.
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 90000);
        QVERIFY2(s.boxes->empty(), qPrintable(s.Texts().join(QLatin1Char('|'))));
        QFile file(transcript);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray wire = file.readAll();
        // Indexes become numbers counted from 1 on the wire: row 2 is sent as rule 3, and SMS
        // number index 1 as number 2.
        QVERIFY(wire.contains("e 3, I=O7, T=WL2, E="));
        QVERIFY(wire.contains(", A=1.25, U="));
        // recipients[1] is T2, the second digit from the right and the only one ticked.
        QVERIFY(wire.contains("B=0000000000000010"));
        QVERIFY(wire.contains("SmsNumber 2 +4312345"));
#endif
    }
};

QTEST_MAIN(AdvancedPagesTest)
#include "tst_advancedpages.moc"
