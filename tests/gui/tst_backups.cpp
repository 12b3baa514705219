// Backups, restore, the comparisons and Review Before Send in the window.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QtTest>

#include "core/backup/Backups.h"
#include "core/model/Snapshot.h"
#include "gui/app/BackupActions.h"
#include "gui/app/CompareDialog.h"
#include "gui/app/RestoreBackupDialog.h"
#include "gui/pages/PageNumbers.h"
#include "gui/pages/PageView.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

QAction* Action(CMainFrame& frame, const char* name) {
    return frame.findChild<QAction*>(QString::fromLatin1(name));
}

QStringList Column(QTableWidget* table, int column) {
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, column)->text();
    return out;
}

// Returns void because QVERIFY leaves the function with a plain return. A failure here ends only
// Grab; the caller goes on with the dialog.
void Grab(QDialog& dialog, const char* name) {
    // The window's own size on a small laptop screen.
    dialog.resize(std::min(dialog.width(), 1000), std::min(dialog.height(), 560));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    QVERIFY(dialog.grab().save(QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(QString::fromLatin1(name))));
    dialog.hide();
}

// The commands the simulator received, from its transcript.
QStringList Received(const QString& transcript) {
    // One JSON object a line, of which only those with "rx" count. The file may be read while the
    // simulator still writes to it: a half-written last line does not parse, gives an empty object
    // and is skipped. A file that cannot be opened gives an empty list.
    QStringList out;
    QFile f(transcript);
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
        QJsonObject line = QJsonDocument::fromJson(f.readLine()).object();
        if (line.contains(QStringLiteral("rx"))) out << line.value(QStringLiteral("rx")).toString().trimmed();
    }
    return out;
}

}  // namespace

// The dialogs do not wait for a user: the function given to SetDialogRunner gets each one, reads
// its tables and returns the answer a user would have given, and the command goes on from there.
// The backups of all tests go to one temporary folder tree, from which init() removes the old
// ones.
class BackupsTest : public QObject {
    Q_OBJECT
private:
    TestFolder m_data;
    QString Root() const { return m_data.FilePath(QStringLiteral("brennicsetup/backups")); }

private slots:
    void initTestCase() {
        UseFreshSettings();
        QVERIFY(m_data.IsValid());
        // Has to be set before the app asks where backups go. Without it they would land in the
        // user's own data folder; the comparison below proves that the new place is in use.
        qputenv("XDG_DATA_HOME", m_data.Path().toLocal8Bit());
        QCOMPARE(QString::fromStdString(DefaultBackupRoot()), Root());
    }
    void init() {
        // Both outlive a test: a Review Before Send switch left on would stop the next test's Send
        // with a question, and old backups would spoil the counts from ListBackups.
        QSettings().clear();
        QDir(Root()).removeRecursively();
    }

    void menuItemsAndTheirRememberedSwitches() {
        {
            StartedApp s = StartApp();
            CMainFrame& frame = s.Frame();
            for (auto [name, text] : {std::pair{"ID_FILE_RESTORE_BACKUP", "Restore Backup…"},
                                      std::pair{"ID_FILE_COMPARE_FILE", "Compare with File…"},
                                      std::pair{"ID_FILE_COMPARE_LOGGER", "Compare with Logger…"},
                                      std::pair{"ID_VIEW_REVIEW_SEND", "Review Before Send"}}) {
                QAction* a = Action(frame, name);
                QVERIFY2(a, name);
                // fromUtf8, because the "…" in the labels is outside Latin-1.
                QCOMPARE(a->text(), QString::fromUtf8(text));
            }
            QVERIFY(!Action(frame, "ID_VIEW_REVIEW_SEND")->isChecked());
            QVERIFY(Action(frame, "ID_FILE_AUTO_BACKUP")->isChecked());
            // The switch works through the document's backup root: with it on the root is the
            // default folder, with it off the root is empty.
            QCOMPARE(QString::fromStdString(s.Doc().BackupRoot()), Root());
            Action(frame, "ID_FILE_AUTO_BACKUP")->trigger();
            QCOMPARE(s.Doc().BackupRoot(), std::string());
            Action(frame, "ID_VIEW_REVIEW_SEND")->trigger();
        }
        StartedApp again = StartApp();
        QVERIFY(!Action(again.Frame(), "ID_FILE_AUTO_BACKUP")->isChecked());
        QCOMPARE(again.Doc().BackupRoot(), std::string());
        QVERIFY(Action(again.Frame(), "ID_VIEW_REVIEW_SEND")->isChecked());
    }

    void restoreListsTheBackupsAndOpensOne() {
        ConfigurationStore logger;
        ResetToDefaults(logger);
        logger.System.SerialNumber = L"AB12030042";
        logger.System.Version = L"V3.14";
        logger.System.Name = L"OLDER";
        // t0 is 07:30:05 UTC and the second backup comes an hour later, at 08:30:05. The damaged
        // file is named for 10:00:00, so it counts as the newest and comes first in the list.
        const std::time_t t0 = 1797319805;
        QVERIFY(WriteBackup(Root().toStdString(), logger, t0).Ok());
        logger.System.Name = L"NEWER";
        BackupResult newer = WriteBackup(Root().toStdString(), logger, t0 + 3600);
        QVERIFY(newer.Ok());
        // The logger's folder, named by its serial number, exists because the backups above were
        // written first; QFile would not create it.
        QFile damaged(Root() + QStringLiteral("/AB12030042/20261215-100000.json"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{ broken");
        damaged.close();

        StartedApp s = StartApp();
        // The checks sit inside the runner, so if the dialog never came they would not run and
        // nothing would fail. This flag guards against that.
        bool shown = false;
        s.Frame().Backups().SetDialogRunner([&](QDialog& d) {
            auto* dialog = qobject_cast<RestoreBackupDialog*>(&d);
            if (!dialog) return int(QDialog::Rejected);
            shown = true;
            // QCOMPARE and QVERIFY leave with a plain return, which a lambda returning int does
            // not allow. The void lambda around them takes that return, and the runner still gives
            // its answer.
            [&] {
                QCOMPARE(dialog->Loggers()->rowCount(), 1);
                QCOMPARE(dialog->Loggers()->item(0, 0)->text(), QStringLiteral("AB12030042"));
                QCOMPARE(dialog->Loggers()->item(0, 1)->text(), QStringLiteral("NEWER"));
                QCOMPARE(Column(dialog->Backups(), 2), (QStringList{QString(), QStringLiteral("NEWER"),
                                                                     QStringLiteral("OLDER")}));
                QCOMPARE(dialog->Backups()->item(0, 1)->text(), QStringLiteral("(damaged)"));
                QCOMPARE(dialog->Backups()->item(1, 1)->text(), QStringLiteral("V3.14"));
                // Local time, newest first.
                QCOMPARE(dialog->Backups()->item(1, 0)->text(),
                         QDateTime::fromSecsSinceEpoch(t0 + 3600).toLocalTime().toString(
                             QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                // A damaged backup cannot be chosen.
                dialog->Backups()->selectRow(0);
                QVERIFY(dialog->SelectedPath().isEmpty() || !dialog->OpenButton()->isEnabled());
                dialog->Backups()->selectRow(1);
                // Row 1 is NEWER, as the damaged file has row 0. The choice still stands when the
                // runner accepts, so this is the file that has to be opened.
                QCOMPARE(dialog->SelectedPath(), QString::fromStdString(newer.path));
                QVERIFY(dialog->OpenButton()->isEnabled());
                Grab(*dialog, "restore-backup");
            }();
            return int(QDialog::Accepted);
        });
        Action(s.Frame(), "ID_FILE_RESTORE_BACKUP")->trigger();
        QVERIFY(shown);
        QCOMPARE(s.Frame().CurrentPath(), QString::fromStdString(newer.path));
        QVERIFY(s.Frame().windowTitle().startsWith(QFileInfo(QString::fromStdString(newer.path)).fileName()));
        QCOMPARE(s.Store().System.Name, std::wstring(L"NEWER"));
        QVERIFY(s.boxes->empty());
    }

    void compareWithFileShowsTheDifferences() {
        TestFolder dir;
        ConfigurationStore other;
        ResetToDefaults(other);
        other.System.Name = L"THEIRS";
        other.Modem.ModemPIN = L"4711";
        other.Extra.WmoId = L"06660";
        const QString snapshot = dir.FilePath(QStringLiteral("theirs.json"));
        const QString setup = dir.FilePath(QStringLiteral("theirs.txt"));
        {
            StartedApp maker = StartApp();
            maker.Store() = other;
            // The store was replaced without the page knowing. UpdateData(false) loads the
            // controls from it, so that a save that reads the controls does not put the old values
            // back.
            maker.Frame().ActivePage()->UpdateData(false);
            // One call writes both kinds of file; only the ending of the name differs, .json for
            // the snapshot and .txt for the setup file.
            QVERIFY(maker.Frame().SaveFile(snapshot));
            QVERIFY(maker.Frame().SaveFile(setup));
        }

        StartedApp s = StartApp();
        s.Store().System.Name = L"MINE";
        QString file = snapshot;
        s.Frame().Backups().SetFileChooser([&] { return file; });
        QStringList fields, rightValues;
        QString copied;
        int allRows = 0;
        s.Frame().Backups().SetDialogRunner([&](QDialog& d) {
            auto* dialog = qobject_cast<CompareDialog*>(&d);
            if (!dialog) return int(QDialog::Rejected);
            // The columns are copied before the box for all rows is ticked, because that fills the
            // table with equal rows too: three differences at first, more than 1000 rows after.
            fields = Column(dialog->Table(), 1);
            rightValues = Column(dialog->Table(), 3);
            copied = dialog->RowsAsText();
            if (file == snapshot) Grab(*dialog, "compare-file");
            dialog->ShowAllBox()->setChecked(true);
            allRows = dialog->Table()->rowCount();
            return int(QDialog::Rejected);
        });
        Action(s.Frame(), "ID_FILE_COMPARE_FILE")->trigger();
        QCOMPARE(fields, (QStringList{QStringLiteral("SystemSettings.Name"), QStringLiteral("ModemSettings.ModemPIN"),
                                      QStringLiteral("ExtraSettings.WmoId")}));
        // The PIN differs, but its value is shown neither in the table nor in the copied text; the
        // row only says that it changed.
        QCOMPARE(rightValues, (QStringList{QStringLiteral("THEIRS"), QStringLiteral("(changed)"),
                                           QStringLiteral("06660")}));
        QVERIFY(copied.startsWith(QStringLiteral("Page\tField\tThis configuration\ttheirs.json\n")));
        QVERIFY(copied.contains(QStringLiteral("System\tSystemSettings.Name\tMINE\tTHEIRS\n")));
        QVERIFY(!copied.contains(QStringLiteral("4711")));
        QVERIFY(allRows > 1000);

        // The setup file does not carry the extra settings: not a difference.
        file = setup;
        Action(s.Frame(), "ID_FILE_COMPARE_FILE")->trigger();
        QCOMPARE(fields, (QStringList{QStringLiteral("SystemSettings.Name"), QStringLiteral("ModemSettings.ModemPIN")}));
        // Nothing of this reached the document.
        QCOMPARE(s.Store().System.Name, std::wstring(L"MINE"));
        QVERIFY(s.Frame().CurrentPath().isEmpty());
        QVERIFY(s.boxes->empty());
    }

    void retrieveBacksUpAndReviewBeforeSendAsksFirst() {
#ifndef SIM_PATH
        QSKIP("the logger simulator is not built");
#else
        TestFolder dir;
        ConfigurationStore logger;
        ResetToDefaults(logger);
        logger.System.SerialNumber = L"AB12030042";
        logger.System.Name = L"RIVER7";
        testsupport::SimulatedLogger sim(SIM_PATH, dir.Path().toStdString(), &logger);
        QVERIFY(!sim.Path().empty());
        const QString device = QString::fromStdString(sim.Path());
        const QString transcript = QString::fromStdString(sim.TranscriptFile().string());

        StartOptions options;
        options.port = device;
        StartedApp s = StartApp(options);
        // The link's waits shortened, the logger reading beside the document's included.
        s.Doc().SetTimeScale(0.25);
        CMainFrame& frame = s.Frame();
        CPageView* serial = frame.Page(kSerialPage);
        // Of the serial page's buttons, 1524 is Retrieve and 1523 is Send.
        auto press = [&](int id) { qobject_cast<QPushButton*>(serial->Control(id))->click(); };

        // A plain Retrieve leaves a backup and says so.
        press(1524);
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 60000);
        QTRY_VERIFY(frame.statusBar()->currentMessage().startsWith(QStringLiteral("Backup saved: ")));
        QCOMPARE(ListBackups(Root().toStdString(), "AB12030042").size(), size_t(1));

        s.Store().System.Name = L"CHANGED";
        serial->UpdateData(false);
        QStringList reviewed;
        // Taken by reference like `grab`, so the later steps change the user's answer without
        // setting a new runner.
        int answer = QDialog::Rejected;
        bool grab = false;
        s.Frame().Backups().SetDialogRunner([&](QDialog& d) {
            auto* dialog = qobject_cast<CompareDialog*>(&d);
            if (!dialog) return int(QDialog::Rejected);
            // Field names, then right-hand values, in one list: a single difference gives two
            // entries, the name and the value.
            reviewed = Column(dialog->Table(), 1) + Column(dialog->Table(), 3);
            if (grab) Grab(*dialog, "review-before-send");
            return answer;
        });

        // Compare with Logger reads the logger beside the document, which stays as it is.
        Action(frame, "ID_FILE_COMPARE_LOGGER")->trigger();
        // Here the right side is the logger, hence RIVER7; in the review before a send it is the
        // document, hence CHANGED. The result is checked right after the trigger, so the reading
        // has to be over when trigger() returns.
        QCOMPARE(reviewed, (QStringList{QStringLiteral("SystemSettings.Name"), QStringLiteral("RIVER7")}));
        QCOMPARE(s.Store().System.Name, std::wstring(L"CHANGED"));
        // Reading the logger leaves a backup even for a comparison or a cancelled review: 1 after
        // the retrieve, 2 here, 3 below.
        QCOMPARE(ListBackups(Root().toStdString(), "AB12030042").size(), size_t(2));
        QVERIFY(s.boxes->empty());

        // Review on, then Cancel: only the queries of a retrieve reach the logger.
        s.Frame().Backups().SetReviewOn(true);
        grab = true;
        // The transcript grows through the whole test. The count taken before a step lets
        // mid(seen) give only what came after it.
        qsizetype seen = Received(transcript).size();
        press(1523);
        QCOMPARE(reviewed, (QStringList{QStringLiteral("SystemSettings.Name"), QStringLiteral("CHANGED")}));
        QCOMPARE(s.Doc().Slot().Bits(), 0u);
        // Exit ends the reading. The simulator writes its file as a separate process, so the line
        // is waited for, and the pause after it gives a wrongly sent setting time to appear.
        QTRY_VERIFY(Received(transcript).mid(seen).contains(QStringLiteral("Exit")));
        QTest::qWait(200);
        const QStringList cancelled = Received(transcript).mid(seen);
        // Without this, an empty list would pass the loop below, which allows only queries,
        // Service, Exit and blank lines.
        QVERIFY2(cancelled.contains(QStringLiteral("System?")), qPrintable(cancelled.join(QLatin1Char('|'))));
        for (const QString& line : cancelled)
            QVERIFY2(line.endsWith(QLatin1Char('?')) || line == QStringLiteral("Service") ||
                         line == QStringLiteral("Exit") || line.isEmpty(),
                     qPrintable(line));
        QCOMPARE(ListBackups(Root().toStdString(), "AB12030042").size(), size_t(3));
        QCOMPARE(s.Store().System.Name, std::wstring(L"CHANGED"));  // the document is untouched

        // Confirm: the retrieve, then the send.
        answer = QDialog::Accepted;
        grab = false;
        seen = Received(transcript).size();
        press(1523);
        // Checked at once, so that the wait for 0 below cannot pass before the send has begun.
        QCOMPARE(s.Doc().Slot().Bits() & kSendBit, kSendBit);
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 60000);
        QVERIFY2(s.boxes->empty(), qPrintable(s.Texts().join(QLatin1Char('|'))));
        QTest::qWait(200);
        const QStringList confirmed = Received(transcript).mid(seen);
        QVERIFY(confirmed.contains(QStringLiteral("System?")));
        QVERIFY2(confirmed.contains(QStringLiteral("Name CHANGED")), qPrintable(confirmed.join(QLatin1Char('|'))));
        QVERIFY(confirmed.indexOf(QStringLiteral("System?")) < confirmed.indexOf(QStringLiteral("Name CHANGED")));

        // Review off again: a send is exactly a send.
        s.Frame().Backups().SetReviewOn(false);
        // Emptied, so that what the last review left cannot be taken for a new one.
        reviewed.clear();
        seen = Received(transcript).size();
        press(1523);
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 60000);
        QVERIFY(reviewed.isEmpty());
        QTest::qWait(200);
        const QStringList plain = Received(transcript).mid(seen);
        QVERIFY(plain.contains(QStringLiteral("Name CHANGED")));
        QVERIFY(!plain.contains(QStringLiteral("System?")));

        // A backup that cannot be written: the retrieve still loads, the status bar says so.
        QDir(Root()).removeRecursively();
        QVERIFY(QDir().mkpath(Root()));
        // A plain file where the logger's folder belongs keeps that folder from being made, so the
        // backup has to fail.
        QFile inTheWay(Root() + QStringLiteral("/AB12030042"));
        QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        inTheWay.close();
        // A name the logger does not hold, so that CHANGED at the end can only come from the
        // retrieve, which loads what the sends above left there.
        s.Store().System.Name = L"BEFORE";
        press(1524);
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 60000);
        QTRY_VERIFY(frame.statusBar()->currentMessage().startsWith(QStringLiteral("Backup not written: ")));
        QCOMPARE(s.Store().System.Name, std::wstring(L"CHANGED"));  // what the logger holds now
        QVERIFY2(s.boxes->empty(), qPrintable(s.Texts().join(QLatin1Char('|'))));
#endif
    }
};

QTEST_MAIN(BackupsTest)
#include "tst_backups.moc"
