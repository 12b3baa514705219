// The main window: start-up, menus and toolbar, page switching, the file commands with
// their refusals, the end-of-transfer refresh, and a picture of every page.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

#include "core/model/ShownSettings.h"
#include "core/util/Version.h"
#include "gui/app/AboutDialog.h"
#include "gui/pages/Logo.h"
#include "gui/pages/PageNumbers.h"
#include "gui/pages/SerialView.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

// Reads a line edit or a combo box alike, so the tests need not know which kind an id has. An id
// with neither, or with no control at all, gives a marker instead of a crash: a missing 1105 reads
// as "<no field 1105>", and the failed comparison then names the id.
QString FieldText(CPageView* page, int id) {
    QWidget* w = page->Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return QStringLiteral("<no field %1>").arg(id);
}

// Fills a field as a user typing would. A combo box is written through its line edit, so the text
// need not be in its list, but the box has to be editable, since lineEdit() is null otherwise. An
// id that is neither kind is left alone, and the check that follows in the test shows it.
void SetFieldText(CPageView* page, int id, const QString& text) {
    QWidget* w = page->Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    if (auto* c = qobject_cast<QComboBox*>(w)) c->lineEdit()->setText(text);  // typed
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers that
// care about the difference check for the file first.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Searches the whole tree under the frame by object name and returns null when there is no such
// action. Tests that go on to trigger or toggle the result rely on the name being right.
QAction* FindAction(CMainFrame& frame, const char* name) {
    return frame.findChild<QAction*>(QString::fromLatin1(name));
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Those that need the window start their own
// application with StartApp, change its page fields or its store, run a command, and then compare
// the page, the store, the file on disk and the message boxes collected in s.boxes.
class MainFrameTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. Without it the recent files
    // saved by one test could show up in the next, and aFailedSaveSaysSoAndKeepsTheOldFile expects
    // that list to be empty.
    void init() { UseFreshSettings(); }

    // Compares the window just after start with a second store that is reset here, so the expected
    // values follow ResetToDefaults and need no change when a default does. The fixed texts below
    // cover what the defaults do not decide: captions, hidden controls and the toolbar.
    void startupShowsTheSerialPageWithDefaults() {
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        QCOMPARE(frame.ActivePage(), frame.Page(kSerialPage));
        QCOMPARE(frame.windowTitle(), QStringLiteral("Untitled - BrennicSetup"));
        QCOMPARE(frame.size(), QSize(1024, 600));
        QCOMPARE(frame.StatusText(), QStringLiteral("Ready"));
        QVERIFY(s.boxes->empty());

        ConfigurationStore defaults;
        ResetToDefaults(defaults);
        CPageView* page = frame.Page(kSerialPage);
        for (size_t n = 0; n < kSerialRows.size(); ++n) {
            const SerialRowIds& r = kSerialRows[n];
            const SerialInput& d = defaults.Serial[n];
            // Measure is a number, and 1 alone counts as ticked; other values show as an empty
            // box.
            QCOMPARE(page->ControlAs<QCheckBox>(r.measure)->isChecked(), d.Measure == 1);
            QCOMPARE(FieldText(page, r.com), QString::fromStdWString(d.Port));
            QCOMPARE(FieldText(page, r.baudRate), QString::fromStdWString(d.BaudRate));
            QCOMPARE(FieldText(page, r.dataBits), QString::fromStdWString(d.DataBits));
            QCOMPARE(FieldText(page, r.parity), QString::fromStdWString(d.Parity));
            QCOMPARE(FieldText(page, r.stopBits), QString::fromStdWString(d.StopBits));
            QCOMPARE(FieldText(page, r.driver), QString::fromStdWString(d.Driver));
            QCOMPARE(FieldText(page, r.address), QString::fromStdWString(d.Address));
            // Before any retrieve the driver list offers NONE alone, and the profile has
            // left COM1 alone in the port column.
            auto* drivers = Box(page, r.driver);
            QCOMPARE(drivers->count(), 1);
            QCOMPARE(drivers->itemText(0), QStringLiteral("NONE"));
            auto* com = Box(page, r.com);
            QCOMPARE(com->count(), 1);
            QCOMPARE(com->itemText(0), QStringLiteral("COM1"));
        }
        // 1105 is the baud rate of the PC link and 1103 its port. Both sit outside the rows
        // checked in the loop above.
        QCOMPARE(FieldText(page, 1105), QStringLiteral("115200"));
        QCOMPARE(FieldText(page, 1103), QString());  // nothing probed, nothing stored
        // isHidden() reports whether the widget itself was hidden, so these three checks do not
        // depend on the window being on screen, as isVisible() would.
        QVERIFY(!page->Control(1581)->isHidden());   // logo
        QVERIFY(page->Control(1108)->isHidden());    // Select Device box and label
        QVERIFY(page->Control(1597)->isHidden());

        // The rows stand in toolbar order because the loop below compares by index. A button moved
        // in the window has to be moved here too.
        struct Button {
            const char* name;
            const char* caption;
            bool enabled;
        } buttons[] = {{"ID_32771", "Analog", false},  {"ID_32772", "Digital", false},
                       {"ID_32773", "Serial", true},   {"ID_32775", "Internal", true},
                       {"ID_32776", "Output", true},   {"ID_32777", "EWS", false},
                       {"ID_32778", "System", true},   {"ID_32779", "Modem", true},
                       {"ID_32774", "LiveView", true}, {"ID_32781", "Extra", false}};
        auto* toolbar = frame.findChild<QToolBar*>(QStringLiteral("MainToolBar"));
        QVERIFY(toolbar);
        // Separators are actions as well, so they are left out here to make the index of a button
        // match its row in the table.
        QList<QAction*> inOrder;
        for (QAction* a : toolbar->actions())
            if (!a->isSeparator()) inOrder << a;
        // A failed QCOMPARE returns from the test, so with fewer than ten buttons the loop below
        // never indexes past the end of the list.
        QCOMPARE(inOrder.size(), 10);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(inOrder[i]->objectName(), QString::fromLatin1(buttons[i].name));
            QCOMPARE(inOrder[i]->text(), QString::fromLatin1(buttons[i].caption));
            QCOMPARE(inOrder[i]->isEnabled(), buttons[i].enabled);
        }
        QCOMPARE(toolbar->actions().size(), 19);  // a separator between every two buttons
    }

    // The window is set up on the analog settings without making their page, and leaving
    // them stores them as the page would have: the page itself, shown and stored, against
    // StoreAnalogSettingsAsShown on the same values.
    void analogSettingsAreStoredAsTheirPageWould() {
        // Longer than the 32767 characters a QLineEdit holds by default, so the page has to cut
        // it. The last check of this test expects exactly that length.
        const std::wstring longText(40000, L'x');
        // Places a character outside the 16-bit range on the limit: 32766 units of y plus the two
        // UTF-16 units of U+1F600 make 32768, one more than a line edit takes, so the cut falls
        // inside the pair.
        std::wstring pairAtTheLimit(32766, L'y');
        pairAtTheLimit += L'\U0001F600';
        struct Case {
            const char* name;
            std::function<void(ConfigurationStore&)> change;
        };
        // Each case changes a store that was just reset, so it lists only what differs from the
        // defaults. The name goes into the failure message, as one loop runs all the cases.
        const std::vector<Case> cases{
            {"defaults", [](ConfigurationStore&) {}},
            {"flags out of range",
             [](ConfigurationStore& st) {
                 // A check box can give back just ticked or not ticked, so numbers such as 2 or -1
                 // cannot survive a trip through the page. The function under test has to reduce
                 // them in the same way.
                 st.Analog[0].Measure = 2;
                 st.Analog[1].Vect = -1;
                 st.Analog[0].Ratio = 3;  // the plain rows show no ratio
                 st.Analog[9].Ratio = 7;
                 st.Analog[9].Vect = 5;  // nor the ranged rows a vector flag
                 st.Analog[19].Measure = 1;
                 st.Pc.SetSystemTime = 9;
             }},
            {"long and odd texts",
             [&](ConfigurationStore& st) {
                 st.Analog[2].Sensor = longText;
                 st.Analog[3].Output = pairAtTheLimit;
                 // The length 7 is given because the text has a null character inside: a, line
                 // feed, b, tab, c, null, d. Without it the string would end after the c.
                 st.Analog[10].Polarity = std::wstring(L"a\nb\tc\0d", 7);
                 // 0xD800 is half of a surrogate pair standing alone, which is not a valid
                 // character.
                 st.Analog[11].Range = std::wstring{L'r', static_cast<wchar_t>(0xD800), L's'};
                 // Mixes a value just past 0x10FFFF, the last Unicode code point, with an ordinary
                 // accented letter and a character that takes two UTF-16 units, so each kind of
                 // conversion is met in one string.
                 st.Analog[12].Poly = std::wstring{static_cast<wchar_t>(0x110000), L'\u00e9', L'\U00010348'};
                 // Puts the value past the Unicode range in place 32767, the last one a line edit
                 // has room for, so conversion and cutting meet at the same character.
                 st.Analog[13].Sensor = std::wstring(32766, L'z') + static_cast<wchar_t>(0x110000);
                 st.Pc.DeviceModel = longText;
                 // The blanks around the number show whether the page and the function treat
                 // surrounding space alike.
                 st.Pc.PcBaudRate = L" 9600 ";
             }},
            {"empty port, devices and COM ports offered",
             [](ConfigurationStore& st) {
                 st.Pc.PcComPort.clear();
                 // The entries are set out of order, 12 before 2 and ttyUSB1 before the by-id
                 // names, so a pick that merely took the first one entered would be noticed.
                 st.Pc.ComPortAvailable[12] = 1;
                 st.Pc.ComPortAvailable[2] = 1;
                 st.Pc.SerialDevices = {L"/dev/ttyUSB1", L"/dev/serial/by-id/Zed", L"/dev/serial/by-id/abc"};
             }},
            {"empty port, COM ports only",
             [](ConfigurationStore& st) {
                 st.Pc.PcComPort.clear();
                 // Indexes 2 and 12 are used because they sort differently as numbers and as text,
                 // where 12 comes before 2. With no serial devices set, the choice rests on the
                 // COM ports.
                 st.Pc.ComPortAvailable[2] = 1;
                 st.Pc.ComPortAvailable[12] = 1;
             }},
            {"empty port, nothing offered", [](ConfigurationStore& st) { st.Pc.PcComPort.clear(); }},
            {"a port set stays",
             [](ConfigurationStore& st) {
                 // The port is already set here, so the one on offer must not replace it. This
                 // case has to stay last, because the check after the loop reads its port from the
                 // store.
                 st.Pc.PcComPort = L"/dev/ttyACM0";
                 st.Pc.ComPortAvailable[1] = 1;
             }},
        };
        StartedApp s = StartApp();
        CPageView* analog = s.Frame().Page(kAnalogPage);
        for (const Case& c : cases) {
            // A fresh store for every case keeps the changes of one from leaking into the next.
            ConfigurationStore values;
            ResetToDefaults(values);
            c.change(values);
            {
                // The lock covers just the copy into the shared store and is released at the end
                // of the block, before the page is loaded.
                auto lock = s.Doc().LockStore();
                s.Store() = values;
            }
            // Loads the page from the store, and UpdateData(true) then writes it back. What the
            // store holds afterwards is therefore what the controls could keep of the values, and
            // that is the reference for the function.
            analog->OnInitialUpdate();
            QVERIFY2(analog->UpdateData(true), c.name);
            // Starts from the values before the page touched them, so the function does its own
            // conversion and is not handed a result the page has already cleaned up.
            ConfigurationStore expected = values;
            StoreAnalogSettingsAsShown(expected);
            for (size_t i = 0; i < expected.Analog.size(); ++i) {
                const AnalogChannel& got = s.Store().Analog[i];
                const AnalogChannel& want = expected.Analog[i];
                // Channels are counted from 1 in the message, so index 0 is reported as AIN1.
                const QByteArray where = QByteArray(c.name) + ", AIN" + QByteArray::number(i + 1);
                QVERIFY2(got.Measure == want.Measure && got.Ratio == want.Ratio && got.Vect == want.Vect,
                         where.constData());
                QVERIFY2(got.Range == want.Range && got.Polarity == want.Polarity, where.constData());
                QVERIFY2(got.Sensor == want.Sensor && got.Poly == want.Poly && got.Output == want.Output,
                         where.constData());
            }
            const PcLink& got = s.Store().Pc;
            const PcLink& want = expected.Pc;
            QVERIFY2(got.PcComPort == want.PcComPort, c.name);
            QVERIFY2(got.PcBaudRate == want.PcBaudRate && got.DeviceModel == want.DeviceModel, c.name);
            QVERIFY2(got.SetSystemTime == want.SetSystemTime, c.name);
        }
        // The cases do reach what the page changes.
        QCOMPARE(s.Store().Pc.PcComPort, std::wstring(L"/dev/ttyACM0"));
        // Checks the function without any page, against fixed results. If the page and the
        // function both left the values alone, the comparisons above would still agree, but these
        // would fail.
        ConfigurationStore odd;
        odd.Pc.ComPortAvailable[12] = 1;
        odd.Pc.ComPortAvailable[2] = 1;
        odd.Pc.SerialDevices = {L"/dev/ttyUSB1", L"/dev/serial/by-id/Zed", L"/dev/serial/by-id/abc"};
        odd.Analog[0].Measure = 2;
        odd.Analog[2].Sensor = longText;
        StoreAnalogSettingsAsShown(odd);
        // The port was empty, so one of the offered names is filled in. Of the three devices it is
        // by-id/abc, ahead of by-id/Zed, although a capital Z has a lower character code than a
        // small a.
        QCOMPARE(odd.Pc.PcComPort, std::wstring(L"/dev/serial/by-id/abc"));
        // Measure was 2, which is not 1, so it shows as not ticked and is stored as 0.
        QCOMPARE(odd.Analog[0].Measure, 0);
        QCOMPARE(odd.Analog[2].Sensor.size(), size_t{32767});
    }

    void menusHaveTheirItemsShortcutsAndStates() {
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        QStringList menus;
        for (QAction* a : frame.menuBar()->actions()) menus << a->text();
        QCOMPARE(menus, (QStringList{"&File", "&Edit", "&View", "&Go", "&Tools", "&Help"}));

        // The texts are compared whole, with the ampersand that marks the access key and the part
        // after the tab that a menu shows in its shortcut column. The Edit items carry key names
        // in the text but no shortcut on the action, hence their empty third column.
        struct Item {
            const char* name;
            const char* text;
            const char* shortcut;
            bool enabled;
        } items[] = {{"ID_FILE_NEW", "&New", "Ctrl+N", true},
                     {"ID_FILE_OPEN", "&Open...", "Ctrl+O", true},
                     {"ID_FILE_SAVE", "&Save", "Ctrl+S", true},
                     {"ID_FILE_SAVE_AS", "Save &As...", "", true},
                     {"ID_FILE_PRINT", "&Print...\tCtrl+P", "Ctrl+P", true},
                     {"ID_FILE_PRINT_PREVIEW", "Print Pre&view", "", true},
                     {"ID_FILE_PRINT_SETUP", "P&rint Setup...", "", true},
                     {"ID_APP_EXIT", "E&xit", "", true},
                     {"ID_EDIT_UNDO", "&Undo\tCtrl+Z", "", false},
                     {"ID_EDIT_CUT", "Cu&t\tCtrl+X", "", false},
                     {"ID_EDIT_COPY", "&Copy\tCtrl+C", "", false},
                     {"ID_EDIT_PASTE", "&Paste\tCtrl+V", "", false},
                     {"ID_VIEW_TOOLBAR", "&Toolbar", "", true},
                     {"ID_VIEW_STATUS_BAR", "&Status Bar", "", true},
                     {"ID_TOOLS_SERVICE_CONSOLE", "Service &Console...", "", true},
                     {"ID_APP_ABOUT", "&About BrennicSetup...", "", true}};
        for (const auto& item : items) {
            QAction* a = FindAction(frame, item.name);
            QVERIFY2(a, item.name);
            QCOMPARE(a->text(), QString::fromLatin1(item.text));
            // An empty text makes an empty key sequence, so the same line also proves that an item
            // has no shortcut.
            QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut)));
            QCOMPARE(a->isEnabled(), item.enabled);
        }

        frame.show();
        auto* toolbar = frame.findChild<QToolBar*>(QStringLiteral("MainToolBar"));
        // toggle() flips the state, so the first call hides a toolbar that was shown and the
        // second one, further down, has to bring the same toolbar back.
        FindAction(frame, "ID_VIEW_TOOLBAR")->toggle();
        QVERIFY(toolbar->isHidden());
        FindAction(frame, "ID_VIEW_STATUS_BAR")->toggle();
        QVERIFY(frame.statusBar()->isHidden());
        FindAction(frame, "ID_VIEW_TOOLBAR")->toggle();
        QVERIFY(!toolbar->isHidden());

        // The status bar may hold other labels, so the panes are picked by the start of their
        // object name. The comparison also fixes their order.
        QStringList panes;
        for (QLabel* l : frame.statusBar()->findChildren<QLabel*>())
            if (l->objectName().startsWith(QStringLiteral("Indicator"))) panes << l->text();
        QCOMPARE(panes, (QStringList{"CAP", "NUM", "SCRL"}));
    }

    void aMissingDisplayIsNamedUnlessOneIsThere_data() {
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("missing");
        QTest::newRow("none") << QByteArray() << QByteArray() << QByteArray() << true;
        // These values are empty but not null, which stands for a variable that is set to nothing.
        // It has to count as missing just like one that is not set.
        QTest::newRow("all empty") << QByteArray("") << QByteArray("") << QByteArray("") << true;
        QTest::newRow("X") << QByteArray(":0") << QByteArray() << QByteArray() << false;
        QTest::newRow("Wayland") << QByteArray() << QByteArray("wayland-0") << QByteArray() << false;
        QTest::newRow("platform chosen") << QByteArray() << QByteArray() << QByteArray("offscreen") << false;
    }
    // Runs once per row above. An empty text means that a display or a platform was found, so the
    // text must be filled exactly when the row says missing.
    void aMissingDisplayIsNamedUnlessOneIsThere() {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, platform);
        QFETCH(bool, missing);
        // constData() of a null QByteArray points to an empty string and not to null, so without
        // this step the row "none" would test the same thing as "all empty".
        auto orNull = [](const QByteArray& v) { return v.isNull() ? nullptr : v.constData(); };
        const QString text = MissingDisplayText(orNull(display), orNull(wayland), orNull(platform));
        QCOMPARE(!text.isEmpty(), missing);
        if (missing) {
            QVERIFY(text.contains(QStringLiteral("DISPLAY nor WAYLAND_DISPLAY")));
            QVERIFY(text.contains(QStringLiteral("brennicsetup-cli")));
        }
    }

    void aboutBoxShowsNameVersionAndOk() {
        AboutDialog about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About BrennicSetup"));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("AboutText"))->text(),
                 QStringLiteral("BrennicSetup, Version 2.2"));
        const QString build = about.findChild<QLabel*>(QStringLiteral("AboutBuild"))->text();
        // Accepts either text depending on the build description compiled in, so the test passes
        // both inside a git checkout and outside one.
        QVERIFY2(kBuildDescription[0] == '\0' ? build == QStringLiteral("Build outside a git checkout")
                                               : build == QStringLiteral("Build ") + QString::fromUtf8(kBuildDescription),
                 qPrintable(build));
        QStringList buttons;
        for (QPushButton* b : about.findChildren<QPushButton*>()) buttons << b->text();
        QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    }

    // The window icon is painted when a size is asked for: every size it offers comes out
    // square, opaque in the middle (the mark's post) and clear in the corners (rounded).
    void theWindowIconPaintsEverySizeItOffers() {
        const QIcon icon = AppIcon();
        const QList<QSize> sizes = icon.availableSizes();
        QCOMPARE(sizes.size(), 7);
        QCOMPARE(sizes.front(), QSize(16, 16));
        QCOMPARE(sizes.back(), QSize(256, 256));
        for (const QSize& size : sizes) {
            // Asking for the pixmap is what makes the icon paint. The size is compared first,
            // because the pixel positions below are worked out from the size asked for: 16 by 16
            // is probed at 8, 8.
            const QImage image = icon.pixmap(size).toImage();
            QCOMPARE(image.size(), size);
            QCOMPARE(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255);
            // Allows some alpha, up to a quarter of the full 255, because a smoothed round corner
            // may leave a faint trace in the outermost pixel.
            QVERIFY(qAlpha(image.pixel(0, 0)) < 64);
        }
        const QIcon copy = icon;  // a copy paints the same
        QCOMPARE(copy.pixmap(QSize(48, 48)).toImage(), icon.pixmap(QSize(48, 48)).toImage());
    }

    // Follows values both ways: from the fields into the store when the page is left, and from the
    // store into the fields when it is shown again. Three kinds of control are changed, an edit
    // field, a combo box and a check box.
    void switchingStoresTheOldPageAndLoadsTheNew() {
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        CPageView* serial = frame.Page(kSerialPage);
        SetFieldText(serial, 1397, QStringLiteral("17"));
        SetFieldText(serial, 1009, QStringLiteral("MyDriver"));
        serial->ControlAs<QCheckBox>(1425)->setChecked(true);
        SetFieldText(serial, 1105, QStringLiteral("9600"));

        FindAction(frame, "ID_32778")->trigger();  // System
        QCOMPARE(frame.ActivePage(), frame.Page(kSystemPage));
        QCOMPARE(s.Store().Serial[0].Address, std::wstring(L"17"));
        QCOMPARE(s.Store().Serial[0].Driver, std::wstring(L"MyDriver"));
        QCOMPARE(s.Store().Serial[7].Measure, 1);
        QCOMPARE(s.Store().Pc.PcBaudRate, std::wstring(L"9600"));
        // The PC COM group shows the same link settings on every page.
        QCOMPARE(FieldText(frame.Page(kSystemPage), 1105), QStringLiteral("9600"));

        // Has to be written while another page is shown. Leaving the serial page stores its
        // fields, so a value put in the store before that would be overwritten with the old text.
        s.Store().Serial[1].Address = L"42";
        frame.SwitchView(kSerialPage);
        QCOMPARE(FieldText(serial, 1066), QStringLiteral("42"));
        QCOMPARE(FieldText(serial, 1397), QStringLiteral("17"));
        QCOMPARE(FieldText(serial, 1009), QStringLiteral("MyDriver"));  // not in the list, still shown

        // A page number without a page stores the shown page and changes nothing else.
        SetFieldText(serial, 1397, QStringLiteral("18"));
        frame.SwitchView(11);
        QCOMPARE(frame.ActivePage(), serial);
        QCOMPARE(s.Store().Serial[0].Address, std::wstring(L"18"));
    }

    // Takes one file through the whole cycle: saved under a new name, saved again, dropped by New
    // and opened again. New in the middle matters, since without it the values found after opening
    // could simply be those typed at the start.
    void saveOpenAndNewRoundTrip() {
        TestFolder dir;
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        CPageView* serial = frame.Page(kSerialPage);
        SetFieldText(serial, 1406, QStringLiteral("5"));
        SetFieldText(serial, 1023, QStringLiteral("SDI12"));

        // Save with no name asks for one.
        const QString path = dir.FilePath(QStringLiteral("site.txt"));
        int asked = 0;
        // Stands in for the file dialog, which would wait for a user. The counter shows how often
        // the window asked, and an Open request would get an empty name instead of the path.
        frame.SetFileChooser([&](CMainFrame::FileDialogKind kind) {
            ++asked;
            return kind == CMainFrame::FileDialogKind::SaveAs ? path : QString();
        });
        QVERIFY(FindAction(frame, "ID_FILE_SAVE") != nullptr);
        FindAction(frame, "ID_FILE_SAVE")->trigger();
        QCOMPARE(asked, 1);
        QVERIFY(QFile::exists(path));
        QCOMPARE(frame.windowTitle(), QStringLiteral("site.txt - BrennicSetup"));
        QCOMPARE(frame.RecentFiles(), QStringList{QFileInfo(path).absoluteFilePath()});
        QVERIFY(FindAction(frame, "ID_FILE_MRU_FILE1"));
        QVERIFY(ReadAll(path).contains("SDI12"));

        // A second Save uses the name without asking.
        FindAction(frame, "ID_FILE_SAVE")->trigger();
        QCOMPARE(asked, 1);

        QVERIFY(frame.FileNew());
        // Lets anything the command has queued on the event loop run before the title and the
        // fields are read.
        QCoreApplication::processEvents();
        QCOMPARE(frame.windowTitle(), QStringLiteral("Untitled - BrennicSetup"));
        QCOMPARE(FieldText(serial, 1406), QString());
        ConfigurationStore defaults;
        ResetToDefaults(defaults);
        QCOMPARE(s.Store().Serial[2].Driver, defaults.Serial[2].Driver);

        // Open while the modem page is shown ends on the serial page, filled from the file.
        frame.SwitchView(kModemPage);
        QVERIFY(frame.OpenFile(path));
        QCoreApplication::processEvents();
        QCOMPARE(frame.ActivePage(), serial);
        QCOMPARE(FieldText(serial, 1406), QStringLiteral("5"));
        QCOMPARE(FieldText(serial, 1023), QStringLiteral("SDI12"));
        QCOMPARE(frame.windowTitle(), QStringLiteral("site.txt - BrennicSetup"));
        QVERIFY(s.boxes->empty());

        // The recent list holds four, newest first.
        for (int i = 0; i < 5; ++i) QVERIFY(frame.SaveFile(dir.FilePath(QStringLiteral("f%1.txt").arg(i))));
        // With site.txt, six names have been saved by now. Newest first they are f4, f3, f2, f1,
        // f0 and site.txt, so a list of four ends at f1.
        QStringList recent = frame.RecentFiles();
        QCOMPARE(recent.size(), 4);
        QCOMPARE(QFileInfo(recent.first()).fileName(), QStringLiteral("f4.txt"));
        QCOMPARE(QFileInfo(recent.last()).fileName(), QStringLiteral("f1.txt"));
        QCOMPARE(FindAction(frame, "ID_FILE_MRU_FILE1")->text(), QStringLiteral("&1 f4.txt"));
    }

    // The same SaveFile and OpenFile are used as for setup files, with a name ending in .json. A
    // phone number serves as the proof because, of the two formats, the snapshot alone carries it.
    void snapshotsOpenAndSaveThroughTheSameCommands() {
        TestFolder dir;
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        s.Store().Modem.SmsNumbers[3] = L"+4912345";  // a field setup files do not carry
        const QString path = dir.FilePath(QStringLiteral("full.json"));
        QVERIFY(frame.SaveFile(path));
        QVERIFY(frame.FileNew());
        // Cleared by hand, so the number checked below can have come from nowhere but the file,
        // whatever New does with this field.
        s.Store().Modem.SmsNumbers[3] = L"";
        QVERIFY(frame.OpenFile(path));
        QCOMPARE(s.Store().Modem.SmsNumbers[3], std::wstring(L"+4912345"));
        QCOMPARE(frame.windowTitle(), QStringLiteral("full.json - BrennicSetup"));
    }

    // While a transfer holds its bit in the slot, the worker owns the store and New, Open and Save
    // must all leave it alone. Each pass takes one of the three bits, tries the three commands and
    // looks for any trace of them in the store, the file and the boxes.
    void transfersRefuseNewOpenAndSave() {
        TestFolder dir;
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        const QString path = dir.FilePath(QStringLiteral("kept.txt"));
        SetFieldText(frame.Page(kSerialPage), 1397, QStringLiteral("1"));
        QVERIFY(frame.SaveFile(path));
        const QByteArray before = ReadAll(path);

        for (uint32_t bit : {kRetrieveBit, kSendBit, kSetDefaultBit}) {
            s.boxes->clear();
            // Frees whatever the slot holds, so the bit of the previous pass cannot be the reason
            // for a refusal in this one.
            s.Doc().Slot().Release(s.Doc().Slot().Bits());
            QVERIFY(s.Doc().Slot().TryTake(bit));
            // A text no command would write. If New, Open or a store of the page went through, the
            // address would change to something else.
            s.Store().Serial[0].Address = L"worker wrote this";
            QVERIFY(!frame.FileNew());  // silently
            QVERIFY(s.boxes->empty());
            QCOMPARE(s.Store().Serial[0].Address, std::wstring(L"worker wrote this"));

            QVERIFY(!frame.OpenFile(path));
            QCOMPARE(s.Store().Serial[0].Address, std::wstring(L"worker wrote this"));

            // Makes the page differ from both the store and the file, which holds 1, so a save
            // that went through even halfway would show in one of them.
            SetFieldText(frame.Page(kSerialPage), 1397, QStringLiteral("2"));
            QVERIFY(!frame.SaveFile(path));
            QCOMPARE(ReadAll(path), before);
            // The page was not stored either: saving writes nothing while a transfer runs.
            QCOMPARE(s.Store().Serial[0].Address, std::wstring(L"worker wrote this"));

            // One box comes from Open and one from Save; New refuses without a word.
            QCOMPARE(s.boxes->size(), size_t{2});
            for (const auto& box : *s.boxes) {
                QCOMPARE(box.caption, QStringLiteral("Error Message"));
                QCOMPARE(box.icon, BoxIcon::Error);
            }
            QVERIFY(s.boxes->back().text.contains(QStringLiteral("kept.txt was not saved")));
        }

        // While only the live reading runs, files work but New does not.
        s.boxes->clear();
        QVERIFY(frame.Page(kLivePage));  // reading is started from the live page, which is made by then
        s.Doc().Slot().Release(s.Doc().Slot().Bits());
        QVERIFY(s.Doc().Slot().TryTake(kLiveBit));
        QVERIFY(!frame.FileNew());
        QVERIFY(frame.SaveFile(path));
        QVERIFY(s.boxes->empty());
        // Opening sets every page up again, and the live page's refresh ends the reading.
        QVERIFY(frame.OpenFile(path));
        QCOMPARE(s.boxes->size(), size_t{1});
        QCOMPARE(s.boxes->front().text, QStringLiteral("LiveView Stopped"));
        // The slot is free again once the reading has ended, which is why New succeeds on the next
        // line after being refused above.
        QCOMPARE(s.Doc().Slot().Bits(), 0u);
        QVERIFY(frame.FileNew());
    }

    void savedFilesKeepTheSecretsForTheUser() {
        TestFolder dir;
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        // With this mask a plainly created file would get mode 0644, so the 0600 expected below
        // has to come from the save itself and not from the settings of whoever runs the test.
        const mode_t oldMask = ::umask(022);
        auto mode = [](const QString& path) {
            struct stat st{};
            // lstat looks at the name itself and does not follow a link. The mask drops the file
            // type and keeps the permission bits, and a file that is not there gives 0, which
            // matches none of the expected modes.
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
        };
        // New files are the user's alone, with or without a PIN in them yet.
        const QString plain = dir.FilePath(QStringLiteral("plain.txt"));
        QVERIFY(frame.SaveFile(plain));
        QCOMPARE(mode(plain), 0600u);
        // A file others could read is narrowed once it holds the PIN.
        QVERIFY(::chmod(QFile::encodeName(plain).constData(), 0644) == 0);
        QVERIFY(frame.SaveFile(plain));
        // Without a PIN in the file, a mode the user has widened is kept. The next save, with the
        // PIN set, is the one that takes it back to 0600.
        QCOMPARE(mode(plain), 0644u);
        s.Store().Modem.ModemPIN = L"4711";
        QVERIFY(frame.SaveFile(plain));
        QCOMPARE(mode(plain), 0600u);
        ::umask(oldMask);

        if (::geteuid() != 0) return;  // another user's link needs root (chown)
        const QString profile = dir.FilePath(QStringLiteral("profile"));
        // Creates an empty file as the target of the link. Its size is checked at the end: still 0
        // means that nothing was written through the link.
        QFile(profile).open(QIODevice::WriteOnly);
        const QString planted = dir.FilePath(QStringLiteral("planted.txt"));
        QVERIFY(QFile::link(profile, planted));
        // lchown changes the owner of the link and leaves the target as it is. The number just has
        // to differ from the user running the test, which is root here.
        QCOMPARE(::lchown(QFile::encodeName(planted).constData(), 4321, 4321), 0);
        s.boxes->clear();
        QVERIFY(!frame.SaveFile(planted));
        QCOMPARE(s.boxes->size(), size_t{1});
        QCOMPARE(s.boxes->front().text,
                 QStringLiteral(
                     "planted.txt was not saved.\ncannot save through %1: it is a link owned by another user")
                     .arg(planted));
        QCOMPARE(QFileInfo(profile).size(), qint64{0});
    }

    void aFailedSaveSaysSoAndKeepsTheOldFile() {
        TestFolder dir;
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        // The folder does not exist, so the file cannot be created. The title and the recent list
        // must stay as they were, because both name files that were really saved or opened.
        QVERIFY(!frame.SaveFile(dir.FilePath(QStringLiteral("missing/folder/x.txt"))));
        QCOMPARE(s.boxes->size(), size_t{1});
        QVERIFY(s.boxes->front().text.startsWith(QStringLiteral("x.txt was not saved.")));
        QCOMPARE(frame.windowTitle(), QStringLiteral("Untitled - BrennicSetup"));
        QVERIFY(frame.RecentFiles().isEmpty());

        s.boxes->clear();
        QVERIFY(!frame.OpenFile(dir.FilePath(QStringLiteral("nothing-here.txt"))));
        QCOMPARE(s.boxes->size(), size_t{1});
        QCOMPARE(s.boxes->front().caption, QStringLiteral("Error Message"));
    }

    // The first application writes a file with a value in it, and the second is started with that
    // file and a port. The value has to be on the page at the end, which it would not be if New
    // ran after the opening.
    void aFileOnTheCommandLineIsOpenedAfterNew() {
        TestFolder dir;
        const QString path = dir.FilePath(QStringLiteral("start.txt"));
        {
            // This application lives in its own block so that it is gone before the second one
            // starts below.
            StartedApp s = StartApp();
            SetFieldText(s.Frame().Page(kSerialPage), 1411, QStringLiteral("9"));
            QVERIFY(s.Frame().SaveFile(path));
        }
        QString error;
        auto options = CArdvelSetupApp::ParseCommandLine(
            {QStringLiteral("--port"), QStringLiteral("/dev/pts/77"), path}, &error);
        QVERIFY2(options, qPrintable(error));
        QCOMPARE(options->file, path);
        QCOMPARE(options->port, QStringLiteral("/dev/pts/77"));
        // One file can be opened at start, so a second name makes the parser return nothing.
        QVERIFY(
            !CArdvelSetupApp::ParseCommandLine({QStringLiteral("a.txt"), QStringLiteral("b.txt")}, &error));
        for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
            auto asked = CArdvelSetupApp::ParseCommandLine({help}, &error);
            QVERIFY2(asked && asked->showHelp, qPrintable(help));
        }

        StartedApp s = StartApp(*options);
        CPageView* serial = s.Frame().Page(kSerialPage);
        QCOMPARE(s.Frame().ActivePage(), serial);
        QCOMPARE(FieldText(serial, 1411), QStringLiteral("9"));
        QCOMPARE(FieldText(serial, 1103), QStringLiteral("/dev/pts/77"));
        QCOMPARE(s.Frame().windowTitle(), QStringLiteral("start.txt - BrennicSetup"));
    }

    void theEndOfATransferRefreshesTheShownPage() {
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        {
            // The store is written under its lock, as a worker would do it, and the lock is
            // released before the end of the transfer is reported.
            auto lock = s.Doc().LockStore();
            s.Store().Serial[4].Address = L"retrieved";
            s.Store().SerialDriverTable[0] = {1, 1, L"ATMOS"};
            s.Store().SerialDriverTable[1] = {2, 0, L"Temp"};
            s.Store().SerialDriverTable[2] = {0, 0, L""};
        }
        // Only queues the refresh. The field is therefore still empty on the next check and filled
        // after processEvents() has run the queue.
        s.app->Host().TransferEnded();
        CPageView* serial = frame.Page(kSerialPage);
        QCOMPARE(FieldText(serial, 1069), QString());  // queued, not yet carried out
        QCoreApplication::processEvents();
        QCOMPARE(FieldText(serial, 1069), QStringLiteral("retrieved"));
        auto* drivers = Box(serial, 1037);
        // Three entries were written but two are offered. Temp has 0 as its second number and is
        // left out, the empty entry adds nothing, and NONE is in the list without being in the
        // table.
        QCOMPARE(drivers->count(), 2);
        QCOMPARE(drivers->itemText(0), QStringLiteral("ATMOS"));
        QCOMPARE(drivers->itemText(1), QStringLiteral("NONE"));
    }

    void tabFollowsTheBindingOrder() {
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        frame.show();
        // Keyboard focus belongs to the active window, so pressing Tab before the window is active
        // would make focusWidget() unreliable.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        CPageView* serial = frame.Page(kSerialPage);
        serial->Control(1393)->setFocus();
        // The ids are listed in the order Tab should visit them after 1393. They do not rise
        // steadily, so sorting them would break the test.
        const int expected[] = {1008, 1394, 1395, 1396, 1006, 1009, 1397, 1398};
        for (int id : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QWidget* control = serial->Control(id);
            // The focus may sit on a child of the control, such as the line edit inside a combo
            // box, so the parent is accepted as well.
            QVERIFY2(focus == control || (focus && focus->parentWidget() == control),
                     qPrintable(QString::number(id)));
        }
    }

    // Shows every page in turn and saves pictures for a person to look at. The test itself checks
    // that each page comes up under its number and that the files can be written, not what the
    // pictures contain.
    void everyPageIsGrabbedForReview() {
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Creates missing parent folders too and does not mind a folder that is already there.
        // SCREENSHOT_DIR has to be a string literal, because the file names below are joined to it
        // at compile time.
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        for (int page = 1; page <= kPageCount; ++page) {
            frame.SwitchView(page);
            // Controls the device profile hid give their room back over a few passes.
            QTest::qWait(30);
            QCOMPARE(frame.ActivePage()->PageNumber(), page);
            // The number is padded to two digits, so page 3 becomes page03.png and the files sort
            // in page order.
            const QString file =
                QStringLiteral(SCREENSHOT_DIR "/page%1.png").arg(page, 2, 10, QLatin1Char('0'));
            QVERIFY(frame.grab().save(file));
            // The whole form as well, beyond what the window shows without scrolling.
            const QString full =
                QStringLiteral(SCREENSHOT_DIR "/page%1-form.png").arg(page, 2, 10, QLatin1Char('0'));
            QVERIFY(frame.ActivePage()->grab().save(full));
        }
        AboutDialog about(&frame);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QVERIFY(about.grab().save(QStringLiteral(SCREENSHOT_DIR "/about.png")));
    }
};

// Supplies main() with a QApplication and runs the slots above. The class is declared in a source
// file and uses Q_OBJECT, so the generated moc file has to be included after it.
QTEST_MAIN(MainFrameTest)
#include "tst_mainframe.moc"
