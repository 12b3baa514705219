// The working pages: output rows and polynomials with their picks, the system page with
// its read-only fields and failing saves, the internal channels under the device
// profile, and the modem page.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <random>

#include "core/model/Snapshot.h"
#include "gui/pages/OutputView.h"
#include "gui/pages/PageNumbers.h"
#include "GuiTestSupport.h"
#include "WorkPagesSupport.h"

using namespace testing_gui;


// Drives the configuration pages inside a started application and checks what reaches the
// ConfigurationStore. Each test opens a page with WithPageShown, often filling the store first
// through a callback, and works on the controls by their numeric ids. Switching to another page
// saves the one being left, so store checks after a switch see saved values, while checks before
// it see only what picks write at once. Messages are collected and read through Texts(), which
// lets the tests follow refused input and saves that stop half way.
class WorkPagesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function, so no test starts from settings another one
    // left.
    void init() { UseFreshSettings(); }

    // ---- output page ----

    void inputPicksRewriteTheChannelRecords() {
        // Each case picks an input for OUT3, which I5 and A2 feed at the start, and lists the
        // channel records expected right after it. Picking I7_GSM moves O3 to I7 and puts I5 and
        // A2 back to O0. Picking "0" only releases them. Picking S1_LEVEL leaves all three
        // channels as they were.
        struct Case {
            const char* what;
            int row;
            const char* poly;  // picked first in the row's POLY list; null: untouched since the load
            const char* input;
            // after the pick
            const char* internal5Output;
            // An internal pick takes I5's output away but not its polynomial: P9 stays P9 in the
            // second case. Picking "0" resets it to P1.
            const char* internal5Poly;
            const char* internal7Output;
            // I7 gets the polynomial selected in the row's list. In the second case the row shows
            // P7 from the store but nothing is selected, so I7 gets P1. When I7 is not picked it
            // keeps its P2.
            const char* internal7Poly;
            const char* analog2Output;
            // Unlike I5, A2 does not keep its own polynomial when an internal channel is picked:
            // in the second case it goes from P6 to P1.
            const char* analog2Poly;
        } cases[] = {
            // The POLY pick itself already gives P4 to the channels feeding OUT3.
            {"internal pick with a POLY pick", 3, "P4", "I7_GSM", "O0", "P4", "O3", "P4", "O0", "P4"},
            {"internal pick right after the load", 3, nullptr, "I7_GSM", "O0", "P9", "O3", "P1", "O0", "P1"},
            {"no input", 3, "P4", "0", "O0", "P1", "O0", "P2", "O0", "P1"},
            {"a serial value", 3, "P4", "S1_LEVEL", "O3", "P4", "O0", "P2", "O3", "P4"},
        };
        for (const auto& c : cases) {
            StartedApp s = WithPageShown(kOutputPage, [](ConfigurationStore& st) {
                // Array indices count from 0 and names from 1: Internal[4] is I5, Internal[6] is
                // I7, Analog[1] is A2 and Output[2] is row 3.
                st.Internal[4].Output = L"O3";
                st.Internal[4].Poly = L"P9";
                st.Internal[6].Poly = L"P2";
                st.Analog[1].Output = L"O3";
                st.Analog[1].Poly = L"P6";
                st.Serial[0].Driver = L"SOLINST";
                st.SerialDriverTable[0] = {1, 1, L"SOLINST"};
                // This row follows the SOLINST driver row and supplies the value name, so the
                // input list offers S1_LEVEL.
                st.SerialDriverTable[1] = {2, 0, L"LEVEL"};
                st.Output[2].Input = L"I5";
                st.Output[2].Poly = L"P7";
            });
            CPageView* page = s.Frame().ActivePage();
            QCOMPARE(Text(page, Row(3).poly), QStringLiteral("P7"));  // shown, not selected
            // The POLY pick has to come first, because the input pick hands the selected
            // polynomial to the channel.
            if (c.poly) Pick(Box(page, Row(c.row).poly), QString::fromLatin1(c.poly));
            Pick(Box(page, Row(c.row).input), QString::fromLatin1(c.input));
            // A reference into the live store, so the check after the page switch reads the saved
            // value and not an earlier one.
            const ConfigurationStore& st = s.Store();
            QVERIFY2(st.Internal[4].Output == QString::fromLatin1(c.internal5Output).toStdWString(), c.what);
            QVERIFY2(st.Internal[6].Output == QString::fromLatin1(c.internal7Output).toStdWString(), c.what);
            QVERIFY2(st.Internal[6].Poly == QString::fromLatin1(c.internal7Poly).toStdWString(), c.what);
            QVERIFY2(st.Analog[1].Output == QString::fromLatin1(c.analog2Output).toStdWString(), c.what);
            QVERIFY2(st.Analog[1].Poly == QString::fromLatin1(c.analog2Poly).toStdWString(), c.what);
            QVERIFY2(st.Internal[4].Poly == QString::fromLatin1(c.internal5Poly).toStdWString(), c.what);
            // The row itself takes the picked text at the next save.
            QVERIFY2(st.Output[2].Input == L"I5", c.what);
            s.Frame().SwitchView(kSystemPage);
            QVERIFY2(st.Output[2].Input == QString::fromLatin1(c.input).toStdWString(), c.what);
        }
    }

    void aPolyPickReachesOnlyTheRowsChannels() {
        StartedApp s = WithPageShown(kOutputPage, [](ConfigurationStore& st) {
            st.Analog[0].Output = L"O1";
            st.Digital[2].Output = L"O1";
            st.Internal[11].Output = L"O1";
            // O11 begins with O1, so this channel shows that outputs are compared whole: a pick in
            // row 1 must leave its P1 alone.
            st.Analog[5].Output = L"O11";
        });
        Pick(Box(s.Frame().ActivePage(), Row(1).poly), QStringLiteral("P9"));
        QCOMPARE(s.Store().Analog[0].Poly, std::wstring(L"P9"));
        QCOMPARE(s.Store().Digital[2].Poly, std::wstring(L"P9"));
        QCOMPARE(s.Store().Internal[11].Poly, std::wstring(L"P9"));
        QCOMPARE(s.Store().Analog[5].Poly, std::wstring(L"P1"));
        QCOMPARE(s.Store().Output[0].Poly, std::wstring(L"P1"));  // until the page is saved
    }

    void typingIsNotPickingButKeysOnTheListAre() {
        StartedApp s =
            WithPageShown(kOutputPage, [](ConfigurationStore& st) { st.Internal[0].Output = L"O1"; });
        // Focus and key events need a window that is really on the screen, so this test shows the
        // frame, unlike those that only set texts.
        s.Frame().show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.Frame()));
        CPageView* page = s.Frame().ActivePage();
        QComboBox* poly = Box(page, Row(1).poly);
        QComboBox* input = Box(page, Row(1).input);
        // Typed texts equal to items, confirmed with Enter and left with Tab.
        poly->setFocus();
        poly->lineEdit()->clear();
        QTest::keyClicks(poly->lineEdit(), QStringLiteral("P9"));
        QTest::keyClick(poly->lineEdit(), Qt::Key_Return);
        QTest::keyClick(poly->lineEdit(), Qt::Key_Tab);
        input->setFocus();
        input->lineEdit()->clear();
        QTest::keyClicks(input->lineEdit(), QStringLiteral("I3_VPOWER"));
        QTest::keyClick(input->lineEdit(), Qt::Key_Return);
        QTest::keyClick(input->lineEdit(), Qt::Key_Tab);
        // I1 feeds OUT1, so a real pick of P9 would have changed this record at once. The typed P9
        // changes only the box's text.
        QCOMPARE(s.Store().Internal[0].Poly, std::wstring(L"P1"));
        QCOMPARE(s.Store().Internal[0].Output, std::wstring(L"O1"));
        // Had the typed I3_VPOWER counted as a pick, I3 would now hold O1.
        QCOMPARE(s.Store().Internal[2].Output, std::wstring(L"O0"));
        // The arrow key on the list picks the next item: I1_V3V after "0".
        input->setCurrentIndex(0);
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Down);
        QCOMPARE(input->currentText(), QStringLiteral("I1_V3V"));
        QCOMPARE(s.Store().Internal[0].Output, std::wstring(L"O1"));
        // The arrow key is a real pick, yet I1 stays on P1 while the POLY box shows P9: typed text
        // is not a selection that an input pick can hand on.
        QCOMPARE(s.Store().Internal[0].Poly, std::wstring(L"P1"));
        s.Frame().SwitchView(kSystemPage);
        QCOMPARE(s.Store().Output[0].Input, std::wstring(L"I1_V3V"));
        QCOMPARE(s.Store().Output[0].Poly, std::wstring(L"P9"));  // the typed text, at the save
    }

    void inputListsFollowTheStore() {
        StartedApp s = WithPageShown(kOutputPage, [](ConfigurationStore& st) {
            st.Output[0].Input = L"I1";
            // The lower case is deliberate: the stored i12 must still find the item I12_A-B.
            st.Output[1].Input = L"i12";
            st.Output[2].Input = L"A3";
            st.Output[3].Input = L"S2_FLOW";
            // Serial 1 has the driver NONE and so adds no item, although its table has a value
            // row. Serial 2 has FLOWMETER, whose value row FLOW gives S2_FLOW.
            st.Serial[0].Driver = L"NONE";
            st.Serial[1].Driver = L"FLOWMETER";
            st.SerialDriverTable[0] = {1, 1, L"NONE"};
            st.SerialDriverTable[1] = {2, 0, L"NOTHING"};
            st.SerialDriverTable[2] = {3, 1, L"FLOWMETER"};
            st.SerialDriverTable[3] = {4, 0, L"FLOW"};
            // With an empty name the item is just I3, without the underscore that joins number and
            // name.
            st.Internal[2].Name = L"";
        });
        CPageView* page = s.Frame().ActivePage();
        QComboBox* first = Box(page, Row(1).input);
        QStringList items;
        for (int i = 0; i < first->count(); ++i) items << first->itemText(i);
        QCOMPARE(items, (QStringList{"0", "I1_V3V", "I3", "I4_VOUT", "I5_VMAIN", "I6_PA", "I7_GSM", "I12_A-B",
                                     "I13_IIN13", "I14_IIN14", "S2_FLOW"}));
        struct Expect {
            int row;
            // The stored text and the selected item are separate things. For A3, which the list
            // lacks, the box shows A3 while item "0" is the selected one.
            const char* field;
            const char* selected;
        } expects[] = {{1, "I1", "I1_V3V"}, {2, "i12", "I12_A-B"}, {3, "A3", "0"}, {4, "S2_FLOW", "S2_FLOW"}};
        for (const auto& e : expects) {
            QComboBox* box = Box(page, Row(e.row).input);
            // Reads the item at the current index, because currentText() of an editable box
            // returns the edit text, which may differ.
            QCOMPARE(box->itemText(box->currentIndex()), QString::fromLatin1(e.selected));
            QCOMPARE(box->currentText(), QString::fromLatin1(e.field));
        }
        // A retrieve ending while the page is shown refreshes the lists, not the stored
        // text: an input the list does not know survives the next save.
        s.Frame().OnTransferEnded();
        QCOMPARE(Box(page, Row(3).input)->currentText(), QStringLiteral("A3"));
        s.Frame().SwitchView(kSystemPage);
        QCOMPARE(s.Store().Output[2].Input, std::wstring(L"A3"));
        // The saved text is the short I1 that was loaded, not the selected item's I1_V3V, so an
        // untouched row keeps its form.
        QCOMPARE(s.Store().Output[0].Input, std::wstring(L"I1"));
    }

    void coefficientsShowSixDigitsAndStoreWhatTheyShow() {
        StartedApp s = WithPageShown(kOutputPage, [](ConfigurationStore& st) {
            st.Polynomial[0].A1 = 1.0f;
            // Six significant digits, not six decimals: 0.000012345678 shows as 1.23457e-05 and
            // 1.2345678 as 1.23457.
            st.Polynomial[0].A2 = 0.000012345678f;
            st.Polynomial[0].A3 = 1.2345678f;
            st.Polynomial[15].A0 = -2500.0f;
        });
        CPageView* page = s.Frame().ActivePage();
        // The first argument counts polynomials from 1 and the second coefficients from 0, so (1,
        // 0) is Polynomial[0].A0 and (16, 0) is Polynomial[15].A0.
        QCOMPARE(Text(page, CoefficientId(1, 0)), QStringLiteral("0"));
        QCOMPARE(Text(page, CoefficientId(1, 1)), QStringLiteral("1"));
        QCOMPARE(Text(page, CoefficientId(1, 2)), QStringLiteral("1.23457e-05"));
        QCOMPARE(Text(page, CoefficientId(1, 3)), QStringLiteral("1.23457"));
        QCOMPARE(Text(page, CoefficientId(16, 0)), QStringLiteral("-2500"));
        s.Frame().SwitchView(kSystemPage);
        // The save reads the shown text back, so leaving the page rounds the stored value even
        // though nobody edited it.
        QCOMPARE(s.Store().Polynomial[0].A3, 1.23457f);
        QCOMPARE(s.Store().Polynomial[0].A2, 1.23457e-05f);
        QVERIFY(s.boxes->empty());
    }

    void aBadCoefficientEndsTheSaveThere() {
        struct Case {
            // The refused texts include .0 and -0, which an ordinary number parser would read as
            // zero. A comma is not a decimal separator here.
            const char* text;
        } cases[] = {{""}, {".0"}, {"-0"}, {"1,5"}, {"abc"}};
        for (const auto& c : cases) {
            StartedApp s = WithPageShown(kOutputPage);
            CPageView* page = s.Frame().ActivePage();
            // The blanks around the number are accepted: the store gets 2.5.
            EditOf(page, CoefficientId(1, 0))->setText(QStringLiteral(" 2.5 "));  // before the bad one
            EditOf(page, CoefficientId(2, 1))->setText(QString::fromLatin1(c.text));
            EditOf(page, CoefficientId(2, 2))->setText(QStringLiteral("7"));  // after it
            EditOf(page, Row(1).alias)->setText(QStringLiteral("Level"));
            page->ControlAs<QCheckBox>(Row(1).min)->setChecked(true);
            Box(page, kBaudBoxId)->setEditText(QStringLiteral("9600"));
            s.Frame().SwitchView(kSystemPage);
            QCOMPARE(s.Frame().ActivePage()->PageNumber(), kSystemPage);  // the switch goes on
            // Exactly one message may appear, because the save stops at the first bad field and
            // does not go on to report others.
            QVERIFY2(s.Texts() == QStringList{QStringLiteral("Enter a number.")},
                     qPrintable(c.text + QStringLiteral(": ") + s.Texts().join(QLatin1Char('|'))));
            QCOMPARE(s.Store().Polynomial[0].A0, 2.5f);
            // The bad field leaves the stored value as it was, and the valid 7 in the next
            // coefficient is not taken either.
            QCOMPARE(s.Store().Polynomial[1].A1, 0.0f);
            QCOMPARE(s.Store().Polynomial[1].A2, 0.0f);
            // Alias, MIN flag and baud rate are saved after the coefficients, so a bad coefficient
            // keeps all three from the store.
            QCOMPARE(s.Store().Output[0].Alias, std::wstring());
            QCOMPARE(s.Store().Output[0].Min, 0);
            QCOMPARE(s.Store().Pc.PcBaudRate, std::wstring(L"115200"));
        }
    }

    void aliasTakesIdentifiersOfSevenCharacters() {
        StartedApp s = WithPageShown(kOutputPage);
        QLineEdit* alias = EditOf(s.Frame().ActivePage(), Row(9).alias);  // OUT9 is 1500
        // Eight characters, one too many: the text is cut to the first seven and a message is
        // given. The check also acts on text set by code, not only on keys.
        alias->setText(QStringLiteral("Level_12"));
        QCOMPARE(alias->text(), QStringLiteral("Level_1"));
        QCOMPARE(s.Texts(), QStringList{QStringLiteral("Input too long.\r\nMaximum 7 characters allowed.")});
        alias->setText(QStringLiteral("1"));
        // A lone digit is short enough but cannot begin an identifier, so nothing is left of it.
        QCOMPARE(alias->text(), QString());
    }

    void vectColumnIsHiddenButKeepsItsFlags() {
        // Output[20] is row 21. Its flag is set beforehand so that a save which skipped or cleared
        // hidden controls would show.
        StartedApp s = WithPageShown(kOutputPage, [](ConfigurationStore& st) { st.Output[20].Vect = 1; });
        CPageView* page = s.Frame().ActivePage();
        QCheckBox* vect = page->ControlAs<QCheckBox>(Row(21).vect);
        QVERIFY(vect->isHidden());
        QVERIFY(!vect->isEnabled());
        QVERIFY(vect->isChecked());
        QVERIFY(page->Control(kVectHeadingId)->isHidden());
        QVERIFY(page->Control(1115)->isHidden());
        s.Frame().SwitchView(kSystemPage);
        // The hidden, disabled check box still takes part in the save and writes back the flag it
        // was loaded with.
        QCOMPARE(s.Store().Output[20].Vect, 1);
    }

    void tabRunsAlongTheRows() {
        StartedApp s = WithPageShown(kOutputPage);
        s.Frame().show();
        // Waits for the window to be active and not just exposed, since keyboard focus moves only
        // in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&s.Frame()));
        CPageView* page = s.Frame().ActivePage();
        page->Control(Row(1).input)->setFocus();
        // VECT is hidden: the focus passes it by.
        const int expected[] = {Row(1).min,   Row(1).max,   Row(1).sdev, Row(1).poly,
                                Row(1).alias, Row(2).input, Row(2).min};
        for (int id : expected) {
            // The key goes to whichever widget has the focus now, so each step starts from where
            // the last one ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QWidget* control = page->Control(id);
            // In an editable combo box the focus may sit in the inner line edit, whose parent is
            // the control with the id. Both count as reaching it.
            QVERIFY2(focus == control || (focus && focus->parentWidget() == control),
                     qPrintable(QString::number(id)));
        }
    }

    // ---- system page ----

    void systemShowsAndRoundsItsNumbers() {
        StartedApp s = WithPageShown(kSystemPage, [](ConfigurationStore& st) {
            st.System.Vref = 2499.876f;
            st.System.MeasDelay = 5;
        });
        CPageView* page = s.Frame().ActivePage();
        QCOMPARE(Text(page, 1531), QStringLiteral("2499.88"));
        QCOMPARE(Text(page, 1528), QStringLiteral("5"));
        // These fields are shown for reading only.
        for (int id : {1525, 1542, 1531}) QVERIFY(!page->Control(id)->isEnabled());
        s.Frame().SwitchView(kModemPage);
        // Being disabled does not keep a field out of the save: Vref comes back from its text, so
        // 2499.876 becomes 2499.88.
        QCOMPARE(s.Store().System.Vref, 2499.88f);
    }

    // The fields are saved in a fixed order that stops at the first failure. The intervals and the
    // delay in 1527, 1528 and 1529 come before the emptied 1530 and are stored. The name, clock
    // hour and data format come after it and keep their old values.
    void systemFailedSaveKeepsTheBindingsAfterTheBadField() {
        StartedApp s = WithPageShown(kSystemPage, [](ConfigurationStore& st) {
            st.System.Name = L"Old";
            st.System.LoggerClock.Hour = L"1";
            st.System.DataFormat = L"Default";
        });
        CPageView* page = s.Frame().ActivePage();
        EditOf(page, 1527)->setText(QStringLiteral("600"));
        EditOf(page, 1528)->setText(QStringLiteral("30"));
        EditOf(page, 1529)->setText(QStringLiteral("900"));
        EditOf(page, 1530)->setText(QString());
        EditOf(page, 1526)->setText(QStringLiteral("New"));
        EditOf(page, 1539)->setText(QStringLiteral("12"));
        Box(page, 1534)->setEditText(QStringLiteral("7"));
        page->ControlAs<QPushButton>(1502)->click();  // Send: the save, then the transfer
        // Only the first message is compared, because the transfer that follows the save adds its
        // own.
        QCOMPARE(s.Texts().value(0), QStringLiteral("Enter an integer."));
        QCOMPARE(s.Store().System.MeasInterval, 600);
        // QCOMPARE needs both sides to have the same type, hence the uint8_t.
        QCOMPARE(s.Store().System.MeasDelay, uint8_t{30});
        QCOMPARE(s.Store().System.LogInterval, 900);
        QCOMPARE(s.Store().System.Name, std::wstring(L"Old"));
        QCOMPARE(s.Store().System.LoggerClock.Hour, std::wstring(L"1"));
        QCOMPARE(s.Store().System.DataFormat, std::wstring(L"Default"));
        // The send started all the same (and failed: there is no logger).
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 30000);
        QVERIFY(s.Texts().size() >= 2);
        // Filled in again, everything is taken as typed.
        EditOf(page, 1530)->setText(QStringLiteral("3600"));
        s.Frame().SwitchView(kModemPage);
        QCOMPARE(s.Store().System.Name, std::wstring(L"New"));
        QCOMPARE(s.Store().System.DataFormat, std::wstring(L"7"));
        QCOMPARE(s.Store().System.LoggerClock.Hour, std::wstring(L"12"));
    }

    void systemHidesTheRowsTheProductDoesNotUse() {
        StartedApp s = WithPageShown(kSystemPage, [](ConfigurationStore& st) {
            // The hidden rows get values that differ from an empty configuration, so the checks
            // after the switch can tell whether the save kept them.
            st.System.RS485 = 1;
            st.System.RS485Address = L"12";
            st.System.EwsEnabled = 1;
            st.System.DisplaySize = L"Large (1 line)";
            st.System.Serial1 = L"9600";
        });
        CPageView* page = s.Frame().ActivePage();
        for (int id : {1619, 1621, 1620, 1622, 1614, 1615, 1616, 1617, 1618, 1074,
                       1076, 1077, 1075, 1532, 1533, 1535, 1584, 1543, 1599, 1108})
            QVERIFY2(page->Control(id)->isHidden(), qPrintable(QString::number(id)));
        for (int id : {1525, 1542, 1526, 1527, 1528, 1529, 1530, 1531, 1534, 1536, 1539, 1109, 1582, 1581})
            QVERIFY2(!page->Control(id)->isHidden(), qPrintable(QString::number(id)));
        s.Frame().SwitchView(kModemPage);
        QCOMPARE(s.Store().System.RS485, 1);
        QCOMPARE(s.Store().System.RS485Address, std::wstring(L"12"));
        QCOMPARE(s.Store().System.DisplaySize, std::wstring(L"Large (1 line)"));
    }

    void systemChecksItsFieldsWhileTyping() {
        StartedApp s = WithPageShown(kSystemPage);
        CPageView* page = s.Frame().ActivePage();
        struct Case {
            int id;
            const char* typed;
            // What remains once the offending key is refused. With 3601, the text 360 is in range
            // and the last 1 would pass 3600, so 360 stays. With 61, the 6 stays.
            const char* left;
            const char* message;
        } cases[] = {
            {1527, "3601", "360", "Range 0..3600 allowed"},
            {1529, "12a", "12", "Not allowed character.\r\nUse only numbers 0..9."},
            {1528, "61", "6", "Range 0..60 allowed"},
            {1526, "1", "", "First character must be a letter a..z, A..Z."},
        };
        for (const auto& c : cases) {
            s.boxes->clear();
            EditOf(page, c.id)->clear();
            // Drops whatever emptying the field may have raised, so that only messages caused by
            // the typed keys are compared.
            s.boxes->clear();
            // Typing key by key matters: each character is checked against the text before it, and
            // only the one that breaks the rule is refused.
            QTest::keyClicks(EditOf(page, c.id), QString::fromLatin1(c.typed));
            QCOMPARE(EditOf(page, c.id)->text(), QString::fromLatin1(c.left));
            QCOMPARE(s.Texts(), QStringList{QString::fromLatin1(c.message)});
        }
    }

    // ---- internal channels page ----

    void internalShowsOnlyTheRowsTheProductUses() {
        StartedApp s = WithPageShown(kInternalPage, [](ConfigurationStore& st) {
            // Gives the hidden second input of I13 a value, to show that saving the visible first
            // input leaves it alone.
            st.Internal[12].Input2 = L"O9";
            st.Internal[4].Output = L"O3";
        });
        CPageView* page = s.Frame().ActivePage();
        for (int id : {1115, 1116, 1122, 1129}) {
            QVERIFY(page->Control(id)->isEnabled());
            QVERIFY(!page->Control(id)->isHidden());
        }
        for (int id :
             {1052, 1123, 1130, 1124, 1125, 1145, 1146, 1604, 1609, 1380, 1061, 1393, 1076, 1594, 1110})
            QVERIFY2(page->Control(id)->isHidden(), qPrintable(QString::number(id)));
        for (int id : {1642, 1645, 1646, 1379, 1602, 1390, 1401})
            QVERIFY2(!page->Control(id)->isHidden(), qPrintable(QString::number(id)));
        // The hints of rows the product never shows go with their rows.
        for (int id : {1643, 1644}) QVERIFY2(page->Control(id)->isHidden(), qPrintable(QString::number(id)));
        QCOMPARE(Text(page, 1383), QStringLiteral("O3"));
        // The output of a channel is assigned by input picks on the output page, so here it can
        // only be read.
        QVERIFY(!page->Control(1383)->isEnabled());
        Pick(Box(page, 1115), QStringLiteral("O3"));
        // X1 is not picked from the list but typed, and the save stores it as it stands.
        Box(page, 1122)->setEditText(QStringLiteral("X1"));
        s.Frame().SwitchView(kOutputPage);
        QCOMPARE(s.Store().Internal[11].Input1, std::wstring(L"O3"));
        QCOMPARE(s.Store().Internal[12].Input1, std::wstring(L"X1"));
        QCOMPARE(s.Store().Internal[12].Input2, std::wstring(L"O9"));  // never shown or changed
    }

    void internalShowsWhatTheOutputPageAssigned() {
        StartedApp s = WithPageShown(kOutputPage);
        // The pick writes O2 into I4's record at once. The internal page then reads it from the
        // store, so the two pages agree without a separate save.
        Pick(Box(s.Frame().ActivePage(), Row(2).input), QStringLiteral("I4_VOUT"));
        s.Frame().SwitchView(kInternalPage);
        QCOMPARE(Text(s.Frame().ActivePage(), 1382), QStringLiteral("O2"));
        QCOMPARE(Text(s.Frame().ActivePage(), 1063), QStringLiteral("P1"));
    }

    // ---- modem page ----

    void modemFieldsTheirKindsAndSecrets() {
        StartedApp s = WithPageShown(kModemPage, [](ConfigurationStore& st) {
            st.Modem.ModemInterval = 0.5f;
            st.Modem.ModemOnHour = 7;
            st.Modem.ModemOnMinute = 30;
            st.Modem.ModemPIN = L"1234";
        });
        CPageView* page = s.Frame().ActivePage();
        QCOMPARE(Text(page, 1058), QStringLiteral("0.5"));
        QCOMPARE(Text(page, 1060), QStringLiteral("7"));
        QCOMPARE(Text(page, 1069), QStringLiteral("30"));
        QVERIFY(!page->Control(1069)->isEnabled());
        // These four fields mask what they draw, while the three in the next loop show plain text.
        for (int id : {1062, 1073, 1071, 1079}) QCOMPARE(EditOf(page, id)->echoMode(), QLineEdit::Password);
        for (int id : {1063, 1070, 1074}) QCOMPARE(EditOf(page, id)->echoMode(), QLineEdit::Normal);
        // Masking changes only the display; the field's text is still the stored PIN.
        QCOMPARE(Text(page, 1062), QStringLiteral("1234"));
        EditOf(page, 1058)->clear();
        // The 2 is in range, but 25 would pass 24, so the 5 is refused with one message.
        QTest::keyClicks(EditOf(page, 1058), QStringLiteral("25"));
        QCOMPARE(Text(page, 1058), QStringLiteral("2"));
        QCOMPARE(s.Texts(), QStringList{QStringLiteral("Range 0..24 allowed")});
        EditOf(page, 1058)->setText(QStringLiteral("24.5"));
        EditOf(page, 1075)->setText(QStringLiteral("-2"));
        Box(page, 1109)->setEditText(QStringLiteral("email"));
        EditOf(page, 1073)->setText(QStringLiteral("s3cret"));
        s.Frame().SwitchView(kSystemPage);
        QCOMPARE(s.Store().Modem.ModemInterval, 24.5f);
        // The minute field is disabled yet still saved, and must come back as the 30 it was loaded
        // with.
        QCOMPARE(s.Store().Modem.ModemOnMinute, 30u);
        QCOMPARE(s.Store().Modem.TimeZone, -2);
        QCOMPARE(s.Store().Modem.ModemMode, std::wstring(L"email"));
        QCOMPARE(s.Store().Modem.Password, std::wstring(L"s3cret"));
    }

    // The save order decides what is stored: the interval and the hour come before the emptied
    // duration and are taken as 6 and 8. The time zone and the APN come after it and keep 1 and
    // old.apn, although both were edited to valid values.
    void modemFailedSaveStopsAtTheEmptiedDuration() {
        StartedApp s = WithPageShown(kModemPage, [](ConfigurationStore& st) {
            st.Modem.ModemOnDuration = 5;
            st.Modem.TimeZone = 1;
            st.Modem.APN = L"old.apn";
        });
        CPageView* page = s.Frame().ActivePage();
        EditOf(page, 1058)->setText(QStringLiteral("6"));
        EditOf(page, 1060)->setText(QStringLiteral("8"));
        EditOf(page, 1061)->setText(QString());
        EditOf(page, 1075)->setText(QStringLiteral("3"));
        EditOf(page, 1063)->setText(QStringLiteral("new.apn"));
        s.Frame().SwitchView(kSystemPage);
        QCOMPARE(s.Texts(), QStringList{QStringLiteral("Enter a positive integer.")});
        QCOMPARE(s.Store().Modem.ModemInterval, 6.0f);
        QCOMPARE(s.Store().Modem.ModemOnHour, 8u);
        // The emptied field does not turn into 0: a failed conversion leaves the old duration of 5
        // in place.
        QCOMPARE(s.Store().Modem.ModemOnDuration, 5u);
        QCOMPARE(s.Store().Modem.TimeZone, 1);
        QCOMPARE(s.Store().Modem.APN, std::wstring(L"old.apn"));
    }
};

QTEST_MAIN(WorkPagesTest)
#include "tst_workpages.moc"
