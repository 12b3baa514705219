// The loggers' records in the window: File > Logger Records, Tools > Logger History
// (loggers, timeline, differences, Open This Configuration) and Sync Now.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QtTest>

#include "core/records/Records.h"
#include "gui/app/BackupActions.h"
#include "gui/app/RecordsWindow.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

// Gives null when no action has that object name, so a test that goes on to use the result should
// check it first.
QAction* Action(CMainFrame& frame, const char* name) {
    return frame.findChild<QAction*>(QString::fromLatin1(name));
}

// Starts from the defaults, so two stores built with the same serial and different intervals
// differ in `LogInterval` alone. The PIN is filled in so that a test can tell whether a record
// kept it.
ConfigurationStore Logger(const wchar_t* serial, int logInterval) {
    ConfigurationStore s;
    ResetToDefaults(s);
    s.System.SerialNumber = serial;
    s.System.Name = L"RIVER7";
    s.System.LogInterval = logInterval;
    s.Modem.ModemPIN = L"4711";
    return s;
}

}  // namespace

// The tests share one records folder and one settings store. `initTestCase` moves both away from
// the user's own before any window starts, and `init` empties them before each test, so no test
// depends on what another left behind.
class RecordsTest : public QObject {
    Q_OBJECT
private:
    TestFolder m_data;
    std::string Root() const { return DefaultRecordsRoot(); }
    // The request only points at `s`, which is enough because the write happens within this call.
    // A failed QCOMPARE here returns from this helper, not from the test that called it.
    void Record(const ConfigurationStore& s, std::time_t when) {
        RecordRequest r;
        r.held = &s;
        r.port = "/dev/ttyUSB0";
        r.time = when;
        QCOMPARE(WriteRecord(Root(), r).status, RecordResult::Status::Recorded);
    }

private slots:
    void initTestCase() {
        UseFreshSettings();
        QVERIFY(m_data.IsValid());
        qputenv("XDG_DATA_HOME", m_data.Path().toLocal8Bit());
        // Guards the recursive delete in `init`: if the root were not inside the temporary folder,
        // this fails and Qt Test runs none of the tests.
        QCOMPARE(QString::fromStdString(Root()), m_data.FilePath(QStringLiteral("brennicsetup/records")));
    }
    void init() {
        QSettings().clear();
        QDir(QString::fromStdString(Root())).removeRecursively();
    }

    void recordsAreOnByDefaultAndTheSwitchIsRemembered() {
        {
            // The inner block ends the first window before the second starts, so the second can
            // know the choice only from the settings.
            StartedApp s = StartApp();
            QAction* records = Action(s.Frame(), "ID_FILE_AUTO_RECORD");
            QVERIFY(records);
            QVERIFY(records->isChecked());
            QCOMPARE(s.Doc().RecordsRoot(), Root());
            QVERIFY(Action(s.Frame(), "ID_TOOLS_LOGGER_HISTORY"));
            // Triggering the checked action unchecks it; an empty root stands for records switched
            // off.
            records->trigger();
            QCOMPARE(s.Doc().RecordsRoot(), std::string());
        }
        StartedApp again = StartApp();
        QVERIFY(!Action(again.Frame(), "ID_FILE_AUTO_RECORD")->isChecked());
        QCOMPARE(again.Doc().RecordsRoot(), std::string());
    }

    void historyShowsTimelineDifferencesAndOpensARecordWithoutSecrets() {
        Record(Logger(L"AB12030042", 60), 1767225600);
        Record(Logger(L"AB12030042", 300), 1767225600 + 3600);
        Record(Logger(L"AB12030043", 60), 1767225600);

        StartedApp s = StartApp();
        RecordsWindow* w = s.Frame().Backups().ShowHistory();
        // Three records but two serial numbers, so two loggers.
        QCOMPARE(w->Loggers()->count(), 2);
        QVERIFY(w->Loggers()->item(0)->text().startsWith(QStringLiteral("AB12030042 RIVER7")));
        w->Loggers()->setCurrentRow(0);
        QCOMPARE(w->Timeline()->rowCount(), 2);
        QCOMPARE(w->Timeline()->item(0, 1)->text(), QStringLiteral("retrieve"));
        // The newest record is in row 0. The expected text is built in local time too, so the
        // check holds in any time zone.
        QCOMPARE(w->Timeline()->item(0, 0)->text(),
                 QDateTime::fromSecsSinceEpoch(1767225600 + 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // The newest record against the one before: one field.
        QCOMPARE(w->Differences()->rowCount(), 1);
        QCOMPARE(w->Differences()->item(0, 1)->text(), QStringLiteral("SystemSettings.LogInterval"));
        QCOMPARE(w->Differences()->item(0, 2)->text(), QStringLiteral("60"));
        QCOMPARE(w->Differences()->item(0, 3)->text(), QStringLiteral("300"));
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->grab().save(QStringLiteral(SCREENSHOT_DIR "/logger-history.png")));

        auto* open = w->findChild<QPushButton*>(QStringLiteral("HistoryOpen"));
        QVERIFY(open && open->isEnabled());
        // No timeline row was picked by the test, yet the newest record opens: the interval is
        // 300, not 60.
        open->click();
        QCOMPARE(s.Store().System.LogInterval, 300);
        QCOMPARE(s.Store().Modem.ModemPIN, std::wstring());
        QVERIFY(s.Frame().statusBar()->currentMessage().contains(QStringLiteral("never hold the PIN")));
        // The opened record counts as an unsaved configuration with no file path of its own.
        QVERIFY(s.Doc().IsModified());
        QVERIFY(s.Frame().CurrentPath().isEmpty());
        QVERIFY(s.boxes->empty());
    }

    void syncNowRunsBesideTheWindowAndSaysHowItEnded() {
        if (QProcess::execute(QStringLiteral("git"), {QStringLiteral("--version")}) != 0)
            QSKIP("the git program is not installed");
        Record(Logger(L"AB12030042", 60), 1767225600);
        TestFolder remote;
        const QString bare = remote.FilePath(QStringLiteral("remote.git"));
        QCOMPARE(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("--quiet"),
                                                          QStringLiteral("--bare"), bare}),
                 0);

        StartedApp s = StartApp();
        RecordsWindow* w = s.Frame().Backups().ShowHistory();
        w->RemoteField()->setText(QStringLiteral("file://") + bare);
        w->SyncNow();
        // The sync is still running when `SyncNow` returns, so the status is polled while events
        // are processed, for up to 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(w->Status()->text().startsWith(QStringLiteral("Synced")), 60000);
        QCOMPARE(QSettings().value(QStringLiteral("Records/Remote")).toString(), QStringLiteral("file://") + bare);

        // Nothing creates this repository. The status still reads "Synced" from the first run, so
        // waiting for a different beginning cannot pass on the old text.
        w->RemoteField()->setText(QStringLiteral("file://") + remote.FilePath(QStringLiteral("missing.git")));
        w->SyncNow();
        QTRY_VERIFY_WITH_TIMEOUT(w->Status()->text().startsWith(QStringLiteral("Sync failed")), 60000);
        QCOMPARE(w->Loggers()->count(), 1);
    }
};

QTEST_MAIN(RecordsTest)
#include "tst_records.moc"
