// Unsaved edits: what marks the document modified (only the user's input and a restored
// backup), the star in the title, what clears the mark (save, open, New, a transfer that
// ended well), and the question every action that would lose the edits asks first.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "core/backup/Backups.h"
#include "core/model/Snapshot.h"
#include "gui/app/BackupActions.h"
#include "gui/app/RestoreBackupDialog.h"
#include "gui/pages/OutputView.h"
#include "gui/pages/PageNumbers.h"
#include "gui/pages/SerialView.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

// The serial page's fields the tests type into and click.
constexpr int kAddress1 = 1397;  // Serial[0].Address
// A check box, clicked in the tests and not typed into.
constexpr int kMeasure2 = 1398;  // Serial[1].Measure
// A drop-down that can also be typed into, so the tests use it both ways.
constexpr int kBaud2 = 1399;     // Serial[1].BaudRate
constexpr int kSerialSend = 1523;
constexpr int kSerialRetrieve = 1524;
// This field and the Set Default button below are on the system page, so a test has to switch to
// that page before it uses them.
constexpr int kSystemName = 1526;
constexpr int kSetDefault = 1582;

// Returns the raw bytes, so that two states of a file can be compared exactly. A file that cannot
// be opened reads as empty.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Searches by object name, which does not depend on the menu's wording. Null when there is no such
// action.
QAction* FindAction(CMainFrame& frame, const QString& name) {
    return frame.findChild<QAction*>(name);
}

// Typed by the user, key by key.
void Type(CPageView* page, int id, const QString& text) {
    QWidget* w = page->Control(id);
    // A drop-down is typed into through its line edit. One that is not editable has none, and the
    // check below then fails with the control's number.
    if (auto* box = qobject_cast<QComboBox*>(w)) w = box->lineEdit();
    auto* edit = qobject_cast<QLineEdit*>(w);
    // A failed check returns from this helper only. The failure is recorded, but the calling test
    // goes on with its next line.
    QVERIFY2(edit, qPrintable(QString::number(id)));
    // With everything selected the first key replaces the old text, so the field ends up with
    // exactly the given text.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The star belongs to the name, so callers pass it along: "site.txt*" gives "site.txt* -
// BrennicSetup".
QString Title(const QString& name) {
    return QStringLiteral("%1 - BrennicSetup").arg(name);
}

// A configuration far from the defaults in every kind of field the pages show, and with
// values the pages write back in their own form (a speed of their list, the port left to
// the first one offered): showing it must still leave it unmodified.
ConfigurationStore OddConfiguration() {
    ConfigurationStore st;
    // Starts from the defaults, so the fields not set below hold valid values and only the listed
    // ones are unusual.
    ResetToDefaults(st);
    st.System.Name = L"SITE7_N";
    st.System.MeasInterval = 17;
    st.System.Vref = 2.4999999f;
    st.Serial[0].Address = L"7";
    st.Serial[1].Measure = 1;
    st.Serial[1].BaudRate = L"9600";
    st.Serial[4].Parity = L"Even";
    st.Analog[0].Measure = 1;
    st.Analog[9].Measure = 1;
    st.Output[0].Input = L"SIN2";
    st.Output[0].Alias = L"wind";
    st.Output[3].Input = L"AIN7";
    st.Warning[1].Input = L"OUT3";
    st.Warning[1].Type = L"MORE";
    st.Modem.SmsNumbers[3] = L"+4912345";
    st.Modem.ModemPIN = L"4711";
    st.Pc.PcComPort = L"";
    return st;
}

}  // namespace

// The data folder is shared by all tests of the class, while each test starts its own application
// with fresh settings. A test that needs a certain set of backups has to clear the folder itself.
class UnsavedEditsTest : public QObject {
    Q_OBJECT
private:
    TestFolder m_data;
    // The backup folder below the data home that initTestCase sets. Backups written here are the
    // ones the restore dialog offers.
    QString BackupRoot() const { return m_data.FilePath(QStringLiteral("brennicsetup/backups")); }

private slots:
    void initTestCase() {
        QVERIFY(m_data.IsValid());
        // Set once, before the first application starts, so that backups are written to and read
        // from the temporary folder and the user's own are left alone.
        qputenv("XDG_DATA_HOME", m_data.Path().toLocal8Bit());
    }
    void init() { UseFreshSettings(); }

    void showingAConfigurationMarksNothing() {
        TestFolder dir;
        const QString snapshot = dir.FilePath(QStringLiteral("odd.json"));
        const QString setup = dir.FilePath(QStringLiteral("odd.txt"));
        {
            // The inner block ends this application before the ones under test start, so only the
            // two files carry over.
            StartedApp maker = StartApp();
            maker.Store() = OddConfiguration();
            // The store was changed behind the page's back. This brings the new values into the
            // page's fields before the save, so that the fields and the store agree.
            maker.Frame().ActivePage()->UpdateData(false);
            QVERIFY(maker.Frame().SaveFile(snapshot));
            QVERIFY(maker.Frame().SaveFile(setup));
        }
        // The same configuration goes through both file formats, as a snapshot and as a setup
        // text, and neither may come up modified.
        for (const QString& path : {snapshot, setup}) {
            StartOptions options;
            options.file = path;
            StartedApp s = StartApp(options);
            CMainFrame& frame = s.Frame();
            frame.SetAdvancedPages(true);
            QVERIFY(!s.Doc().IsModified());
            // Every page shown, left and shown again; a refresh as after a retrieve.
            for (int round = 0; round < 2; ++round)
                for (int page = 1; page <= kPageCount; ++page) {
                    // Switching also leaves the page shown before, which is when values a page
                    // writes back in its own form could differ from the loaded ones.
                    frame.SwitchView(page);
                    QCOMPARE(frame.ActivePage()->PageNumber(), page);
                }
            // Calls the host directly, as at the end of a transfer but without one. The events are
            // processed next so that whatever was queued has run before the mark is checked.
            s.app->Host().TransferEnded();
            QCoreApplication::processEvents();
            frame.SwitchView(kSerialPage);
            // Writes the page's fields into the store although nobody typed. The write alone must
            // not count as an edit.
            frame.SaveActivePage();
            QVERIFY2(!s.Doc().IsModified(), qPrintable(path));
            QCOMPARE(frame.windowTitle(), Title(QFileInfo(path).fileName()));
            // So nothing is asked before the window closes.
            QVERIFY(frame.close());
            // The window closed without asking, which is what the user notices when the mark is
            // right.
            QVERIFY(s.questions->empty());
            QVERIFY2(s.boxes->empty(), qPrintable(s.Texts().join(QLatin1Char('|'))));
        }
    }

    void everyKindOfUserInputMarks_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("input");  // what the user does
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("marks");
        // The casts match the column, which was declared as int: QTest compares the type of each
        // value with that of its column at run time.
        QTest::newRow("typing in a field") << int(kSerialPage) << "type" << kAddress1 << "12" << true;
        QTest::newRow("typing in a drop-down") << int(kSerialPage) << "type" << kBaud2 << "4800" << true;
        QTest::newRow("a pick from a list") << int(kSerialPage) << "pick" << kBaud2 << "19200" << true;
        QTest::newRow("ticking a box") << int(kSerialPage) << "click" << kMeasure2 << "" << true;
        QTest::newRow("a name on the system page")
            << int(kSystemPage) << "type" << kSystemName << "N" << true;
        QTest::newRow("an output's input pick")
            << int(kOutputPage) << "pick" << kOutputRows[0].input << "" << true;
        QTest::newRow("a polynomial pick")
            << int(kOutputPage) << "pick" << kOutputRows[0].poly << "P2" << true;
        // The port and speed say which link to use, not what the logger holds.
        QTest::newRow("the PC port") << int(kSerialPage) << "type" << 1103 << "/dev/ttyUSB9" << false;
        QTest::newRow("the PC speed") << int(kSerialPage) << "pick" << 1105 << "9600" << false;
    }

    void everyKindOfUserInputMarks() {
        QFETCH(int, page);
        QFETCH(QString, input);
        QFETCH(int, id);
        QFETCH(QString, value);
        QFETCH(bool, marks);
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        frame.SwitchView(page);
        CPageView* shown = frame.ActivePage();
        QCOMPARE(shown->PageNumber(), page);
        QVERIFY(!s.Doc().IsModified());
        if (input == QLatin1String("type")) {
            Type(shown, id, value);
        } else if (input == QLatin1String("pick")) {
            // No value: the list's first item, whatever the list holds.
            QComboBox* box = Box(shown, id);
            // An empty list would have no first item to pick, and the rows without a value depend
            // on one.
            QVERIFY(box->count() > 0);
            Pick(box, value.isEmpty() ? box->itemText(0) : value);
        } else {
            shown->ControlAs<QCheckBox>(id)->click();
        }
        // The mark and the title are checked together, since the star has to follow the mark. For
        // the port and the speed both have to stay as they were.
        QCOMPARE(s.Doc().IsModified(), marks);
        QCOMPARE(frame.windowTitle(),
                 Title(marks ? QStringLiteral("Untitled*") : QStringLiteral("Untitled")));
        // Leaving the page keeps the mark as it was.
        frame.SwitchView(page == kSerialPage ? kSystemPage : kSerialPage);
        // Leaving writes the page's fields back, which may neither set the mark in the two rows
        // for the link nor clear it in the others.
        QCOMPARE(s.Doc().IsModified(), marks);
    }

    void saveClearsAndTheStarFollows() {
        TestFolder dir;
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        CPageView* serial = frame.Page(kSerialPage);
        Type(serial, kAddress1, QStringLiteral("3"));
        QCOMPARE(frame.windowTitle(), Title(QStringLiteral("Untitled*")));
        const QString path = dir.FilePath(QStringLiteral("site.txt"));
        // Stands in for the file dialog. The document is untitled at this point, so FileSave needs
        // a name and gets this one.
        frame.SetFileChooser([&](CMainFrame::FileDialogKind) { return path; });
        QVERIFY(frame.FileSave());
        QVERIFY(!s.Doc().IsModified());
        QCOMPARE(frame.windowTitle(), Title(QStringLiteral("site.txt")));
        // The first save cleared the mark, so this second edit shows that it can be set again and
        // that the star now follows the file's name.
        Type(serial, kAddress1, QStringLiteral("4"));
        QCOMPARE(frame.windowTitle(), Title(QStringLiteral("site.txt*")));
        // A failed save keeps the mark.
        QVERIFY(!frame.SaveFile(dir.FilePath(QStringLiteral("no/such/folder/x.txt"))));
        QVERIFY(s.Doc().IsModified());
        QCOMPARE(frame.windowTitle(), Title(QStringLiteral("site.txt*")));
        // Saved as a snapshot, it is as clean.
        QVERIFY(frame.SaveFile(dir.FilePath(QStringLiteral("site.json"))));
        // Saving under another name also moves the document there: the title shows the snapshot
        // and no longer site.txt.
        QCOMPARE(frame.windowTitle(), Title(QStringLiteral("site.json")));
        // Saving loses nothing, so none of the steps above may have asked a question.
        QVERIFY(s.questions->empty());
    }

    // Each action that would replace the pages, by each answer: Save writes the edit to
    // the file first, Discard goes on without it, Cancel leaves file, pages and mark.
    void actionsAskBeforeTheEditsAreLost_data() {
        QTest::addColumn<QString>("action");
        // The answer travels as an int and is cast back to SaveAnswer at the start of the test.
        QTest::addColumn<int>("answerValue");  // a SaveAnswer
        const QStringList actions{"New",      "Open",        "recent file",   "close window",
                                  "Retrieve", "Set Default", "Restore Backup"};
        // Seven actions with three answers each make 21 rows, named for example "Open / Cancel".
        for (const QString& action : actions) {
            QTest::newRow(qPrintable(action + QStringLiteral(" / Save"))) << action << int(SaveAnswer::Save);
            QTest::newRow(qPrintable(action + QStringLiteral(" / Discard")))
                << action << int(SaveAnswer::Discard);
            QTest::newRow(qPrintable(action + QStringLiteral(" / Cancel")))
                << action << int(SaveAnswer::Cancel);
        }
    }

    void actionsAskBeforeTheEditsAreLost() {
        QFETCH(QString, action);
        QFETCH(int, answerValue);
        const auto answer = static_cast<SaveAnswer>(answerValue);
        TestFolder dir;
        const QString site = dir.FilePath(QStringLiteral("site.txt"));
        const QString other = dir.FilePath(QStringLiteral("other.txt"));
        {
            StartedApp maker = StartApp();
            // The address 99 makes other.txt differ from site.txt, so opening it really replaces
            // what the pages show.
            maker.Store().Serial[0].Address = L"99";
            maker.Frame().ActivePage()->UpdateData(false);
            QVERIFY(maker.Frame().SaveFile(other));
        }
        ConfigurationStore backedUp;
        ResetToDefaults(backedUp);
        backedUp.System.SerialNumber = L"AB12030042";
        backedUp.System.Name = L"BACKUP";
        // The folder is shared by all rows. Without this, backups of earlier rows would pile up,
        // and selecting the first row in the dialog might not give this one.
        QDir(BackupRoot()).removeRecursively();
        QVERIFY(WriteBackup(BackupRoot().toStdString(), backedUp, 1797319805).Ok());

        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        {
            // A port nobody has: a transfer that starts ends at once with its message.
            auto lock = s.Doc().LockStore();
            // The folder is new, so nothing can exist under this name. The braces around the write
            // release the store's lock before the page is refreshed.
            s.Store().Pc.PcComPort = dir.FilePath(QStringLiteral("no-such-port")).toStdWString();
        }
        frame.ActivePage()->UpdateData(false);
        QVERIFY(frame.SaveFile(site));
        // Opening other.txt and then site.txt again puts both on the recent list and leaves
        // site.txt as the current document, which the question and the second recent entry below
        // depend on.
        QVERIFY(frame.OpenFile(other));
        QVERIFY(frame.OpenFile(site));  // the recent list: site.txt, then other.txt
        QVERIFY(!s.Doc().IsModified());
        // The file's bytes before the edit, kept to show that Discard and Cancel do not touch it.
        const QByteArray saved = ReadAll(site);

        // The Set Default button is on the system page, the Retrieve button on the serial page.
        // The field that gets the edit follows the page.
        frame.SwitchView(action == QLatin1String("Set Default") ? kSystemPage : kSerialPage);
        CPageView* page = frame.ActivePage();
        const int field = page->PageNumber() == kSystemPage ? kSystemName : kAddress1;
        Type(page, field, QStringLiteral("EDITED"));
        QVERIFY(s.Doc().IsModified());

        // The answer the presenter gives when the question comes up. It has to be set before the
        // action is triggered.
        s.presenter->saveAnswer = answer;
        // Used by Open. The document already has a name, so answering Save writes to site.txt and
        // does not end up in this file.
        frame.SetFileChooser([&](CMainFrame::FileDialogKind) { return other; });
        bool restoreShown = false;
        // Runs in place of the restore dialog: it picks the first logger and its first backup,
        // then accepts. That it ran at all shows the action got past the question; any other
        // dialog is rejected.
        frame.Backups().SetDialogRunner([&](QDialog& d) {
            auto* dialog = qobject_cast<RestoreBackupDialog*>(&d);
            if (!dialog) return int(QDialog::Rejected);
            restoreShown = true;
            dialog->Loggers()->selectRow(0);
            dialog->Backups()->selectRow(0);
            return int(QDialog::Accepted);
        });
        bool closed = false;
        connect(&frame, &CMainFrame::closed, this, [&] { closed = true; });

        // Tells whether the action was carried out, each branch by its own evidence. It is called
        // only after the branch has ended, so it refers to variables of the test itself; the local
        // "started" is captured by value because it is gone by then.
        std::function<bool()> wentOn;
        if (action == QLatin1String("New")) {
            FindAction(frame, QStringLiteral("ID_FILE_NEW"))->trigger();
            wentOn = [&] { return frame.CurrentPath().isEmpty(); };
        } else if (action == QLatin1String("Open")) {
            FindAction(frame, QStringLiteral("ID_FILE_OPEN"))->trigger();
            wentOn = [&] { return frame.CurrentPath() == QFileInfo(other).absoluteFilePath(); };
        } else if (action == QLatin1String("recent file")) {
            QAction* recent = FindAction(frame, QStringLiteral("ID_FILE_MRU_FILE2"));
            // Makes sure the second recent entry is other.txt, so that a wrong order of the list
            // is not mistaken for a wrong answer to the question.
            QCOMPARE(recent->data().toString(), QFileInfo(other).absoluteFilePath());
            recent->trigger();
            wentOn = [&] { return frame.CurrentPath() == QFileInfo(other).absoluteFilePath(); };
        } else if (action == QLatin1String("close window")) {
            // The return value of close and the closed signal have to agree: a cancelled close may
            // not announce itself.
            const bool accepted = frame.close();
            QCOMPARE(accepted, closed);
            wentOn = [&] { return closed; };
        } else if (action == QLatin1String("Retrieve") || action == QLatin1String("Set Default")) {
            const int button = action == QLatin1String("Retrieve") ? kSerialRetrieve : kSetDefault;
            qobject_cast<QPushButton*>(page->Control(button))->click();
            // Read right after the click and before the wait, while a transfer that has started
            // still shows in the status bar. With Cancel the text is still "Ready".
            const bool started = frame.StatusText() != QLatin1String("Ready");
            // The slot's bits are zero when no transfer is running. The macro keeps the event loop
            // going while it waits, for 30 seconds at most.
            QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 30000);
            QCoreApplication::processEvents();
            // The port it started on is missing: only that is said.
            QCOMPARE(s.boxes->size(), size_t(started ? 1 : 0));
            wentOn = [started] { return started; };
        } else {
            FindAction(frame, QStringLiteral("ID_FILE_RESTORE_BACKUP"))->trigger();
            wentOn = [&] { return restoreShown; };
        }

        QCOMPARE(s.questions->size(), size_t{1});
        QCOMPARE(s.questions->front().caption, QStringLiteral("BrennicSetup"));
        QCOMPARE(s.questions->front().text, QStringLiteral("Save changes to site.txt?"));
        // Both Save and Discard let the action go on. Only Cancel stops it.
        QCOMPARE(wentOn(), answer != SaveAnswer::Cancel);
        // Only Save writes the edit; the file is otherwise as it was.
        QCOMPARE(ReadAll(site).contains("EDITED"), answer == SaveAnswer::Save);
        if (answer != SaveAnswer::Save) QCOMPARE(ReadAll(site), saved);
        if (answer == SaveAnswer::Cancel) {
            // Pages, store and mark stay.
            QVERIFY(s.Doc().IsModified());
            QCOMPARE(frame.windowTitle(), Title(QStringLiteral("site.txt*")));
            QCOMPARE(qobject_cast<QLineEdit*>(page->Control(field))->text(), QStringLiteral("EDITED"));
            // Brings the field's text into the store, so that the comparison below covers the
            // store as well as the page.
            frame.SaveActivePage();
            // Held to the end of the block, because "stored" refers into the store and is not a
            // copy.
            auto lock = s.Doc().LockStore();
            const std::wstring& stored =
                page->PageNumber() == kSystemPage ? s.Store().System.Name : s.Store().Serial[0].Address;
            QCOMPARE(stored, std::wstring(L"EDITED"));
        } else if (action == QLatin1String("Restore Backup")) {
            // What a backup puts on the pages is on no logger yet.
            QVERIFY(s.Doc().IsModified());
            QCOMPARE(s.Store().System.Name, std::wstring(L"BACKUP"));
            // The document is now named after the backup's file, and the star shows that it is
            // modified.
            QVERIFY(frame.windowTitle().endsWith(QStringLiteral(".json* - BrennicSetup")));
        } else if (action == QLatin1String("New") || action == QLatin1String("Open") ||
                   action == QLatin1String("recent file")) {
            QVERIFY(!s.Doc().IsModified());
        }
    }

    void savingAnUntitledDocumentAsksForAName() {
        TestFolder dir;
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        Type(frame.ActivePage(), kAddress1, QStringLiteral("5"));
        s.presenter->saveAnswer = SaveAnswer::Save;

        // No name given: the save is cancelled, and with it the New.
        int asked = 0;
        // An empty name means that the user cancelled the dialog. Any other kind of dialog would
        // get the name "unexpected", and the count of one shows that nothing else was asked for.
        frame.SetFileChooser([&](CMainFrame::FileDialogKind kind) {
            ++asked;
            return kind == CMainFrame::FileDialogKind::SaveAs ? QString() : QStringLiteral("unexpected");
        });
        QVERIFY(!frame.FileNew());
        QCOMPARE(asked, 1);
        QCOMPARE(s.questions->back().text, QStringLiteral("Save changes to Untitled?"));
        QVERIFY(s.Doc().IsModified());
        QCOMPARE(qobject_cast<QLineEdit*>(frame.ActivePage()->Control(kAddress1))->text(),
                 QStringLiteral("5"));

        // A save that fails cancels too, and says why.
        frame.SetFileChooser(
            [&](CMainFrame::FileDialogKind) { return dir.FilePath(QStringLiteral("no/such/x.txt")); });
        QVERIFY(!frame.FileNew());
        // Still the first message: the cancelled save before it said nothing, and only the failed
        // one explains itself.
        QCOMPARE(s.boxes->size(), size_t{1});
        QVERIFY(s.Doc().IsModified());

        // A name given: saved there, then New.
        const QString path = dir.FilePath(QStringLiteral("named.txt"));
        frame.SetFileChooser([&](CMainFrame::FileDialogKind) { return path; });
        QVERIFY(frame.FileNew());
        QCoreApplication::processEvents();
        QVERIFY(!s.Doc().IsModified());
        QCOMPARE(frame.windowTitle(), Title(QStringLiteral("Untitled")));
        QCOMPARE(qobject_cast<QLineEdit*>(frame.ActivePage()->Control(kAddress1))->text(), QString());
        // Opens the saved file again to show that the edit reached it before New emptied the
        // pages.
        QVERIFY(frame.OpenFile(path));
        QCOMPARE(s.Store().Serial[0].Address, std::wstring(L"5"));
        // One question for each of the three calls of FileNew. The last open added none, as the
        // document was unmodified.
        QCOMPARE(s.questions->size(), size_t{3});
    }

    void nothingIsAskedWithoutChanges_data() {
        QTest::addColumn<QString>("action");
        // These are object names of actions and are triggered through FindAction. The two rows
        // after them are not actions: Retrieve is a button on the page, and an empty name means
        // closing the window.
        for (const char* a : {"ID_FILE_NEW", "ID_FILE_OPEN", "ID_FILE_MRU_FILE1", "ID_FILE_RESTORE_BACKUP"})
            QTest::newRow(a) << QString::fromLatin1(a);
        QTest::newRow("Retrieve") << QStringLiteral("Retrieve");
        QTest::newRow("close window") << QString();
    }

    void nothingIsAskedWithoutChanges() {
        QFETCH(QString, action);
        TestFolder dir;
        const QString path = dir.FilePath(QStringLiteral("site.txt"));
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        // Gives the document a name and puts it first on the recent list, so the later save needs
        // no dialog and ID_FILE_MRU_FILE1 has a file to open.
        QVERIFY(frame.SaveFile(path));
        // An edit that has been saved since.
        Type(frame.ActivePage(), kAddress1, QStringLiteral("1"));
        QVERIFY(frame.FileSave());
        frame.SetFileChooser([&](CMainFrame::FileDialogKind) { return path; });
        // Turns the restore dialog away at once, so that the test does not stop to wait for a
        // user.
        frame.Backups().SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
        if (action.isEmpty()) {
            QVERIFY(frame.close());
        } else if (action == QLatin1String("Retrieve")) {
            // No port is set: the retrieve starts and ends with its message.
            qobject_cast<QPushButton*>(frame.ActivePage()->Control(kSerialRetrieve))->click();
            // Waits for the transfer to end, so that the window is not taken down while it is
            // still running.
            QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 30000);
        } else {
            FindAction(frame, action)->trigger();
        }
        QVERIFY(s.questions->empty());
    }

    void aTransferThatEndedWellLeavesItClean() {
#ifndef SIM_PATH
        // Without the simulator there is no logger to answer, so the test is reported as skipped
        // and not as passed.
        QSKIP("the logger simulator is not built");
#else
        TestFolder dir;
        // Declared before the application and so destroyed after it: the simulated logger is there
        // for as long as the window may use its port.
        RunningSim sim({QStringLiteral("--interval"), QStringLiteral("0")});
        QVERIFY(sim.Device().startsWith(QLatin1Char('/')));
        StartOptions options;
        options.port = sim.Device();
        StartedApp s = StartApp(options);
        s.Doc().SetTimeScale(0.25);  // the link's waits shortened
        CMainFrame& frame = s.Frame();
        CPageView* serial = frame.Page(kSerialPage);
        // The transfer has to be under way as soon as the click returns. Otherwise waitForTheEnd
        // would find the slot free at once and pass without anything having been sent.
        auto press = [&](int button) {
            qobject_cast<QPushButton*>(serial->Control(button))->click();
            QVERIFY(s.Doc().Slot().Bits() != 0);
        };
        // The slot is freed first and the status text follows through the event loop, so both are
        // waited for. No message box means that the transfer ended well.
        auto waitForTheEnd = [&] {
            QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 60000);
            QTRY_COMPARE(frame.StatusText(), QStringLiteral("Ready"));
            QVERIFY2(s.boxes->empty(), qPrintable(s.Texts().join(QLatin1Char('|'))));
        };

        // A send of the edit clears the mark.
        Type(serial, kAddress1, QStringLiteral("8"));
        QCOMPARE(frame.windowTitle(), Title(QStringLiteral("Untitled*")));
        press(kSerialSend);
        waitForTheEnd();
        QVERIFY(!s.Doc().IsModified());
        QCOMPARE(frame.windowTitle(), Title(QStringLiteral("Untitled")));

        // An edit made while the send ran is not on the logger: it keeps the mark.
        Type(serial, kAddress1, QStringLiteral("9"));
        // The 9 is what goes to the logger. The 10 is typed while the send is running, so the page
        // and the logger differ when it ends and the mark has to stay.
        press(kSerialSend);
        Type(serial, kAddress1, QStringLiteral("10"));
        waitForTheEnd();
        QVERIFY(s.Doc().IsModified());
        QCOMPARE(frame.windowTitle(), Title(QStringLiteral("Untitled*")));

        // A retrieve (the edit discarded when asked) starts clean, with the logger's values.
        s.presenter->saveAnswer = SaveAnswer::Discard;
        // The mark is still set from the step before, so this press asks first. Discard lets the
        // retrieve go on within the same click.
        press(kSerialRetrieve);
        QCOMPARE(s.questions->size(), size_t{1});
        waitForTheEnd();
        QVERIFY(!s.Doc().IsModified());
        QCOMPARE(frame.windowTitle(), Title(QStringLiteral("Untitled")));
        // The logger returns 9, the value of the last send. The 10 typed during that send never
        // reached it and was discarded.
        QCOMPARE(qobject_cast<QLineEdit*>(serial->Control(kAddress1))->text(), QStringLiteral("9"));
#endif
    }

    void aFailedTransferKeepsTheMark() {
        TestFolder dir;
        StartOptions options;
        options.port = dir.FilePath(QStringLiteral("no-such-port"));
        StartedApp s = StartApp(options);
        CMainFrame& frame = s.Frame();
        CPageView* serial = frame.Page(kSerialPage);
        Type(serial, kAddress1, QStringLiteral("8"));
        // A send does not replace the pages, so it goes ahead without asking although the document
        // is modified.
        qobject_cast<QPushButton*>(serial->Control(kSerialSend))->click();
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 30000);
        QCoreApplication::processEvents();
        // The single message is the one about the port that could not be used. Nothing reached a
        // logger, so the mark and the star stay.
        QCOMPARE(s.boxes->size(), size_t{1});
        QVERIFY(s.Doc().IsModified());
        QCOMPARE(frame.windowTitle(), Title(QStringLiteral("Untitled*")));
    }
};

QTEST_MAIN(UnsavedEditsTest)
#include "tst_unsavededits.moc"
