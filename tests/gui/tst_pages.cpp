// The machinery every page shares: bindings in both directions, the failing numeric
// field, the checked edit fields, the COM port box, the device profile, the driver
// lists of the serial page and the progress bar.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QtTest>
#include <map>
#include <set>
#include <thread>

#include "core/model/PageChecks.h"
#include "gui/pages/DeviceProfile.h"
#include "gui/pages/DropDownLists.h"
#include "gui/pages/FormBuilder.h"
#include "gui/pages/FormTables.h"
#include "gui/pages/PageNumbers.h"
#include "gui/pages/SerialView.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

// Tests the parts the pages are made of: form building, bindings, field checks, the port and
// driver boxes and the device profile. The page tests put one page on a PageFixture, which joins a
// store and a document to a small site, host and message recorder, then act on the controls and
// read back the store, the controls and the recorded messages. The site's active pointer ties
// these together, as the profile and the document's saves reach the page through it. Two tests
// start the whole window instead, to hold the real pages against a list of expected checks and
// against the core's own list.
const QString kDigitsChar = QStringLiteral("Not allowed character.\r\nUse only numbers 0..9.");
const QString kIdentChar =
    QStringLiteral("Not allowed character.\r\nUse only letters a..z, A..Z, numbers 0..9 or \"_\".");
// A wrong first character can bring this message together with the one above: # breaks both rules.
const QString kFirstLetter = QStringLiteral("First character must be a letter a..z, A..Z.");

// A page made in the test from its own tables, the way every real page is made.
class TablePage : public CPageView {
public:
    // Takes a function instead of a finished list, because the bindings refer to fields of the
    // store, which the page can reach only once its base is constructed. The form is built first,
    // so the controls exist when bindings naming their ids are set.
    TablePage(int number, const PageContext& context, const std::vector<GroupDef>& groups,
              std::function<BindingList(ConfigurationStore&)> bindings)
        : CPageView(number, context) {
        BuildForm(groups);
        SetBindings(bindings(Store()));
    }
};

// Records what a page asks of its window and carries out only the profile, on the active page. A
// test can so see that a transfer would have started without running one.
class FakeSite : public PageSite {
public:
    CPageView* ActivePage() const override { return active; }
    void ApplyDeviceProfile() override {
        if (active) active->ApplyProfileHere();
    }
    void RequestSerialPage() override { ++serialRequests; }
    void TransferStarted(uint32_t bit) override { started.push_back(bit); }

    // Not owned. It has to be set before a test applies the profile or lets the document save,
    // since with null both do nothing.
    CPageView* active = nullptr;
    int serialRequests = 0;
    std::vector<uint32_t> started;
};

// Saves the site's shown page when the document asks, as the window's host does.
class PageSavingHost : public DocumentHost {
public:
    explicit PageSavingHost(const FakeSite& site) : m_site(site) {}
    void SaveActivePage() override {
        // The result is dropped: if a field fails, the bindings ahead of it are stored and the
        // caller is not told.
        if (CPageView* page = m_site.ActivePage()) page->UpdateData(true);
    }

private:
    const FakeSite& m_site;
};

// The order of the members matters. The host refers to the site, and the document to the store and
// the host, so these have to be constructed before it and destroyed after it.
struct PageFixture {
    ConfigurationStore store;
    FakeSite site;
    PageSavingHost host{site};
    CArdvelSetupDoc doc{store, host};
    RecordingPresenter messages;
    // The page works on the fixture's own document, site and recorder, so the fixture must outlive
    // it. Declaring the fixture first in a test ensures that.
    PageContext Context() { return {doc, site, messages}; }
    QStringList Texts() const {
        QStringList out;
        for (const auto& b : *messages.boxes) out << b.text;
        return out;
    }
};

// The system page's numeric fields, as a form of its own. On a page number whose page
// checks its fields, 1526..1528 react to every change.
std::unique_ptr<TablePage> NumericPage(PageFixture& f, int pageNumber) {
    GroupDef g;
    g.title = QStringLiteral("SYSTEM");
    g.rows = {{QStringLiteral("Name"), 0, {Edit(1526)}},
              {QStringLiteral("MeasInterval"), 0, {Edit(1527)}},
              {QStringLiteral("MeasDelay"), 0, {Edit(1528)}},
              {QStringLiteral("Vref"), 0, {Edit(1531)}},
              {QStringLiteral("RepInterval"), 0, {Edit(1530)}},
              {QStringLiteral("ModemOnHour"), 0, {Edit(1060)}},
              {QStringLiteral("Serial1"), 0, {Combo(1532, {"300", "1200"})}}};
    auto page = std::make_unique<TablePage>(
        pageNumber, f.Context(), std::vector<GroupDef>{g}, [](ConfigurationStore& s) {
            // A save walks the bindings in this order, not in the order of the rows on the form.
            // The storedBefore counts in aFailingNumericFieldEndsTheSaveThere are positions in
            // this list, so a change here has to be followed there.
            return BindingList{BindFloat(1531, s.System.Vref),          BindInt(1527, s.System.MeasInterval),
                               BindByte(1528, s.System.MeasDelay),      BindInt(1530, s.System.RepInterval),
                               BindUnsigned(1060, s.Modem.ModemOnHour), BindText(1526, s.System.Name),
                               BindText(1532, s.System.Serial1)};
        });
    // The caller owns the page; the site only points to it.
    f.site.active = page.get();
    return page;
}

QLineEdit* EditOf(CPageView& page, int id) {
    return page.ControlAs<QLineEdit>(id);
}

}  // namespace

class PagesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { UseFreshSettings(); }

    void numericFieldsLoadInTheirShortForm() {
        PageFixture f;
        f.store.System.Vref = 2500.0f;
        f.store.System.MeasDelay = 255;
        f.store.Modem.ModemOnHour = 4000000000u;
        // The internal page's number has no checks for these ids. On the system page 255 would
        // break the 0..60 check of 1528. The value 4000000000 is above the largest signed 32-bit
        // number, so it shows that the field is treated as unsigned, and 255 that a byte appears
        // as a number and not as a character.
        auto page = NumericPage(f, kInternalPage);
        page->UpdateData(false);
        QCOMPARE(EditOf(*page, 1531)->text(), QStringLiteral("2500"));
        QCOMPARE(EditOf(*page, 1528)->text(), QStringLiteral("255"));
        QCOMPARE(EditOf(*page, 1060)->text(), QStringLiteral("4000000000"));
    }

    // A save stores binding after binding and stops at the first text it cannot convert. Nothing
    // is rolled back: fields ahead of the bad one are already in the store, those behind it keep
    // their old values.
    void aFailingNumericFieldEndsTheSaveThere() {
        struct Case {
            const char* what;
            int badId;
            const char* badText;
            const char* prompt;
            int storedBefore;  // how many of the bindings ahead of it must be stored
        } cases[] = {
            {"float", 1531, "x", "Enter a number.", 0},
            {"int", 1527, "", "Enter an integer.", 1},
            {"byte", 1528, "256", "Enter an integer between 0 and 255.", 2},
            {"int with junk", 1530, "12a", "Enter an integer.", 3},
            {"unsigned", 1060, "-1", "Enter a positive integer.", 4},
        };
        for (const auto& c : cases) {
            PageFixture f;
            f.store.System.Vref = 1.0f;
            f.store.System.MeasInterval = 1;
            f.store.System.MeasDelay = 1;
            f.store.System.RepInterval = 1;
            f.store.Modem.ModemOnHour = 1;
            f.store.System.Name = L"Old";
            auto page = NumericPage(f, kInternalPage);
            page->show();
            // Without an active window there is no focus widget, and the focus check at the end of
            // the case would fail.
            QVERIFY(QTest::qWaitForWindowActive(page.get()));
            page->UpdateData(false);
            EditOf(*page, 1531)->setText(QStringLiteral("2.5"));
            EditOf(*page, 1527)->setText(QStringLiteral("60"));
            EditOf(*page, 1528)->setText(QStringLiteral("7"));
            // Spaces around a number are accepted. Only the unsigned case gets past this field
            // with the text intact, and it expects 30.
            EditOf(*page, 1530)->setText(QStringLiteral(" 30 "));
            EditOf(*page, 1060)->setText(QStringLiteral("5"));
            EditOf(*page, 1526)->setText(QStringLiteral("New"));
            QLineEdit* bad = EditOf(*page, c.badId);
            bad->setText(QString::fromLatin1(c.badText));
            // Drops anything reported while the fields were loaded and filled, so the one prompt
            // compared below comes from the save.
            f.messages.boxes->clear();

            QVERIFY2(!page->UpdateData(true), c.what);
            QCOMPARE(f.Texts(), QStringList{QString::fromLatin1(c.prompt)});
            // In the byte case the count is 2: Vref becomes 2.5 and MeasInterval 60, while
            // MeasDelay keeps its 1, since 256 does not fit a byte, and RepInterval is never
            // reached.
            const int stored = c.storedBefore;
            QCOMPARE(f.store.System.Vref, stored > 0 ? 2.5f : 1.0f);
            QCOMPARE(f.store.System.MeasInterval, stored > 1 ? 60 : 1);
            QCOMPARE(int(f.store.System.MeasDelay), stored > 2 ? 7 : 1);
            QCOMPARE(f.store.System.RepInterval, stored > 3 ? 30 : 1);
            // In every case the bad field is this one or one ahead of it, so the new 5 is never
            // stored.
            QCOMPARE(f.store.Modem.ModemOnHour, 1u);
            QCOMPARE(f.store.System.Name, std::wstring(L"Old"));  // after the bad field
            QCOMPARE(QApplication::focusWidget(), bad);
            // The whole bad text is selected, so typing replaces it at once. In the empty case
            // there is nothing to select and both sides are empty.
            QCOMPARE(bad->selectedText(), QString::fromLatin1(c.badText));
        }
    }

    void aGoodSaveStoresEveryBinding() {
        PageFixture f;
        auto page = NumericPage(f, kSystemPage);
        // Gives the numeric fields that the test leaves alone a valid number. An empty one would
        // end the save with a prompt.
        page->UpdateData(false);
        EditOf(*page, 1531)->setText(QStringLiteral("-0.5"));
        EditOf(*page, 1526)->setText(QStringLiteral("Site7"));
        Box(page.get(), 1532)->setEditText(QStringLiteral("4800"));
        QVERIFY(page->UpdateData(true));
        QCOMPARE(f.store.System.Vref, -0.5f);
        QCOMPARE(f.store.System.Name, std::wstring(L"Site7"));
        QCOMPARE(f.store.System.Serial1, std::wstring(L"4800"));  // typed, not one of the items
        QVERIFY(f.messages.boxes->empty());
    }

    void checkedFieldsCorrectThemselves() {
        PageFixture f;
        auto page = NumericPage(f, kSystemPage);
        page->show();
        // Key presses and focus need an active window.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));

        QLineEdit* interval = EditOf(*page, 1527);
        interval->setFocus();
        // The check runs at each change: 1 and 12 pass, then the a is taken out again with a
        // single message.
        QTest::keyClicks(interval, QStringLiteral("12a"));
        QCOMPARE(interval->text(), QStringLiteral("12"));
        QCOMPARE(f.Texts(), QStringList{kDigitsChar});
        QCOMPARE(f.messages.boxes->front().caption, QStringLiteral("Error Message"));
        QCOMPARE(f.messages.boxes->front().icon, BoxIcon::Error);

        f.messages.boxes->clear();
        // An empty field passes the check, as this adds no message to the list just cleared.
        interval->clear();
        // 3, 36 and 360 are in range. The last key makes 3601, one over the limit, so that digit
        // is dropped and the cursor stays behind the third.
        QTest::keyClicks(interval, QStringLiteral("3601"));
        QCOMPARE(interval->text(), QStringLiteral("360"));
        QCOMPARE(interval->cursorPosition(), 3);
        QCOMPARE(f.Texts(), QStringList{QStringLiteral("Range 0..3600 allowed")});

        // Pasting #a into an empty name: both messages, then both again for #, then empty.
        f.messages.boxes->clear();
        QLineEdit* name = EditOf(*page, 1526);
        name->clear();
        name->insert(QStringLiteral("#a"));
        QCOMPARE(name->text(), QString());
        QCOMPARE(f.Texts(), (QStringList{kIdentChar, kFirstLetter, kIdentChar, kFirstLetter}));

        // A field without a check takes anything.
        f.messages.boxes->clear();
        QTest::keyClicks(EditOf(*page, 1530), QStringLiteral("x#1"));
        QCOMPARE(EditOf(*page, 1530)->text(), QStringLiteral("x#1"));
        QVERIFY(f.messages.boxes->empty());

        // A stored value that fails its check is reported while the page loads; the
        // store keeps it until the next save.
        f.store.System.MeasInterval = 5000;
        page->UpdateData(false);
        // 5000 is over the limit and loses a digit, just as the typed 3601 did.
        QCOMPARE(interval->text(), QStringLiteral("500"));
        QCOMPARE(f.Texts().last(), QStringLiteral("Range 0..3600 allowed"));
        QCOMPARE(f.store.System.MeasInterval, 5000);
    }

    // Which edit fields of the real pages check their text, and with which check: the
    // page maps its ids to store fields, the field table gives the check.
    void everyPageChecksExactlyItsListedFields() {
        struct Group {
            int page;
            FieldCheck check;
            std::vector<int> ids;
        };
        const std::vector<Group> listed = {
            {kOutputPage, FieldCheck::Identifier, {1316, 1317, 1318, 1319, 1320, 1321, 1322, 1323, 1500, 1325, 1326,
                                                   1327, 1328, 1329, 1330, 1331, 1332, 1333, 1334, 1335, 1336, 1337,
                                                   1338, 1339, 1340, 1341, 1342, 1343, 1344, 1345, 1346, 1347}},
            {kSystemPage, FieldCheck::Identifier, {1526}},
            {kEwsPage, FieldCheck::Units, {1073, 1164, 1166, 1211, 1212, 1213, 1214, 1215, 1219, 1220, 1221, 1545,
                                           1222, 1223, 1224, 1379}},
            {kEwsPage, FieldCheck::Whole3600, {1380, 1381, 1382, 1383, 1384, 1385, 1386, 1387, 1388, 1389, 1390,
                                               1391, 1392, 1393, 1394, 1395, 1068, 1074, 1077, 1080, 1083, 1086,
                                               1089, 1092, 1095, 1098, 1101, 1104, 1107, 1110, 1114, 1117}},
            {kSystemPage, FieldCheck::Whole3600, {1527, 1529}},
            {kEwsPage, FieldCheck::Whole1440, {1070, 1075, 1078, 1081, 1084, 1087, 1090, 1093, 1096, 1099, 1102,
                                               1543, 1108, 1112, 1115, 1119}},
            {kSystemPage, FieldCheck::Whole60, {1528}},
            {kEwsPage, FieldCheck::Real, {1067, 1072, 1076, 1079, 1082, 1085, 1088, 1091, 1094, 1097, 1100, 1544,
                                          1106, 1109, 1113, 1116}},
            {kModemPage, FieldCheck::Hours24, {1058}},
        };
        StartedApp s = StartApp();
        for (int number = 1; number <= kPageCount; ++number) {
            CPageView* page = s.Frame().Page(number);
            QVERIFY(page);
            // The listed fields this page still owes. Each one found is taken out, so whatever
            // remains at the end is missing from the page.
            std::map<int, FieldCheck> want;
            for (const Group& g : listed)
                if (g.page == number)
                    for (int id : g.ids) want[id] = g.check;
            // Ids repeat across pages (the modem page's 1070 is an early-warning column's
            // id): only this page's own fields count.
            for (int id : page->Controls().All().keys()) {
                const auto it = want.find(id);
                // An id that is not listed must answer None, so a check put on a field by mistake
                // fails the test as surely as a missing one.
                const FieldCheck expected = it == want.end() ? FieldCheck::None : it->second;
                QVERIFY2(page->EditCheck(id) == expected, qPrintable(QStringLiteral("page %1, id %2").arg(number).arg(id)));
                if (it != want.end()) want.erase(it);
            }
            QVERIFY2(want.empty(), qPrintable(QStringLiteral("page %1 lacks listed fields").arg(number)));
        }
    }

    // `check` runs the core's list of checked fields without a window: it must be the
    // window's own, by page caption and field name, with the check and the shown text.
    void theCoreListsTheFieldsThePagesCheck() {
        StartedApp s = StartApp();
        {
            // The values differ from plain defaults so that the comparison of texts means
            // something, and 60 and 3600 sit exactly on their limits, which still pass. The lock
            // is released before the pages load.
            auto lock = s.Doc().LockStore();
            s.Store().System.MeasDelay = 60;
            s.Store().System.LogInterval = 3600;
            s.Store().Modem.ModemInterval = 2.5f;
            s.Store().Output[2].Alias = QStringLiteral("LVL_3").toStdWString();
            s.Store().Warning[15].Alarm = QStringLiteral("-1e3").toStdWString();
        }
        // Keyed by page caption and field name. The keys have to be unique: two fields with the
        // same key would share one entry, and the second edit would no longer find it after the
        // first was ticked off.
        std::map<QString, CheckedField> listed;
        for (CheckedField& c : CheckedFields(s.Store()))
            listed[QString::fromUtf8(c.page) + QStringLiteral(" > ") + QString::fromStdString(c.name)] = c;
        // The text of a page's toolbar action serves as its caption in the key. Pages without
        // checked fields are included too, so that a check appearing on one of them is noticed.
        const std::map<int, const char*> toolbarIds{{kAnalogPage, "ID_32771"}, {kDigitalPage, "ID_32772"},
                                                    {kSerialPage, "ID_32773"}, {kInternalPage, "ID_32775"},
                                                    {kOutputPage, "ID_32776"}, {kEwsPage, "ID_32777"},
                                                    {kSystemPage, "ID_32778"}, {kModemPage, "ID_32779"},
                                                    {kLivePage, "ID_32774"},   {kExtraPage, "ID_32781"}};
        for (const auto& [number, actionName] : toolbarIds) {
            CPageView* page = s.Frame().Page(number);
            QVERIFY(page);
            // Fills the fields from the store, since their texts are compared with what the core
            // would show.
            page->UpdateData(false);
            auto* action = s.Frame().findChild<QAction*>(QString::fromLatin1(actionName));
            QVERIFY(action);
            for (int id : page->Controls().All().keys()) {
                if (page->EditCheck(id) == FieldCheck::None) continue;
                auto* edit = page->ControlAs<QLineEdit>(id);
                QVERIFY(edit);
                const QString key = action->text() + QStringLiteral(" > ") + edit->accessibleName();
                const auto it = listed.find(key);
                QVERIFY2(it != listed.end(), qPrintable(key + QStringLiteral(" is not in the core's list")));
                QVERIFY2(it->second.place.info->check == page->EditCheck(id), qPrintable(key));
                QCOMPARE(edit->text(), QString::fromStdWString(it->second.text));
                listed.erase(it);
            }
        }
        QStringList left;
        for (const auto& [key, c] : listed) left << key;
        // What is left are fields the core would check although no page does, so the two lists are
        // compared in both directions.
        QVERIFY2(listed.empty(),
                 qPrintable(QStringLiteral("no page checks ") + left.join(QStringLiteral(", "))));
        QVERIFY(s.boxes->empty());

        // A value the core refuses shows the core's messages when its page loads it.
        {
            auto lock = s.Doc().LockStore();
            s.Store().System.Name = QStringLiteral("#RIVER12").toStdWString();
        }
        const std::vector<RefusedValue> refused = RefusedValues(s.Store());
        QCOMPARE(refused.size(), size_t{1});
        s.Frame().Page(kSystemPage)->UpdateData(false);
        const QStringList shown = s.Texts();
        // The page may show more messages than the core lists, because each correction changes the
        // text and the check runs again. Only the leading ones are compared, and the size is
        // tested first to keep the index in range.
        QVERIFY(shown.size() >= static_cast<qsizetype>(refused[0].messages.size()));
        for (size_t i = 0; i < refused[0].messages.size(); ++i)
            QCOMPARE(shown[static_cast<qsizetype>(i)], QString::fromStdString(refused[0].messages[i]));
    }

    // A check belongs to an id on a certain page, not to the id alone. The text set here is
    // neither a number nor an identifier, yet it has to go in without a message.
    void theSerialPageHasNoCheckedFields() {
        PageFixture f;
        CSerialView page(f.Context());
        f.site.active = &page;
        // 1066, 1069 and 1071 are checked ids on other pages; here they are addresses.
        for (int id : {1066, 1069, 1071, 1397}) page.ControlAs<QLineEdit>(id)->setText(QStringLiteral("#!"));
        QVERIFY(f.messages.boxes->empty());
    }

    // The form's drop-down fields take the room a box sized by its minimum contents
    // length and an icon takes, for every kind of list the pages make.
    void dropDownFieldsAreSizedByTheirContentsLength() {
        struct Case {
            const char* name;
            ControlDef def;
            int minChars;
        };
        // One-character codes get room for 3, "115200" for its own 6, and a sorted box made
        // without items for 11. A number given through Wide wins in either direction: 14 for an
        // empty list, and 4 for a sorted one.
        const std::vector<Case> cases{
            {"short codes", Combo(1, {"1", "2"}), 3},
            {"long items", Combo(2, {"115200", "57600"}), 6},
            {"sorted names", SortedCombo(3), 11},
            {"wide", Wide(Combo(4, {}), 14), 14},
            {"wide sorted", Wide(SortedCombo(5, {"b", "a"}), 4), 4},
        };
        QWidget parent;
        ControlRegistry registry;
        FormBuilder builder(registry);
        for (const Case& c : cases) {
            auto* box = qobject_cast<QComboBox*>(builder.MakeControl(c.def, &parent));
            QVERIFY2(box, c.name);
            // Sizes depend on style and font, so they are compared with a box set up by hand and
            // not with pixel numbers. It is a local with a parent: destroyed before that parent,
            // it removes itself from the children and is not deleted twice.
            QComboBox reference(&parent);
            // The form's boxes accept typed text, so the reference needs an edit field as well for
            // the sizes to be comparable.
            reference.setLineEdit(new QLineEdit(&reference));
            reference.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            reference.setMinimumContentsLength(c.minChars);
            for (const QString& item : c.def.items) reference.addItem(item);
            QCOMPARE(box->minimumContentsLength(), c.minChars);
            QCOMPARE(box->sizeHint(), reference.sizeHint());
            QCOMPARE(box->minimumSizeHint(), reference.minimumSizeHint());
            // A longer text in the field or the list does not widen it.
            box->setEditText(QString(40, QLatin1Char('W')));
            AddListItem(box, QString(40, QLatin1Char('M')));
            QCOMPARE(box->sizeHint(), reference.sizeHint());
        }
    }

    // The list is sorted as text, which puts COM10 before COM3 and a device path before COM2. The
    // field shows the stored port even if it is not listed; without a stored port it takes the
    // first item, and stays empty if there is none.
    void comPortBoxListsAndSortsThePorts() {
        struct Case {
            const char* what;
            std::vector<int> ports;
            std::vector<std::wstring> devices;
            std::wstring stored;
            QStringList items;
            QString field;
        } cases[] = {
            {"empty port, first item", {1, 3, 10}, {}, L"", {"COM1", "COM10", "COM3"}, "COM1"},
            {"stored port not listed", {1, 3, 10}, {}, L"COM7", {"COM1", "COM10", "COM3"}, "COM7"},
            {"device paths among them",
             {2},
             {L"/dev/ttyUSB0"},
             L"",
             {"/dev/ttyUSB0", "COM2"},
             "/dev/ttyUSB0"},
            {"no port at all", {}, {}, L"", {}, ""},
            {"no port, stored one", {}, {}, L"COM4", {}, "COM4"},
        };
        for (const auto& c : cases) {
            PageFixture f;
            // Indexed by port number, so entry 3 stands for COM3.
            for (int n : c.ports) f.store.Pc.ComPortAvailable[static_cast<size_t>(n)] = 1;
            f.store.Pc.SerialDevices = c.devices;
            f.store.Pc.PcComPort = c.stored;
            CSerialView page(f.Context());
            f.site.active = &page;
            page.OnInitialUpdate();
            auto* box = Box(&page, 1103);
            QStringList items;
            for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
            QCOMPARE(items, c.items);
            QCOMPARE(box->currentText(), c.field);
            // Saving stores the field as it stands: in the first case the empty port becomes COM1,
            // while COM7 is kept although no such port is listed.
            page.UpdateData(true);
            QCOMPARE(QString::fromStdWString(f.store.Pc.PcComPort), c.field);
        }
    }

    void theSerialProfileLeavesCom1AloneAndKeepsTheField() {
        PageFixture f;
        ResetToDefaults(f.store);
        f.store.Serial[3].Port = L"COM2";  // from a loaded file
        CSerialView page(f.Context());
        f.site.active = &page;
        page.OnInitialUpdate();
        // Applied twice on purpose: the second pass must neither add another COM1 nor lose the
        // text in the field.
        page.ApplyProfileHere();
        page.ApplyProfileHere();
        for (const SerialRowIds& r : kSerialRows) {
            auto* com = Box(&page, r.com);
            QCOMPARE(com->count(), 1);
            QCOMPARE(com->itemText(0), QStringLiteral("COM1"));
        }
        // The lists now offer COM1 alone, but the loaded COM2 has to remain in the field, or the
        // save that follows would change the record.
        QCOMPARE(Box(&page, kSerialRows[3].com)->currentText(), QStringLiteral("COM2"));
        page.UpdateData(true);
        QCOMPARE(f.store.Serial[3].Port, std::wstring(L"COM2"));
        // Asks isHidden, not isVisible: the page itself is never shown, so isVisible would be
        // false for each of its controls whatever the profile did.
        QVERIFY(page.Control(1108)->isHidden());
        QVERIFY(page.Control(1597)->isHidden());
        QVERIFY(!page.Control(1581)->isHidden());
    }

    void driverListsFollowTheLoggersTable() {
        struct Entry {
            int number, kind;
            const wchar_t* name;
        };
        // A driver is left out if an item already in the list begins with its name, whatever the
        // case. After ABC, the name AB is found and dropped; after AB, the name ABC is not found
        // and goes in. Entries of kind 0 are passed over, the first entry numbered 0 ends the
        // walk, so C and D stay out in that case, and NONE is in each list.
        struct Case {
            const char* what;
            std::vector<Entry> table;
            QStringList items;
        } cases[] = {
            {"before any retrieve", {}, {"NONE"}},
            {"a longer name first hides its prefix", {{1, 1, L"ABC"}, {2, 1, L"AB"}}, {"ABC", "NONE"}},
            {"a prefix first keeps both", {{1, 1, L"AB"}, {2, 1, L"ABC"}}, {"AB", "ABC", "NONE"}},
            {"case does not matter", {{1, 1, L"Sdi12x"}, {2, 1, L"SDI12"}}, {"NONE", "Sdi12x"}},
            {"values are not drivers",
             {{1, 1, L"WS600"}, {2, 0, L"Temp"}, {3, 0, L"Hum"}},
             {"NONE", "WS600"}},
            {"number 0 ends the walk", {{1, 1, L"B"}, {0, 1, L"C"}, {3, 1, L"D"}}, {"B", "NONE"}},
            {"sorted without regard to case", {{1, 1, L"zeta"}, {2, 1, L"Alpha"}}, {"Alpha", "NONE", "zeta"}},
        };
        for (const auto& c : cases) {
            PageFixture f;
            ResetToDefaults(f.store);
            for (size_t i = 0; i < c.table.size(); ++i)
                f.store.SerialDriverTable[i] = {c.table[i].number, c.table[i].kind, c.table[i].name};
            // Closes the table behind the last entry, so the walk cannot run on into whatever
            // ResetToDefaults left there.
            f.store.SerialDriverTable[c.table.size()] = {0, 0, L""};
            // A driver the logger does not list must stay in the field and not be replaced by one
            // of the items.
            f.store.Serial[5].Driver = L"NotListed";
            CSerialView page(f.Context());
            f.site.active = &page;
            page.OnUpdate();
            for (const SerialRowIds& r : kSerialRows) {
                auto* box = Box(&page, r.driver);
                QStringList items;
                for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
                QCOMPARE(items, c.items);
            }
            QCOMPARE(Box(&page, kSerialRows[5].driver)->currentText(),
                     QStringLiteral("NotListed"));
        }
    }

    void profileTablesHoldTheVariantsChoices() {
        // Under the active profile only four internal controls stay; the rest is off.
        std::set<int> on;
        size_t rows = 0;
        for (int page = 1; page <= kPageCount; ++page) {
            const auto& table = DeviceProfileTable(page);
            QVERIFY(!table.empty());
            // Each table ends with a row whose controlId is 0. Loops stop there, and the sizes
            // compared below are one less for it.
            QCOMPARE(table.back().controlId, 0);
            for (const auto& row : table) {
                if (row.controlId == 0) break;
                ++rows;
                QVERIFY(row.kind >= 1 && row.kind <= 3);
                // Without a second argument the flag is that of the active profile; the last check
                // of this test passes 6 to ask for another.
                if (ProfileFlag(row)) on.insert(row.controlId);
            }
        }
        QCOMPARE(on, (std::set<int>{1115, 1116, 1122, 1129}));
        QCOMPARE(DeviceProfileTable(kAnalogPage).size() - 1, size_t{104});
        QCOMPARE(DeviceProfileTable(kDigitalPage).size() - 1, size_t{32});
        QCOMPARE(DeviceProfileTable(kInternalPage).size() - 1, size_t{28});
        QCOMPARE(DeviceProfileTable(kOutputPage).size() - 1, size_t{32});
        QCOMPARE(DeviceProfileTable(kSystemPage).size() - 1, size_t{1});
        // 104 + 32 + 28 + 32 + 1 = 197, so the tables of the remaining pages hold nothing but
        // their closing row.
        QCOMPARE(rows, size_t{197});
        // Profile 6 is the one that would show the system page's display size.
        QVERIFY(ProfileFlag(DeviceProfileTable(kSystemPage)[0], 6));
    }

    void theProfileActsOnTheControlsAPageHas() {
        PageFixture f;
        GroupDef g;
        g.title = QStringLiteral("INTERNAL");
        // 1115 is one of the four ids the active profile leaves on; 1052 and 1124 are switched off
        // by it.
        g.rows = {{QStringLiteral("IIN1"), 0, {Edit(1115), Edit(1052), Edit(1604), Edit(1124)}}};
        TablePage internal(kInternalPage, f.Context(), {g},
                           [](ConfigurationStore&) { return BindingList{}; });
        // Set by hand, because the site passes the profile to its active page only.
        f.site.active = &internal;
        f.site.ApplyDeviceProfile();
        QVERIFY(internal.Control(1115)->isEnabled() && !internal.Control(1115)->isHidden());
        QVERIFY(!internal.Control(1052)->isEnabled() && internal.Control(1052)->isHidden());
        QVERIFY(!internal.Control(1124)->isEnabled() && internal.Control(1124)->isHidden());
        QVERIFY(internal.Control(1604)->isHidden());  // a fixed action
        QVERIFY(internal.Control(1110)->isHidden());  // its Select Device box
        QVERIFY(!internal.Control(1581)->isHidden());

        // The system page disables 1535, hides it after the table, and hides 1584.
        GroupDef s;
        // The number after the caption is the id of the row's label, so the label can be hidden
        // along with its field; 0 in the row above gives none.
        s.rows = {{QStringLiteral("RS485Address"), 1615, {Edit(1535)}},
                  {QStringLiteral("DisplaySize"), 1584, {Combo(1543, {"Small (6 lines)"})}}};
        TablePage system(kSystemPage, f.Context(), {s}, [](ConfigurationStore&) { return BindingList{}; });
        f.site.active = &system;
        f.site.ApplyDeviceProfile();
        QVERIFY(!system.Control(1535)->isEnabled() && system.Control(1535)->isHidden());
        QVERIFY(system.Control(1584)->isHidden() && system.Control(1615)->isHidden());
        // The one row in the system page's table: profile 6 would show this box, the active
        // profile hides it.
        QVERIFY(system.Control(1543)->isHidden());
    }

    void sendAndRetrieveStoreThePageThenStart() {
        PageFixture f;
        ResetToDefaults(f.store);
        CSerialView page(f.Context());
        f.site.active = &page;
        page.OnInitialUpdate();
        // A transfer is running: the button stores the page and starts nothing.
        f.doc.Slot().Release(f.doc.Slot().Bits());
        // The test takes the bit itself, so the slot is busy although no transfer runs.
        QVERIFY(f.doc.Slot().TryTake(kRetrieveBit));
        page.ControlAs<QLineEdit>(1397)->setText(QStringLiteral("3"));
        qobject_cast<QAbstractButton*>(page.Control(1523))->click();
        // The page is stored even though the transfer is refused, so an edit is not lost when the
        // button is pressed at the wrong moment.
        QCOMPARE(f.store.Serial[0].Address, std::wstring(L"3"));
        QVERIFY(f.site.started.empty());
        // The refused click must neither release the bit held by the running transfer nor add one
        // of its own.
        QCOMPARE(f.doc.Slot().Bits(), kRetrieveBit);
        page.ControlAs<QLineEdit>(1397)->setText(QStringLiteral("4"));
        // The retrieve button stores the page in the same way, so the edited address has to arrive
        // here too.
        qobject_cast<QAbstractButton*>(page.Control(1524))->click();
        QCOMPARE(f.store.Serial[0].Address, std::wstring(L"4"));
        QVERIFY(f.site.started.empty());
        // No transfer will give back the bit the test took, so it is released here before the
        // document is destroyed.
        f.doc.Slot().Release(f.doc.Slot().Bits());
    }
};

// The macro supplies main with the application object that widgets need. The moc output is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(PagesTest)
#include "tst_pages.moc"
